// A damaged or foreign prefs.sqlite is kept aside and the game starts on defaults; an unwritable
// data folder gives a working in-memory store and tells the player once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

#include "engine/device/device_engine.h"
#include "engine/prefs/cached_store.h"
#include "engine/prefs/prefs_setup.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

namespace fs = std::filesystem;
using testing::LogSince;
using testing::ScratchDir;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A real store file with enough values to span many pages, closed cleanly.
void MakeStoreWithManyValues(const ScratchDir& dir) {
  auto store = OpenSqlitePreferenceStore(dir.str());
  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

void MakeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players VALUES('a', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

std::vector<fs::path> AsideFiles(const ScratchDir& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos)
      out.push_back(e.path());
  return out;
}

struct BadFile {
  const char* name;
  std::function<void(const ScratchDir&)> make;
};

TEST(PrefsRecovery, UnreadableFileIsMovedAsideAndTheGameStartsOnDefaults) {
  const std::vector<BadFile> cases = {
      {"garbage bytes", [](auto& d) { WriteBytes(d.file("prefs.sqlite"), std::string(5000, '\x5a')); }},
      {"text file", [](auto& d) { WriteBytes(d.file("prefs.sqlite"), "Earning=2000\nLevel=3\n"); }},
      {"truncated to a part of its header",
       [](auto& d) {
         MakeStoreWithManyValues(d);
         fs::resize_file(d.file("prefs.sqlite"), 60);
       }},
      {"truncated to half",
       [](auto& d) {
         MakeStoreWithManyValues(d);
         fs::resize_file(d.file("prefs.sqlite"), fs::file_size(d.file("prefs.sqlite")) / 2);
       }},
      {"header intact, pages overwritten",
       [](auto& d) {
         MakeStoreWithManyValues(d);
         std::fstream f(d.file("prefs.sqlite"), std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 + 8);
         std::string junk(8192, '\xff');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"another program's database", [](auto& d) { MakeForeignDatabase(d.file("prefs.sqlite")); }},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make(dir);
    std::uintmax_t originalSize = fs::file_size(dir.file("prefs.sqlite"));
    LogSince log;
    ClearToasts();

    PrefsOpenResult result;
    auto store = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Recovered);
    EXPECT_EQ(store->GetString("key1"), "");
    EXPECT_TRUE(store->Entries().empty());
    auto warnings = log.at(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("prefs.sqlite.corrupt-"), std::string::npos) << warnings[0];
    EXPECT_TRUE(ToastHistory().empty()) << "a recovered store still saves progress";

    auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), originalSize) << "the old file is kept as it was";

    // The new store works and lasts.
    store->SetInt("Earning", 2000);
    store.reset();
    auto again = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Opened);
    EXPECT_EQ(again->GetInt("Earning"), 2000);
  }
}

TEST(PrefsRecovery, SecondRecoveryInTheSameSecondKeepsBothOldFiles) {
  ScratchDir dir;
  for (int i = 0; i < 2; ++i) {
    WriteBytes(dir.file("prefs.sqlite"), "not a database " + std::to_string(i) + std::string(200, '#'));
    PrefsOpenResult result;
    OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Recovered);
  }
  EXPECT_EQ(AsideFiles(dir).size(), 2u);
}

TEST(PrefsRecovery, EmptyFileIsANewStoreNotADamagedOne) {
  ScratchDir dir;
  WriteBytes(dir.file("prefs.sqlite"), "");
  PrefsOpenResult result;
  auto store = OpenSqlitePreferenceStore(dir.str(), &result);
  EXPECT_EQ(result, PrefsOpenResult::Opened);
  EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST(PrefsRecovery, UnwritableFolderGivesAnInMemoryStoreOneWarningAndAToast) {
  ScratchDir dir;
  // A folder below a regular file can never be created, whoever runs the test.
  WriteBytes(dir.file("blocker"), "x");
  std::string dataDir = dir.file("blocker") + "/mudlark";
  LogSince log;
  ClearToasts();

  PrefsOpenResult result;
  auto store = OpenSqlitePreferenceStore(dataDir, &result);
  EXPECT_EQ(result, PrefsOpenResult::InMemoryOnly);
  store->SetInt("Earning", 2000);
  store->SetInt("Earning", 2150);
  store->SetString("GameOver", "Crash");
  EXPECT_EQ(store->GetInt("Earning"), 2150);
  EXPECT_EQ(store->GetString("GameOver"), "Crash");
  store->Flush();

  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(ToastHistory(), std::vector<std::string>{kPrefsNotSavedToast});
}

// A folder that takes no writes at all, as a disk remounted read-only would: the values on disk
// are still shown, nothing can be saved, the player is told once.
TEST(PrefsRecovery, ReadOnlyFolderStillShowsWhatIsOnDisk) {
  ScratchDir dir;
  {
    auto store = OpenSqlitePreferenceStore(dir.str());
    store->SetInt("Earning", 2150);
    store->SetString("playerName", "Ada");
  }
  const std::string lock = "chattr +i '" + dir.str() + "' 2>/dev/null";
  if (std::system(lock.c_str()) != 0) GTEST_SKIP() << "no immutable folders on this file system";
  struct Unlock {
    std::string dir;
    ~Unlock() { std::system(("chattr -i '" + dir + "'").c_str()); }
  } unlock{dir.str()};
  LogSince log;
  ClearToasts();

  PrefsOpenResult result;
  auto store = OpenSqlitePreferenceStore(dir.str(), &result);
  EXPECT_EQ(result, PrefsOpenResult::InMemoryOnly);
  EXPECT_EQ(store->GetInt("Earning"), 2150);
  EXPECT_EQ(store->GetString("playerName"), "Ada");
  store->SetInt("Earning", 2300);
  EXPECT_EQ(store->GetInt("Earning"), 2300);
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(ToastHistory(), std::vector<std::string>{kPrefsNotSavedToast});
  EXPECT_TRUE(AsideFiles(dir).empty());
}

// The disk stops taking writes while the game runs: values stay readable for this run, and the
// player is told once, not at every write.
TEST(PrefsRecovery, WritesFailingMidRunWarnOnceAndKeepTheValues) {
  ScratchDir dir;
  auto store = OpenSqlitePreferenceStore(dir.str());
  store->SetInt("Earning", 100);
  const std::string journal = dir.file("prefs.sqlite-wal");
  ASSERT_TRUE(fs::exists(journal));
  if (std::system(("chattr +i '" + journal + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no immutable files on this file system";
  struct Unlock {
    std::string file;
    ~Unlock() { std::system(("chattr -i '" + file + "'").c_str()); }
  } unlock{journal};
  LogSince log;
  ClearToasts();

  store->SetInt("Earning", 250);
  store->SetInt("Earning", 400);
  store->SetString("GameOver", "LevelComplete");
  EXPECT_EQ(store->GetInt("Earning"), 400);
  EXPECT_EQ(store->GetString("GameOver"), "LevelComplete");
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(ToastHistory(), std::vector<std::string>{kPrefsNotSavedToast});
}

TEST(PrefsRecovery, DatabaseHeldByAnotherWriterIsLeftAlone) {
  ScratchDir dir;
  { OpenSqlitePreferenceStore(dir.str())->SetInt("Earning", 5); }
  // Another process (here: a connection) holds the write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("prefs.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = 6", nullptr, nullptr, nullptr), SQLITE_OK);

  PrefsOpenResult result;
  auto store = OpenSqlitePreferenceStore(dir.str(), &result);
  EXPECT_EQ(result, PrefsOpenResult::InMemoryOnly);
  EXPECT_TRUE(AsideFiles(dir).empty()) << "a live database must never be moved aside";
  EXPECT_EQ(store->GetInt("Earning"), 5) << "what is on disk is still shown";

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

}  // namespace
}  // namespace ml
