// A damaged or foreign prefs.sqlite is kept aside and the game starts on defaults; an unwritable
// data folder gives a working in-memory store and tells the player once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Files kept aside: the stores themselves, or (`journals`) their journals.
std::vector<fs::path> AsideFiles(const ScratchDir& dir, bool journals = false) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    const bool journal = name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
    if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && journal == journals) out.push_back(e.path());
  }
  return out;
}

// A database of our own application id with the tables `sql` makes and `version` as its schema.
void MakeOurDatabase(const std::string& path, int version, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const std::string all =
      "PRAGMA application_id = 1296846930; PRAGMA user_version = " + std::to_string(version) + ";" + sql;
  ASSERT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// The journal of a live store holding Earning = 2150, as a kill -9 leaves it beside its file.
std::string LiveJournal(const ScratchDir& dir) {
  auto store = OpenSqlitePreferenceStore(dir.str());
  store->SetInt("Earning", 2150);
  std::ifstream in(dir.file("prefs.sqlite-wal"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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
      {"short by one byte",
       [](auto& d) {
         MakeStoreWithManyValues(d);
         fs::resize_file(d.file("prefs.sqlite"), fs::file_size(d.file("prefs.sqlite")) - 1);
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
      {"a later version of our store",
       [](auto& d) {
         MakeOurDatabase(d.file("prefs.sqlite"), 2, "CREATE TABLE prefs(key TEXT, kind TEXT, blob BLOB, at INTEGER);");
       }},
      {"our version, but the table has other columns",
       [](auto& d) { MakeOurDatabase(d.file("prefs.sqlite"), 1, "CREATE TABLE prefs(name TEXT, number INTEGER);"); }},
      {"our version, but no table of values",
       [](auto& d) { MakeOurDatabase(d.file("prefs.sqlite"), 1, "CREATE TABLE other(x);"); }},
      {"no schema version at all",
       [](auto& d) {
         MakeOurDatabase(d.file("prefs.sqlite"), 0,
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                         "WITHOUT ROWID;");
       }},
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

// A journal whose store file is missing or empty (a kill between the two renames of a move
// aside, a copy that lost the file) still holds the player's last values: it is kept aside with a
// warning, never deleted.
TEST(PrefsRecovery, JournalWithoutItsStoreIsKeptAside) {
  for (bool emptyMain : {true, false}) {
    SCOPED_TRACE(emptyMain ? "empty store file beside the journal" : "journal alone");
    ScratchDir source, dir;
    const std::string journal = LiveJournal(source);
    ASSERT_FALSE(journal.empty());
    WriteBytes(dir.file("prefs.sqlite-wal"), journal);
    if (emptyMain) WriteBytes(dir.file("prefs.sqlite"), "");
    LogSince log;

    PrefsOpenResult result;
    auto store = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Recovered);
    auto kept = AsideFiles(dir, true);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::file_size(kept[0]), journal.size()) << "the journal is kept as it was";
    auto warnings = log.at(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(kept[0].filename().string()), std::string::npos) << warnings[0];
    store->SetInt("Earning", 5);
    EXPECT_EQ(store->GetInt("Earning"), 5);
  }
}

// Anything under a store name that is not a file (a pipe would block the open for ever) is
// refused at once: one warning, and the run goes on without saving.
TEST(PrefsRecovery, NonFilesUnderAStoreNameAreRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const ScratchDir&)> make;
  };
  const std::vector<Case> cases = {
      {"a pipe as the store", [](auto& d) { ASSERT_EQ(::mkfifo(d.file("prefs.sqlite").c_str(), 0644), 0); }},
      {"a pipe as the journal", [](auto& d) { ASSERT_EQ(::mkfifo(d.file("prefs.sqlite-wal").c_str(), 0644), 0); }},
      {"a folder as the store", [](auto& d) { fs::create_directory(d.file("prefs.sqlite")); }},
      {"a link to a device", [](auto& d) { fs::create_symlink("/dev/zero", d.file("prefs.sqlite")); }},
      {"a socket as the store",
       [](auto& d) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", d.file("prefs.sqlite").c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make(dir);
    LogSince log;
    ClearToasts();
    PrefsOpenResult result;
    auto store = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::InMemoryOnly);
    auto warnings = log.at(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not a file"), std::string::npos) << warnings[0];
    EXPECT_EQ(ToastHistory(), std::vector<std::string>{kPrefsNotSavedToast});
    store->SetInt("Earning", 7);
    EXPECT_EQ(store->GetInt("Earning"), 7);
  }
}

// Runs `body` as a user who may not write the scratch folders (nobody, when the tests run as
// root); its exit code and what it printed come back.
std::pair<int, std::string> AsUnprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, "no pipe"};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    std::string found = body();
    if (::write(fds[1], found.data(), found.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(PrefsRecovery, APermissionProblemIsCalledOne) {
  for (bool withStore : {false, true}) {
    SCOPED_TRACE(withStore ? "a store the player may not write" : "a folder the player may not write");
    ScratchDir dir;
    if (withStore) OpenSqlitePreferenceStore(dir.str())->SetInt("Earning", 2150);
    ::chmod(dir.str().c_str(), 0555);
    auto [code, warning] = AsUnprivileged([&] {
      LogSince log;
      PrefsOpenResult result;
      auto store = OpenSqlitePreferenceStore(dir.str(), &result);
      auto warnings = log.at(LogLevel::Warning);
      return result == PrefsOpenResult::InMemoryOnly && warnings.size() == 1 ? warnings[0] : "(no single warning)";
    });
    ::chmod(dir.str().c_str(), 0755);
    ASSERT_EQ(code, 0);
    EXPECT_NE(warning.find("permission denied"), std::string::npos) << warning;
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

// An empty file, or a store whose creation stopped before its table was made, holds nothing to
// keep: it simply becomes the new store.
TEST(PrefsRecovery, EmptyOrHalfMadeStoreIsANewStoreNotADamagedOne) {
  for (bool halfMade : {false, true}) {
    SCOPED_TRACE(halfMade ? "our id, no tables yet" : "empty file");
    ScratchDir dir;
    if (halfMade)
      MakeOurDatabase(dir.file("prefs.sqlite"), 0, "");
    else
      WriteBytes(dir.file("prefs.sqlite"), "");
    PrefsOpenResult result;
    auto store = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Opened);
    EXPECT_TRUE(AsideFiles(dir).empty());
    store->SetInt("Earning", 3);
    store.reset();
    EXPECT_EQ(OpenSqlitePreferenceStore(dir.str())->GetInt("Earning"), 3);
  }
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
