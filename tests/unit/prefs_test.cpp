// The preference contract: typed values, defaults, type mismatches, odd keys, and that what is
// written is what a new process reads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "engine/prefs/prefs_setup.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using testing::ScratchDir;

// One contract case: an optional write, then a read of one type with one default.
struct Case {
  // Goes to SCOPED_TRACE, so a failure inside the shared loop says which case it belongs to.
  const char* name;
  std::function<void(PreferenceStore&)> write;  // may be empty: the key is never written
  // Takes a const store, and the SQLite test calls it twice: on the store just written, and on one
  // reopened from the same directory. A check must hold both times, so it may not depend on state
  // from the writing run.
  std::function<void(const PreferenceStore&)> check;
};

// Builds the table afresh on each call. The lambdas capture the two odd keys by value, because the
// local strings are gone by the time a test runs the cases.
std::vector<Case> ContractCases() {
  // The single quote would end an SQL string literal and the rest would read as a statement, so
  // the case passes only if the key is handled as plain data.
  const std::string quoteKey = "it's \"quoted\"; DROP TABLE prefs; --";
  const std::string unicodeKey = "Bühne \xF0\x9F\x9A\x99 \xE6\xB3\xA5";  // umlaut, a car emoji, CJK
  return {
      {"never-written int reads 0", nullptr, [](auto& p) { EXPECT_EQ(p.GetInt("Level"), 0); }},
      {"never-written float reads 0", nullptr, [](auto& p) { EXPECT_EQ(p.GetFloat("MusicChange"), 0.0f); }},
      {"never-written string reads empty", nullptr, [](auto& p) { EXPECT_EQ(p.GetString("GameOver"), ""); }},
      {"never-written key uses the caller's default", nullptr,
       [](auto& p) {
         // Each default differs from the type's zero value, which shows that the argument itself
         // comes back. The HasKey and TypeOf checks come last: a read that falls back to its
         // default must not create the key.
         EXPECT_EQ(p.GetInt("Level", 7), 7);
         EXPECT_EQ(p.GetFloat("MusicChange", 0.5f), 0.5f);
         EXPECT_EQ(p.GetString("GameOver", "none"), "none");
         EXPECT_FALSE(p.HasKey("Level"));
         EXPECT_FALSE(p.TypeOf("Level").has_value());
       }},
      {"int round trip, default ignored", [](auto& p) { p.SetInt("Earning", 2150); },
       [](auto& p) {
         EXPECT_EQ(p.GetInt("Earning", 9), 2150);
         EXPECT_EQ(p.TypeOf("Earning"), PrefType::Int);
       }},
      {"int limits", [](auto& p) { p.SetInt("min", INT32_MIN), p.SetInt("max", INT32_MAX); },
       [](auto& p) {
         EXPECT_EQ(p.GetInt("min"), INT32_MIN);
         EXPECT_EQ(p.GetInt("max"), INT32_MAX);
       }},
      {"float keeps its exact 32-bit value", [](auto& p) { p.SetFloat("DashBoardChange", 1.1f); },
       [](auto& p) { EXPECT_EQ(p.GetFloat("DashBoardChange"), 1.1f); }},
      {"negative zero and tiny floats", [](auto& p) { p.SetFloat("nz", -0.0f), p.SetFloat("tiny", 1e-38f); },
       [](auto& p) {
         // -0.0f == 0.0f is true, so only the sign bit can show that the sign was kept. The
         // default 1.0f has a clear sign bit, so falling back to it would fail as well.
         EXPECT_TRUE(std::signbit(p.GetFloat("nz", 1.0f)));
         // 1e-38f lies below the smallest normal float, about 1.18e-38, so a path that flushes
         // subnormal values to zero would fail here.
         EXPECT_EQ(p.GetFloat("tiny"), 1e-38f);
       }},
      {"string with quotes, control characters and unicode",
       [](auto& p) { p.SetString("playerName", "O'Brien \"Mud\" \xE2\x9C\x93\n\ttab"); },
       [](auto& p) { EXPECT_EQ(p.GetString("playerName"), "O'Brien \"Mud\" \xE2\x9C\x93\n\ttab"); }},
      {"empty string is a written value", [](auto& p) { p.SetString("GameOver", ""); },
       [](auto& p) {
         EXPECT_TRUE(p.HasKey("GameOver"));
         EXPECT_EQ(p.GetString("GameOver", "x"), "");
       }},
      {"key with quotes and SQL text", [quoteKey](auto& p) { p.SetInt(quoteKey, 42); },
       [quoteKey](auto& p) {
         EXPECT_EQ(p.GetInt(quoteKey), 42);
         // "it's" is the start of the stored key. Reading 0 here shows that the key was not cut
         // short at a quote or a space.
         EXPECT_EQ(p.GetInt("it's"), 0);
       }},
      {"unicode key", [unicodeKey](auto& p) { p.SetString(unicodeKey, "ok"); },
       [unicodeKey](auto& p) { EXPECT_EQ(p.GetString(unicodeKey), "ok"); }},
      {"keys are case-sensitive", [](auto& p) { p.SetInt("login", 1); },
       [](auto& p) {
         EXPECT_EQ(p.GetInt("login"), 1);
         EXPECT_EQ(p.GetInt("Login"), 0);
       }},
      {"int read as float or string gives the default", [](auto& p) { p.SetInt("Graphics", 2); },
       [](auto& p) {
         // The stored int is 2, so a converted value would read as 2.0 or "2". Neither equals the
         // defaults -1.0f and "d", and the last line shows that mismatched reads leave the value
         // alone.
         EXPECT_EQ(p.GetFloat("Graphics", -1.0f), -1.0f);
         EXPECT_EQ(p.GetString("Graphics", "d"), "d");
         EXPECT_EQ(p.GetInt("Graphics"), 2);
       }},
      {"float read as int gives the default, not its bits or its rounding",
       [](auto& p) { p.SetFloat("ClickChange", 1.0f); },
       [](auto& p) {
         // 1.0f would round to 1, and its bits read as an int are 1065353216. Neither is 0 or 5,
         // so any conversion shows.
         EXPECT_EQ(p.GetInt("ClickChange"), 0);
         EXPECT_EQ(p.GetInt("ClickChange", 5), 5);
       }},
      {"string holding a number read as int gives the default", [](auto& p) { p.SetString("Time", "37"); },
       [](auto& p) { EXPECT_EQ(p.GetInt("Time"), 0); }},
      {"rewriting with another type replaces the type",
       [](auto& p) {
         p.SetString("Level", "3");
         p.SetInt("Level", 3);
       },
       [](auto& p) {
         EXPECT_EQ(p.GetInt("Level"), 3);
         // The old string "3" must be gone, not kept beside the int under the same key.
         EXPECT_EQ(p.GetString("Level", "gone"), "gone");
         EXPECT_EQ(p.TypeOf("Level"), PrefType::Int);
       }},
      {"last write wins",
       [](auto& p) {
         p.SetInt("Car0", 0);
         p.SetInt("Car0", 1);
       },
       [](auto& p) { EXPECT_EQ(p.GetInt("Car0"), 1); }},
  };
}

// Every case on a fresh store: as written in this run, and as read by the next run.
TEST(PrefsContract, TableOfCasesInThisRunAndAfterReopening) {
  for (const Case& c : ContractCases()) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, since cases share keys such as "Level" and "GameOver" and
    // would otherwise see each other's values.
    ScratchDir dir;
    {
      // The inner block destroys the first store before the second is opened, so the later check
      // reads what reached the disk. No Flush is called: writing and closing must be enough.
      auto store = OpenSqlitePreferenceStore(dir.str());
      // A nullptr in the table makes an empty std::function, and calling that would throw
      // std::bad_function_call.
      if (c.write) c.write(*store);
      c.check(*store);
    }
    PrefsOpenResult result;
    auto reopened = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Opened);
    c.check(*reopened);
  }
}

TEST(PrefsContract, InMemoryStoreFollowsTheSameContract) {
  for (const Case& c : ContractCases()) {
    SCOPED_TRACE(c.name);
    auto store = MakeInMemoryPreferenceStore();
    if (c.write) c.write(*store);
    c.check(*store);
  }
}

TEST(PrefsEntries, SortedByKeyAndFormattedForPrinting) {
  // The keys go in as Earning, MusicChange, GameOver, ClickChange, so the expected order can come
  // only from sorting, not from insertion.
  auto store = MakeInMemoryPreferenceStore();
  store->SetInt("Earning", 2150);
  store->SetFloat("MusicChange", 0.5f);
  store->SetString("GameOver", "Say \"hi\" \\ bye");
  store->SetFloat("ClickChange", 1.0f);
  std::vector<std::string> lines;
  for (auto& e : store->Entries()) lines.push_back(e.Describe());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "ClickChange (float) = 1",
                       "Earning (int) = 2150",
                       "GameOver (string) = \"Say \\\"hi\\\" \\\\ bye\"",
                       "MusicChange (float) = 0.5",
                   }));
}

TEST(PrefsGlobal, PrefsIsUsableBeforeAnyStoreIsOpenedAndFollowsTheInstalledOne) {
  // Prefs() reaches one store shared by the whole process, so the test first installs a store of
  // its own choosing.
  UseInMemoryPreferenceStore();
  Prefs().SetInt("Level", 4);
  EXPECT_EQ(Prefs().GetInt("Level"), 4);

  ScratchDir dir;
  {
    auto seed = OpenSqlitePreferenceStore(dir.str());
    // 9 differs from the 4 held in memory, so the later read tells which store Prefs() is using.
    // The block closes this store before the same directory is opened again.
    seed->SetInt("Level", 9);
  }
  EXPECT_EQ(OpenPreferenceStore(dir.str()), PrefsOpenResult::Opened);
  EXPECT_EQ(Prefs().GetInt("Level"), 9);
  Prefs().Flush();
  // Replaces the file store before `dir` goes out of scope. Level then reads 0, neither 4 nor 9,
  // so the new store starts empty.
  UseInMemoryPreferenceStore();
  EXPECT_EQ(Prefs().GetInt("Level"), 0);
}

// "k0", "k1", ...
std::string NumberedKey(int i) {
  std::string key = "k";
  return key += std::to_string(i);
}

TEST(PrefsFlush, FlushedValuesAreInTheDatabaseFileItself) {
  ScratchDir dir;
  auto store = OpenSqlitePreferenceStore(dir.str());
  for (int i = 0; i < 50; ++i) store->SetInt(NumberedKey(i), i);
  store->Flush();
  // After a full checkpoint the journal holds nothing the main file lacks: a copy of the main
  // file alone has every value.
  std::filesystem::create_directories(dir.path() / "copy");
  // `store` is still open here, so it is Flush, not the work done on closing, that must have moved
  // the values into the main file.
  std::filesystem::copy_file(dir.file("prefs.sqlite"), dir.path() / "copy" / "prefs.sqlite");
  auto copy = OpenSqlitePreferenceStore((dir.path() / "copy").string());
  // The default -1 is outside 0..49. With a default of 0, a lost "k0" would go unnoticed.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(copy->GetInt(NumberedKey(i), -1), i);
}

// A power cut right after the first start must not leave a file that is ours but has no table:
// the new store is in the file itself, not only in its journal.
TEST(PrefsFlush, ANewStoreIsInItsFileBeforeTheFirstValue) {
  ScratchDir dir;
  auto store = OpenSqlitePreferenceStore(dir.str());
  // Read the file without its journal, as a disk that lost the journal would.
  ScratchDir copy;
  // SQLite looks for a journal beside the database under a matching name, so a copy alone in
  // another directory is read without one.
  std::filesystem::copy_file(dir.file("prefs.sqlite"), copy.file("prefs.sqlite"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.file("prefs.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &s, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // count(*) yields a row even when nothing matches, so SQLITE_ROW above proves only that the
  // query ran. The value 1 proves that the table exists.
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  // The statement must go first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace
}  // namespace ml
