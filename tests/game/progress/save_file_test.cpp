#include "game/progress/save_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/log.h"
#include "game/progress/save_bytes.h"
#include "game/progress/save_codec.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerData;
using game::SaveFile;
using game::SaveRead;
using save_test::Bytes;
using save_test::values;

PlayerData someValues(int diamonds) {
  PlayerData d;
  d.lastCheckDate = "20240101";
  d.diamonds = diamonds;
  d.musicVol = 0.8f;
  d.sfxVol = 0.3f;
  d.curDate = "20240102";
  d.dailyStreak = 2;
  return d;
}

Bytes encoded(const PlayerData& d) {
  Bytes b(game::save_codec::encodedSize(d));
  game::save_codec::encode(d, b);
  return b;
}

class SaveFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tumbix-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    eng::log::setEcho(false);
    eng::log::clearRecent();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    eng::log::setEcho(true);
  }

  fs::path file() const { return dir_ / "Tumbix.tbx"; }

  void put(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  Bytes contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Files kept aside, by name.
  std::vector<fs::path> kept() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("Tumbix.tbx.unreadable-", 0) == 0)
        out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<std::string> folder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST(SaveFilePath, IsTheFolderFollowedBySlashAndName) {
  EXPECT_EQ(game::saveFilePath("/data/tumbix"), "/data/tumbix/Tumbix.tbx");
  EXPECT_EQ(game::saveFilePath("/data/tumbix/"), "/data/tumbix//Tumbix.tbx");
  EXPECT_EQ(game::saveFilePath(""), "/Tumbix.tbx");
}

TEST_F(SaveFileTest, NoFileChangesNothingAndTheFirstWriteCreatesIt) {
  SaveFile save(dir_.string());
  EXPECT_EQ(save.path(), file().string());
  PlayerData d = someValues(7);
  EXPECT_EQ(save.read(d).outcome, SaveRead::Missing);
  EXPECT_EQ(values(d), values(someValues(7)));

  ASSERT_TRUE(save.write(d));
  EXPECT_EQ(contents(file()), encoded(d));
  EXPECT_EQ(folder(), std::vector<std::string>{"Tumbix.tbx"});  // no temporary file left

  PlayerData back;
  EXPECT_EQ(SaveFile(dir_.string()).read(back).outcome, SaveRead::Loaded);
  EXPECT_EQ(values(back), values(d));
}

TEST_F(SaveFileTest, EveryWriteReplacesTheWholeFile) {
  SaveFile save(dir_.string());
  PlayerData d = someValues(1);
  d.curDate = std::string(200, 'x');
  ASSERT_TRUE(save.write(d));
  PlayerData shorter = someValues(2);
  shorter.curDate.reset();
  ASSERT_TRUE(save.write(shorter));
  EXPECT_EQ(contents(file()), encoded(shorter));
  EXPECT_TRUE(kept().empty());
}

TEST_F(SaveFileTest, AnEmptyFileIsUnreadableKeepsTheValuesAndIsKeptAside) {
  put(file(), {});
  SaveFile save(dir_.string());
  PlayerData d = someValues(3);
  const auto r = save.read(d);
  EXPECT_EQ(r.outcome, SaveRead::Unreadable);
  EXPECT_EQ(r.reason, "empty file");
  EXPECT_EQ(values(d), values(someValues(3)));

  ASSERT_TRUE(save.write(d));
  EXPECT_EQ(contents(file()), encoded(d));
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_TRUE(contents(kept()[0]).empty());
}

TEST_F(SaveFileTest, AnUnreadableFileIsMovedAsideOnceWithOneLogLine) {
  Bytes damaged = encoded(someValues(999));
  damaged[100] ^= 0xFF;  // class name
  put(file(), damaged);

  SaveFile save(dir_.string());
  PlayerData d = someValues(5);
  EXPECT_EQ(save.read(d).outcome, SaveRead::Unreadable);
  EXPECT_EQ(values(d), values(someValues(5)));
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(save.write(d));

  const auto aside = kept();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                               std::regex(R"(Tumbix\.tbx\.unreadable-\d{8}-\d{6})")))
      << aside[0];
  EXPECT_EQ(contents(aside[0]), damaged);
  EXPECT_EQ(contents(file()), encoded(d));

  const auto& lines = eng::log::recent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find(aside[0].string()), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("byte 98"), std::string::npos) << lines[0].text;
}

TEST_F(SaveFileTest, UnreadableFilesInARowAreAllKept) {
  SaveFile save(dir_.string());
  for (int run = 0; run < 3; ++run) {
    put(file(), {static_cast<std::uint8_t>(run)});
    PlayerData d = someValues(run);
    EXPECT_EQ(save.read(d).outcome, SaveRead::Unreadable);
    ASSERT_TRUE(save.write(d));
  }
  const auto aside = kept();
  ASSERT_EQ(aside.size(), 3u);
  std::vector<Bytes> held;
  for (const auto& p : aside) held.push_back(contents(p));
  EXPECT_THAT(held, ::testing::UnorderedElementsAre(Bytes{0}, Bytes{1}, Bytes{2}));
}

TEST_F(SaveFileTest, AReadableFileIsOverwrittenWithoutKeepingIt) {
  put(file(), encoded(someValues(10)));
  SaveFile save(dir_.string());
  PlayerData d;
  EXPECT_EQ(save.read(d).outcome, SaveRead::Loaded);
  EXPECT_EQ(values(d), values(someValues(10)));
  d.diamonds = 11;
  ASSERT_TRUE(save.write(d));
  EXPECT_TRUE(kept().empty());
  EXPECT_EQ(contents(file()), encoded(d));
}

TEST_F(SaveFileTest, ARecordOfTheFilesLengthGoesOverItInPlace) {
  SaveFile save(dir_.string());
  ASSERT_TRUE(save.write(someValues(1)));
  const auto inode = [&] {
    struct stat st;
    return ::stat(file().c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();

  // No temporary file is needed, so a folder standing at its name does not matter.
  fs::create_directory(dir_ / "Tumbix.tbx.tmp");
  ASSERT_TRUE(save.write(someValues(2)));
  EXPECT_EQ(contents(file()), encoded(someValues(2)));
  EXPECT_EQ(inode(), before);
  EXPECT_TRUE(eng::log::recent().empty());
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileWholeAndReportsOncePerRunOfFailures) {
  SaveFile save(dir_.string());
  int afterWrites = 0, failings = 0;
  save.setAfterWrite([&] { ++afterWrites; });
  save.setOnFailing([&] { ++failings; });
  ASSERT_TRUE(save.write(someValues(1)));
  EXPECT_EQ(afterWrites, 1);

  // A record of another length needs the temporary file, which cannot be created while a
  // folder stands at its name.
  PlayerData noDate = someValues(2);
  noDate.curDate.reset();
  fs::create_directory(dir_ / "Tumbix.tbx.tmp");
  EXPECT_FALSE(save.write(noDate));
  EXPECT_FALSE(save.write(noDate));
  EXPECT_EQ(contents(file()), encoded(someValues(1)));
  EXPECT_EQ(afterWrites, 1);
  EXPECT_EQ(failings, 1);
  ASSERT_EQ(eng::log::recent().size(), 1u);
  EXPECT_EQ(eng::log::recent()[0].level, eng::log::Level::Error);

  fs::remove(dir_ / "Tumbix.tbx.tmp");
  ASSERT_TRUE(save.write(noDate));
  EXPECT_EQ(contents(file()), encoded(noDate));
  EXPECT_EQ(afterWrites, 2);

  fs::create_directory(dir_ / "Tumbix.tbx.tmp");
  EXPECT_FALSE(save.write(someValues(3)));
  EXPECT_EQ(failings, 2);
  EXPECT_EQ(contents(file()), encoded(noDate));
}

TEST_F(SaveFileTest, AFolderAtThePathIsUnreadable) {
  fs::create_directory(file());
  PlayerData d = someValues(1);
  const auto r = game::readSaveFile(file().string(), d);
  EXPECT_EQ(r.outcome, SaveRead::Unreadable);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_EQ(values(d), values(someValues(1)));
}

}  // namespace
