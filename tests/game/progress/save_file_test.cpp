/*
 * Checks the save file on a real folder: what a read reports, how writes reach the disk and which
 * files stand beside the save. A read ends as missing, loaded, unreadable or recovered from the
 * ".bak" copy, and a damaged file is renamed out of the way. A record of the file's own length is
 * written over it in place, while another length goes through a ".tmp" file and a writer that
 * flush waits for. Tests therefore flush before they look at the folder, except where the in-place
 * write or the background copy is itself the subject.
 */
#include "game/progress/save_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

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

// Both dates have 8 characters, so each such record is 240 bytes whatever the amount, and one can
// replace another in place. Dropping curDate makes it 227 and forces the way through the temporary
// file.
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
    // mkdtemp replaces the six X in the string itself, so it needs a writable buffer, and the
    // result is the path of a new folder.
    std::string tmpl = (fs::temp_directory_path() / "tumbix-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file() const { return dir_ / "Tumbix.tbx"; }

  void put(const fs::path& p, const Bytes& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the test goes on.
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
    // A directory is listed in no particular order; sorting makes the results comparable.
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
  // Collects the log lines of the test, so that it can count them.
  eng::log::Capture logged_;
};

// The parts are joined as they are: a trailing slash is doubled and an empty folder gives a path
// at the root.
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
  // The values passed in serve as defaults, so a read that finds nothing must leave them alone.
  EXPECT_EQ(values(d), values(someValues(7)));

  ASSERT_TRUE(save.write(d));
  ASSERT_TRUE(save.flush());
  EXPECT_EQ(contents(file()), encoded(d));
  // No temporary file left; the file read back is the last good copy.
  EXPECT_EQ(folder(), (std::vector<std::string>{"Tumbix.tbx", "Tumbix.tbx.bak"}));
  EXPECT_EQ(contents(dir_ / "Tumbix.tbx.bak"), encoded(d));

  PlayerData back;
  EXPECT_EQ(SaveFile(dir_.string()).read(back).outcome, SaveRead::Loaded);
  EXPECT_EQ(values(back), values(d));
}

TEST_F(SaveFileTest, EveryWriteReplacesTheWholeFile) {
  SaveFile save(dir_.string());
  PlayerData d = someValues(1);
  // Makes a record of 433 bytes before one of 227. If the old length remained, the rest of the
  // long record would follow the short one.
  d.curDate = std::string(200, 'x');
  ASSERT_TRUE(save.write(d));
  PlayerData shorter = someValues(2);
  shorter.curDate.reset();
  ASSERT_TRUE(save.write(shorter));
  ASSERT_TRUE(save.flush());
  EXPECT_EQ(contents(file()), encoded(shorter));
  EXPECT_TRUE(kept().empty());
}

TEST_F(SaveFileTest, AnEmptyFileIsUnreadableKeepsTheValuesAndIsKeptAside) {
  put(file(), {});
  SaveFile save(dir_.string());
  PlayerData d = someValues(3);
  const auto r = save.read(d);
  EXPECT_EQ(r.outcome, SaveRead::Unreadable);
  // An empty file has its own reason instead of a byte offset.
  EXPECT_EQ(r.reason, "empty file");
  EXPECT_EQ(values(d), values(someValues(3)));

  ASSERT_TRUE(save.write(d));
  ASSERT_TRUE(save.flush());
  EXPECT_EQ(contents(file()), encoded(d));
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_TRUE(contents(kept()[0]).empty());
}

TEST_F(SaveFileTest, AnUnreadableFileIsMovedAsideOnceWithOneLogLine) {
  Bytes damaged = encoded(someValues(999));
  // Lies inside the class name, whose length prefix is at 98, so the log line below names byte 98.
  damaged[100] ^= 0xFF;  // class name
  put(file(), damaged);

  SaveFile save(dir_.string());
  PlayerData d = someValues(5);
  EXPECT_EQ(save.read(d).outcome, SaveRead::Unreadable);
  EXPECT_EQ(values(d), values(someValues(5)));
  // The damaged file was set aside by the read. Later writes must neither set the new file aside
  // nor log again.
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(save.write(d));
  ASSERT_TRUE(save.flush());

  const auto aside = kept();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                               std::regex(R"(Tumbix\.tbx\.unreadable-\d{8}-\d{6})")))
      << aside[0];
  EXPECT_EQ(contents(aside[0]), damaged);
  EXPECT_EQ(contents(file()), encoded(d));

  const auto& lines = logged_.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find(aside[0].string()), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("byte 98"), std::string::npos) << lines[0].text;
}

TEST_F(SaveFileTest, UnreadableFilesInARowAreAllKept) {
  SaveFile save(dir_.string());
  for (int run = 0; run < 3; ++run) {
    put(file(), {static_cast<std::uint8_t>(run)});
    PlayerData d = someValues(run);
    // The first run has no good copy to fall back on. Its flush leaves one, so from the second run
    // on the damaged file is recovered from it.
    EXPECT_EQ(save.read(d).outcome, run == 0 ? SaveRead::Unreadable : SaveRead::Recovered);
    ASSERT_TRUE(save.write(d));
    ASSERT_TRUE(save.flush());
  }
  const auto aside = kept();
  ASSERT_EQ(aside.size(), 3u);
  std::vector<Bytes> held;
  for (const auto& p : aside) held.push_back(contents(p));
  // The runs can fall within one second, where the time in the name does not tell them apart, so
  // the contents are compared without regard to order.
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
  ASSERT_TRUE(save.flush());
  EXPECT_TRUE(kept().empty());
  EXPECT_EQ(contents(file()), encoded(d));
}

TEST_F(SaveFileTest, ARecordOfTheFilesLengthGoesOverItInPlace) {
  SaveFile save(dir_.string());
  ASSERT_TRUE(save.write(someValues(1)));
  ASSERT_TRUE(save.flush());
  // Replacing the file by renaming another over it would give a new inode; the same number shows
  // that the bytes went into the existing file.
  const auto inode = [&] {
    struct stat st;
    return ::stat(file().c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();

  // No temporary file is needed, so a folder standing at its name does not matter.
  fs::create_directory(dir_ / "Tumbix.tbx.tmp");
  ASSERT_TRUE(save.write(someValues(2)));
  // Read without a flush: an in-place write is in the file when write returns.
  EXPECT_EQ(contents(file()), encoded(someValues(2)));
  EXPECT_EQ(inode(), before);
  EXPECT_TRUE(logged_.lines().empty());
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileWholeAndReportsOncePerRunOfFailures) {
  SaveFile save(dir_.string());
  int afterWrites = 0, failings = 0;
  // The two hooks count finished writes and the start of each run of failures.
  save.setAfterWrite([&] { ++afterWrites; });
  save.setOnFailing([&] { ++failings; });
  ASSERT_TRUE(save.write(someValues(1)));
  ASSERT_TRUE(save.flush());
  EXPECT_EQ(afterWrites, 1);

  // A record of another length needs the temporary file, which cannot be created while a
  // folder stands at its name.
  PlayerData noDate = someValues(2);
  // Shrinks the record from 240 to 227 bytes, so it cannot go over the old file in place.
  noDate.curDate.reset();
  fs::create_directory(dir_ / "Tumbix.tbx.tmp");
  save.write(noDate);  // handed to the writer, which fails
  EXPECT_FALSE(save.flush());
  // The failure before it is still standing, so this time write reports it too.
  EXPECT_FALSE(save.write(noDate));
  EXPECT_FALSE(save.flush());
  EXPECT_EQ(contents(file()), encoded(someValues(1)));
  EXPECT_EQ(afterWrites, 1);
  // Two failed attempts in a row count as one run: one call of the hook and one line in the log.
  EXPECT_EQ(failings, 1);
  ASSERT_EQ(logged_.lines().size(), 1u);
  EXPECT_EQ(logged_.lines()[0].level, eng::log::Level::Error);

  fs::remove(dir_ / "Tumbix.tbx.tmp");
  // The return value is left unchecked, since it may still reflect the earlier failure; the flush
  // tells whether this write arrived.
  save.write(noDate);
  ASSERT_TRUE(save.flush());
  EXPECT_EQ(contents(file()), encoded(noDate));
  EXPECT_EQ(afterWrites, 2);

  fs::create_directory(dir_ / "Tumbix.tbx.tmp");
  // The file now holds 227 bytes and this record needs 240, so the temporary file is needed again.
  // The success in between ended the first run, and the hook is called a second time.
  save.write(someValues(3));
  EXPECT_FALSE(save.flush());
  EXPECT_EQ(failings, 2);
  EXPECT_EQ(contents(file()), encoded(noDate));
}

TEST_F(SaveFileTest, AFolderAtThePathIsUnreadable) {
  fs::create_directory(file());
  PlayerData d = someValues(1);
  // Uses the plain reading function without a SaveFile, so there is no fallback to a good copy
  // here.
  const auto r = game::readSaveFile(file().string(), d);
  EXPECT_EQ(r.outcome, SaveRead::Unreadable);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_EQ(values(d), values(someValues(1)));
}

// Whatever stands at the path and is not a regular file is refused at once (a FIFO would
// otherwise block the read for ever), kept aside like any unreadable file, and replaced by a
// real save at the first write.
TEST_F(SaveFileTest, WhatIsNoRegularFileIsRefusedAtOnceAndKeptAside) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
      {"symbolic link loop", [](const fs::path& p) { fs::create_symlink(p, p); }, "loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case in an empty folder. A copy left by the case before would turn Unreadable
    // into Recovered, and kept() would list its file as well.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.make(file());
    SaveFile save(dir_.string());
    PlayerData d = someValues(4);
    const auto r = save.read(d);
    EXPECT_EQ(r.outcome, SaveRead::Unreadable);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    EXPECT_EQ(values(d), values(someValues(4)));
    // The path is known straight after the read, before any write: moving aside is part of
    // reading.
    EXPECT_EQ(r.keptAs, kept().at(0).string());
    ASSERT_TRUE(save.write(d));
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(contents(file()), encoded(d));
  }
}

// The last good copy follows every change that reached the file and read back: when the file
// itself is damaged later, the game starts from the copy.
TEST_F(SaveFileTest, ADamagedFileIsReadFromItsLastGoodCopy) {
  {
    SaveFile save(dir_.string());
    PlayerData d;
    EXPECT_EQ(save.read(d).outcome, SaveRead::Missing);
    ASSERT_TRUE(save.write(someValues(20)));
    // Follows without a flush in between; the copy has to end up with the later value, 21.
    ASSERT_TRUE(save.write(someValues(21)));
    ASSERT_TRUE(save.flush());
  }
  EXPECT_EQ(contents(dir_ / "Tumbix.tbx.bak"), encoded(someValues(21)));

  struct Damage {
    const char* name;
    Bytes bytes;
  };
  Bytes torn = encoded(someValues(22));
  torn.resize(100);
  // The block of zeros has the length of a real record, so the size alone does not give the damage
  // away.
  const Damage damages[] = {{"empty", {}}, {"torn", torn}, {"zeros", Bytes(240, 0)}};
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    put(file(), damage.bytes);
    SaveFile save(dir_.string());
    // Starts from 1, so that the 21 below can only have come from the copy.
    PlayerData d = someValues(1);
    const auto r = save.read(d);
    EXPECT_EQ(r.outcome, SaveRead::Recovered);
    EXPECT_EQ(values(d), values(someValues(21)));
    ASSERT_FALSE(r.keptAs.empty());
    EXPECT_EQ(contents(r.keptAs), damage.bytes);
    // Puts the recovered values back into the file, while the copy still holds 21 for the next
    // kind of damage.
    ASSERT_TRUE(save.write(d));
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(contents(file()), encoded(someValues(21)));
  }
}

// A change written in place reaches the storage and the last good copy within a second, with no
// flush asked for (the frame never waits for it).
TEST_F(SaveFileTest, AChangeReachesTheLastGoodCopyWithinASecond) {
  SaveFile save(dir_.string());
  ASSERT_TRUE(save.write(someValues(1)));
  ASSERT_TRUE(save.flush());
  ASSERT_TRUE(save.write(someValues(2)));  // in place
  const auto start = std::chrono::steady_clock::now();
  // Looks every 10 ms and stops early on success. A copy caught half written just compares unequal
  // and is read again; after the second has passed, the check below decides.
  while (contents(dir_ / "Tumbix.tbx.bak") != encoded(someValues(2)) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(contents(dir_ / "Tumbix.tbx.bak"), encoded(someValues(2)));
}

}  // namespace
