// The save codec against the runtime's own binary serializer (mono's), through the C# helper in
// tests/interop: files written there must read here, and files written here must read there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/app.h"
#include "game/progress/save_bytes.h"
#include "game/progress/save_codec.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerData;
using save_test::Bytes;
using save_test::values;

// status is what pclose returns, a wait status and not a bare exit code, so only the comparison
// with 0 is meaningful. It stays -1 when the command could not be started.
struct Outcome {
  int status = -1;
  std::string out;
};

// Standard error is folded into the output, so a failed compile or helper run can show its
// messages in the assertion text.
Outcome run(const std::string& command) {
  Outcome r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  r.status = ::pclose(p);
  return r;
}

bool onPath(const char* tool) {
  return run(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

// Encodes an optional text as one shell word: "null" for no text, otherwise "x" and two hex digits
// a byte. "1" becomes "x31", and an empty text becomes "x", which keeps it apart from no text. Hex
// also spares any quoting of non-ASCII bytes.
std::string textArg(const std::optional<std::string>& t) {
  if (!t) return "null";
  std::string s = "x";
  char hex[3];
  // As a signed char, the byte C3 would be widened to ffffffc3 and no longer fit two digits.
  for (unsigned char c : *t) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    s += hex;
  }
  return s;
}

// Passes the bit pattern instead of a decimal, so -0, NaN and every rounding survive the trip:
// 1.0f is "3f800000" and 0.5f is "3f000000".
std::string floatArg(float f) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", save_test::bits(f));
  return hex;
}

Bytes contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Case {
  const char* name;
  PlayerData data;
  bool shared;  // curDate is the same string object as lastCheckDate on the C# side
};

std::vector<Case> cases() {
  auto make = [](std::optional<std::string> last, std::int32_t diamonds, float music, float sfx,
                 std::optional<std::string> cur, std::int32_t streak) {
    return PlayerData{std::move(last), diamonds, music, sfx, std::move(cur), streak};
  };
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"both dates", make("20240101", 1234, 1.0f, 0.5f, "20240315", 3), false},
      {"no dates", make(std::nullopt, 0, 0.0f, 0.0f, std::nullopt, 1), false},
      {"only curDate", make(std::nullopt, 17, 0.25f, 0.75f, "20231231", 5), false},
      {"only lastCheckDate", make("20231231", -5, 0.1f, 0.9f, std::nullopt, 2), false},
      {"one shared date", make("20240229", 42, 0.6f, 0.4f, "20240229", 4), true},
      {"extreme numbers",
       make("20240101", std::numeric_limits<std::int32_t>::min(), -0.0f, inf, "20240102",
            std::numeric_limits<std::int32_t>::max()),
       false},
      {"non-finite volumes", make("1", -1, std::numeric_limits<float>::quiet_NaN(), -inf, "2", -1),
       false},
      {"long and non-ASCII text",
       make(std::string(200, '9'), 1, 1e-30f, 3.4e38f, "\xC3\xA9t\xC3\xA9", 1), false},
  };
}

// Compiles the C# helper once for the whole suite and shares it through static members. A null
// dir_ means that mono or the temporary folder is not there, and then each test is skipped.
class SaveInterop : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!onPath("mcs") || !onPath("mono")) return;
    std::string tmpl = (fs::temp_directory_path() / "tumbix-interop-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return;
    dir_ = new fs::path(tmpl);
    // The assembly takes the library name the game writes, so files name the same library.
    const std::string_view lib = game::save_codec::kLibraryName;
    // The assembly name is the part of the library name before its first comma.
    helper_ = (*dir_ / (std::string(lib.substr(0, lib.find(','))) + ".exe")).string();
    const std::string source =
        (fs::path(TUMBIX_FIXTURES_DIR).parent_path() / "interop" / "SaveDataHelper.cs").string();
    compile_ = run("mcs -nologo -out:'" + helper_ + "' '" + source + "'");
  }
  static void TearDownTestSuite() {
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    // Back to null, so a repeated run of the suite does not take the deleted folder for a ready
    // one.
    dir_ = nullptr;
  }

  void SetUp() override {
    if (!dir_)
      GTEST_SKIP() << "mono not installed (packages mono-mcs and mono-runtime; tools/setup "
                      "installs them): interop with the runtime's serializer not checked";
    // With mono present, a helper that does not compile is a failure, not a reason to skip.
    ASSERT_EQ(compile_.status, 0) << compile_.out;
  }

  static Outcome helper(const std::string& args) { return run("mono '" + helper_ + "' " + args); }

  static fs::path file(const std::string& name) { return *dir_ / name; }

  // Has the helper write d to a file. With shared set, the word "same" stands in place of the
  // second date, so the C# side uses one string object for both.
  static void writeWithCSharp(const PlayerData& d, bool shared, const fs::path& to) {
    const Outcome r =
        helper("write '" + to.string() + "' " + textArg(d.lastCheckDate) + " " +
               std::to_string(d.diamonds) + " " + floatArg(d.musicVol) + " " + floatArg(d.sfxVol) +
               " " + (shared ? "same" : textArg(d.curDate)) + " " + std::to_string(d.dailyStreak));
    ASSERT_EQ(r.status, 0) << r.out;
  }

  static fs::path* dir_;
  static std::string helper_;
  static Outcome compile_;
};

fs::path* SaveInterop::dir_ = nullptr;
std::string SaveInterop::helper_;
Outcome SaveInterop::compile_;

TEST_F(SaveInterop, FilesOfTheRuntimeSerializerReadHereAndMatchOurBytes) {
  for (const Case& c : cases()) {
    const fs::path f = file("from-cs.bin");
    writeWithCSharp(c.data, c.shared, f);
    const Bytes bytes = contents(f);
    std::string why;
    const auto d = game::save_codec::decode(bytes, &why);
    ASSERT_TRUE(d) << c.name << ": " << why;
    EXPECT_EQ(values(*d), values(c.data)) << c.name;

    // Both sides start from the same values, so unless the date is shared the two files must agree
    // byte for byte.
    Bytes ours(game::save_codec::encodedSize(c.data));
    game::save_codec::encode(c.data, ours);
    if (c.shared) {
      // The second text member is a MemberReference (0x09) to object 3.
      const std::size_t second = 195 + 14 + 12;
      // The offset is 221: 195 bytes before the first text; 14 for its record (type byte,
      // four-byte id, length byte, eight characters); and 12 for the int and two floats. The size
      // check keeps the iterators below inside the file.
      ASSERT_GT(bytes.size(), second + 5) << c.name;
      EXPECT_EQ(Bytes(bytes.begin() + second, bytes.begin() + second + 5),
                (Bytes{0x09, 0x03, 0x00, 0x00, 0x00}))
          << c.name;
    } else {
      EXPECT_EQ(bytes, ours) << c.name;
    }
  }
}

TEST_F(SaveInterop, OurFilesReadInTheRuntimeSerializer) {
  for (const Case& c : cases()) {
    Bytes ours(game::save_codec::encodedSize(c.data));
    game::save_codec::encode(c.data, ours);
    const fs::path f = file("from-cpp.bin");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the helper opens it.
    std::ofstream(f, std::ios::binary)
        .write(reinterpret_cast<const char*>(ours.data()),
               static_cast<std::streamsize>(ours.size()));
    const Outcome r = helper("read '" + f.string() + "'");
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.out;
    // The helper prints one member a line in the encodings of textArg and floatArg, so the
    // comparison is exact even for NaN and -0.
    const std::string expected =
        textArg(c.data.lastCheckDate) + "\n" + std::to_string(c.data.diamonds) + "\n" +
        floatArg(c.data.musicVol) + "\n" + floatArg(c.data.sfxVol) + "\n" +
        textArg(c.data.curDate) + "\n" + std::to_string(c.data.dailyStreak) + "\n";
    EXPECT_EQ(r.out, expected) << c.name;
  }
}

TEST_F(SaveInterop, SaveShowPrintsFilesOfBothSides) {
  // Both dates are equal, so the file with the back reference and the one from our encoder must
  // print the same line.
  const PlayerData d{"20240229", -3, 0.6f, 1.0f, "20240229", 4};
  writeWithCSharp(d, true, file("shared.bin"));
  Bytes ours(game::save_codec::encodedSize(d));
  game::save_codec::encode(d, ours);
  std::ofstream(file("ours.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(ours.data()), static_cast<std::streamsize>(ours.size()));

  for (const char* name : {"shared.bin", "ours.bin"}) {
    std::string path = file(name).string();
    // runApp takes char*, so the arguments live in writable strings rather than literals.
    std::string a0 = "tumbix", a1 = "save", a2 = "show";
    char* argv[] = {a0.data(), a1.data(), a2.data(), path.data(), nullptr};
    testing::internal::CaptureStdout();
    const int code = tumbix::runApp(4, argv);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << name;
    EXPECT_EQ(out,
              "{\"lastCheckDate\":\"20240229\",\"diamonds\":-3,\"musicVol\":0.6,\"sfxVol\":1,"
              "\"curDate\":\"20240229\",\"dailyStreak\":4}\n")
        << name;
  }
}

}  // namespace
