#include "engine/platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/notices.h"
#include "engine/platform/temp_dir.h"

using eng::platform::Prefs;
namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct PrefsTest : ::testing::Test {
  eng::log::Capture logged;  // made first, so it still hears the stores close
  TempDir dir;
  eng::platform::Notices notices;  // what the player is told
  std::unique_ptr<Prefs> open_;
  void TearDown() override { closeStore(); }
  bool loggedError(const std::string& part) const {
    for (auto& l : logged.lines())
      if (l.level == eng::log::Level::Error && l.text.find(part) != std::string::npos) return true;
    return false;
  }
  // The store over the test's folder, opened on first use as a world opens its own; closeStore
  // closes it, so that the next use opens the file again.
  Prefs& store() {
    if (!open_) open_ = Prefs::open(dir.path(), &notices);
    return *open_;
  }
  void closeStore() { open_.reset(); }
  std::string db() const { return dir / "prefs.sqlite"; }
  int savedNotices() const {
    int n = 0;
    for (const auto& notice : notices.shown()) n += notice.text == eng::platform::kSaveFailedNotice;
    return n;
  }
};

// A world opens its own store in the data folder at first use and closes it when it ends, so a
// test that builds a world starts from what its folder holds.
TEST_F(PrefsTest, EachWorldOpensItsOwnStoreAndClosesItWithItself) {
  TempDir other;
  {
    eng::World first, second;
    eng::platform::Folders::of(first).setData(dir.path());
    eng::platform::Folders::of(second).setData(other.path());
    Prefs& p = Prefs::of(first);
    EXPECT_EQ(&Prefs::of(first), &p) << "found again, not opened twice";
    EXPECT_EQ(p.path(), db());
    p.setInt("lev2", 3);
    EXPECT_EQ(Prefs::of(second).path(), other / "prefs.sqlite");
    EXPECT_FALSE(Prefs::of(second).has("lev2"));
  }
  EXPECT_EQ(store().getInt("lev2"), 3) << "written as the world closed its store";
}

// A host whose storage needs a flush after writes (the browser's) hears of each commit through
// the hook of the world's data folder.
TEST_F(PrefsTest, ACommitRunsTheDataFoldersWrittenHook) {
  int told = 0;
  eng::World world;
  eng::platform::Folders& folders = eng::platform::Folders::of(world);
  folders.setData(dir.path());
  folders.setWrittenHook([&told] { ++told; });
  Prefs& p = Prefs::of(world);
  p.setInt("lev1", 2);
  p.flush();
  EXPECT_GE(told, 1);
}

TEST_F(PrefsTest, AbsentKeysReadZeroAndSetsAreKept) {
  Prefs& p = store();
  EXPECT_EQ(p.path(), db());
  EXPECT_FALSE(p.has("lev1"));
  EXPECT_EQ(p.getInt("lev1"), 0);
  p.setInt("lev1", 0);  // a stored 0 is not an absent key
  EXPECT_TRUE(p.has("lev1"));
  p.setInt("lev1", 3);
  p.setInt("lev1bonus", 1);
  p.setInt("low", INT_MIN);
  p.setInt("high", INT_MAX);
  EXPECT_EQ(p.getInt("lev1"), 3);
  EXPECT_EQ(p.getInt("lev1bonus"), 1);
  EXPECT_EQ(p.getInt("low"), INT_MIN);
  EXPECT_EQ(p.getInt("high"), INT_MAX);
  EXPECT_TRUE(p.persistent());
  EXPECT_TRUE(fs::exists(db() + "-wal"));  // committed through the write-ahead log
  EXPECT_TRUE(logged.lines().empty());
}

TEST_F(PrefsTest, ValuesSurviveAReopen) {
  store().setInt("lev0", 2);
  store().setInt("lev0", 3);
  store().setInt("lev7bonus", 1);
  closeStore();
  Prefs& p = store();
  EXPECT_EQ(p.getInt("lev0"), 3);
  EXPECT_EQ(p.getInt("lev7bonus"), 1);
  EXPECT_FALSE(p.has("lev7"));
}

TEST_F(PrefsTest, AnyKeyTextIsJustAKey) {
  const std::string keys[] = {
      "it's",
      "say \"hi\"",
      "x'); DROP TABLE prefs; --",
      "",
      "%s%n%d",
      "ключ ✓",
      std::string("a\0b", 3),
      "a",
      std::string(10000, 'k'),
      "?1",
  };
  for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) store().setInt(keys[i], i + 10);
  closeStore();
  for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) {
    EXPECT_TRUE(store().has(keys[i])) << i;
    EXPECT_EQ(store().getInt(keys[i]), i + 10) << i;
  }
  EXPECT_FALSE(store().has("b"));
  EXPECT_TRUE(store().persistent());
}

TEST_F(PrefsTest, AFileThatIsNoDatabaseIsMovedAsideNotDeleted) {
  const std::string junk = "this is not a database\n" + std::string(5000, '#');
  std::ofstream(db(), std::ios::binary) << junk;
  Prefs& p = store();
  EXPECT_TRUE(loggedError("damaged"));
  EXPECT_EQ(slurp(db() + ".corrupt"), junk);
  EXPECT_FALSE(p.has("lev1"));
  p.setInt("lev1", 2);
  EXPECT_TRUE(p.persistent());
  closeStore();
  EXPECT_EQ(store().getInt("lev1"), 2);

  // A second damaged file does not overwrite the first one kept aside.
  closeStore();
  fs::remove(db() + "-wal");
  fs::remove(db() + "-shm");
  std::ofstream(db(), std::ios::binary | std::ios::trunc) << "second" << std::string(600, '!');
  store().setInt("x", 1);
  EXPECT_EQ(slurp(db() + ".corrupt"), junk);
  EXPECT_TRUE(fs::exists(db() + ".corrupt.1"));
}

TEST_F(PrefsTest, DamagedPagesAreFoundAtOpen) {
  for (int i = 0; i < 2000; ++i) store().setInt("key" + std::to_string(i), i);
  closeStore();  // checkpoints the log into the main file
  ASSERT_GT(fs::file_size(db()), 4u * 4096);
  {
    std::fstream f(db(), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(3 * 4096 + 100);
    f << std::string(3000, '\xAA');
  }
  Prefs& p = store();
  EXPECT_TRUE(loggedError("damaged"));
  EXPECT_TRUE(fs::exists(db() + ".corrupt"));
  // Every record comes back: those on readable pages from the damaged file, the rest from the
  // last good copy written at the close before.
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(p.getInt("key" + std::to_string(i)), i) << i;
  EXPECT_TRUE(p.persistent());
  closeStore();
  EXPECT_EQ(store().getInt("key1999"), 1999) << "the recovered records are in the new file";
}

TEST_F(PrefsTest, AnUnopenableStoreKeepsWorkingInMemory) {
  fs::create_directory(db());  // a folder where the file should be
  Prefs& p = store();
  EXPECT_TRUE(loggedError("cannot open"));
  EXPECT_FALSE(p.persistent());
  p.setInt("lev2", 3);
  p.setInt("lev3", 1);
  EXPECT_TRUE(p.has("lev2"));
  EXPECT_EQ(p.getInt("lev2"), 3);
  EXPECT_TRUE(fs::is_directory(db()));  // left as it was
  EXPECT_EQ(savedNotices(), 1);         // told once, at the first set that mattered
}

// Another program holds the store's write lock: sets wait briefly, then live in memory with one
// notice; once the lock is gone the next set writes them all.
TEST_F(PrefsTest, ALockedStoreKeepsSetsAndWritesThemOnceItIsFree) {
  Prefs& p = store();
  p.setInt("lev0", 1);
  p.flush();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  p.setInt("lev1", 2);
  p.setInt("lev2", 3);
  p.flush();
  EXPECT_TRUE(loggedError("saving"));
  EXPECT_EQ(savedNotices(), 1);
  EXPECT_FALSE(p.persistent());
  EXPECT_EQ(p.getInt("lev1"), 2);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  p.setInt("lev3", 1);
  EXPECT_TRUE(p.persistent());
  closeStore();
  Prefs& again = store();
  for (auto [key, value] : {std::pair{"lev0", 1}, {"lev1", 2}, {"lev2", 3}, {"lev3", 1}})
    EXPECT_EQ(again.getInt(key), value) << key;
}

// A child process writes and reports each set once flush() returned; it is killed at some
// moment. Every reported set must be there afterwards, in a database that opens clean.
TEST_F(PrefsTest, EveryCommittedSetSurvivesAKill) {
  closeStore();  // nothing of SQLite's is shared with the child
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    for (int i = 0;; ++i) {
      store().setInt(std::string("k").append(std::to_string(i % 300)), i);
      store().flush();
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(pipeFds[1]);
  int last = -1, got = 0;
  while (last < 1500 && read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  ASSERT_GE(last, 1500);

  Prefs& p = store();
  EXPECT_TRUE(logged.lines().empty()) << logged.lines().front().text;
  EXPECT_TRUE(p.persistent());
  EXPECT_FALSE(fs::exists(db() + ".corrupt"));
  // Each key holds its last reported value, or a later one that committed before the kill.
  for (int i = last - 299; i <= last; ++i) {
    const int v = p.getInt(std::string("k").append(std::to_string(i % 300)));
    EXPECT_TRUE(v >= i && v % 300 == i % 300) << "k" << i % 300 << " = " << v << ", reported " << i;
  }
}

}  // namespace

namespace {

// Reads come from memory: a store that another program holds locked still answers at once, and
// with the values it held when it opened.
TEST_F(PrefsTest, ReadsComeFromMemoryEvenWhileTheStoreIsLocked) {
  store().setInt("lev0", 3);
  closeStore();
  Prefs& p = store();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(p.has("lev0"));
  EXPECT_EQ(p.getInt("lev0"), 3);
  p.setInt("lev1", 2);  // refused by the store, kept in memory
  EXPECT_EQ(p.getInt("lev1"), 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// A set the store refused and no later set retried is written when the game ends.
TEST_F(PrefsTest, ARefusedSetIsWrittenAtExit) {
  Prefs& p = store();
  p.setInt("lev0", 1);
  p.flush();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  p.setInt("lev5", 2);
  EXPECT_FALSE(p.persistent());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  closeStore();
  EXPECT_EQ(store().getInt("lev5"), 2);
}

// An unreadable store comes back from what can still be read: the last good copy (refreshed at
// close) when the file is no database at all. The player is told once.
TEST_F(PrefsTest, AnUnreadableStoreComesBackFromItsLastGoodCopy) {
  store().setInt("lev0", 3);
  store().setInt("lev1", 2);
  closeStore();
  ASSERT_TRUE(fs::exists(db() + ".bak"));
  fs::remove(db() + "-wal");
  fs::remove(db() + "-shm");
  std::ofstream(db(), std::ios::binary | std::ios::trunc) << std::string(8192, '\0');
  Prefs& p = store();
  EXPECT_EQ(p.getInt("lev0"), 3);
  EXPECT_EQ(p.getInt("lev1"), 2);
  EXPECT_TRUE(fs::exists(db() + ".corrupt"));
  ASSERT_EQ(notices.shown().size(), 1u);
  EXPECT_EQ(notices.shown()[0].text,
            "Your saved progress could not be read. It was kept as prefs.sqlite.corrupt; "
            "starting from its last good copy.");
  closeStore();
  EXPECT_EQ(store().getInt("lev1"), 2);
}

}  // namespace
