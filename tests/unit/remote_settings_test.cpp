// Remote settings: typed reads with the caller's default, documents refused for their shape or
// size, the cached copy of the last good one, a file source, and fetches from a loopback server,
// slow ones included, that never hold the game loop up.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/files/files_setup.h"
#include "engine/remote/remote_document.h"
#include "engine/remote/remote_settings_engine.h"
#include "engine/scene/runtime.h"
#include "engine/web/web_engine.h"
#include "loopback_server.h"
#include "platform/remote_settings.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using RemoteSettings::Origin;

class Remote : public ::testing::Test {
 protected:
  // The settings are global to the process, so they are reset before and after each test. The data
  // path points at the scratch folder before anything can read or write a cached copy.
  void SetUp() override {
    ResetRemoteSettings();
    SetPersistentDataPath(data.str());
  }
  // The web side is shut down here, while the scratch folder still exists; data is destroyed after
  // TearDown.
  void TearDown() override {
    ResetRemoteSettings();
    ShutdownWeb();
  }
  // Hands over a text as if it had just been fetched. An accepted document is also written to the
  // cache file, which later tests rely on to set up a previous run's copy.
  bool Apply(const std::string& text) { return ApplyRemoteSettings(text, Origin::Fetched, "test", true); }
  std::string CachePath() const { return data.file(kRemoteSettingsCacheFile); }
  static std::size_t Warnings(const testing::LogSince& since) { return since.at(LogLevel::Warning).size(); }

  testing::ScratchDir data;
};

// A value of the wrong type gives the caller's default and is not converted: 3000000000 does not
// fit an int, 0.5 is not whole, and "7" stays a string. A key whose value is null still counts as
// present.
TEST_F(Remote, ReadsGiveTheValueOfTheirTypeOrTheDefault) {
  ASSERT_TRUE(Apply(R"({"AdsAmount": 1, "AdsSequence": "3,3,3,3", "Big": 3000000000, "Half": 0.5,
                       "Flag": true, "List": [1], "Nothing": null, "Text7": "7"})"));
  EXPECT_EQ(RemoteSettings::origin(), Origin::Fetched);
  EXPECT_EQ(RemoteSettings::GetInt("AdsAmount", 9), 1);
  EXPECT_EQ(RemoteSettings::GetString("AdsSequence", "x"), "3,3,3,3");
  EXPECT_EQ(RemoteSettings::GetInt("Missing", 9), 9);
  EXPECT_TRUE(RemoteSettings::HasKey("Nothing"));
  // The reads from here on give seven warnings: six keys read twice with GetInt warn once each,
  // and GetString on the number adds one.
  testing::LogSince since;
  for (const char* key : {"Big", "Half", "Flag", "List", "Nothing", "Text7"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(RemoteSettings::GetInt(key, 9), 9);
    EXPECT_EQ(RemoteSettings::GetInt(key, 9), 9) << "read twice";
  }
  EXPECT_EQ(RemoteSettings::GetString("AdsAmount", "d"), "d");
  EXPECT_EQ(Warnings(since), 7u) << "one warning per key";
}

TEST_F(Remote, BadDocumentsChangeNothing) {
  ASSERT_TRUE(Apply(R"({"AdsAmount": 1})"));
  // The limit is 64 levels. The 65 arrays would be refused for not being an object anyway, so
  // deepObject is the case that tests depth: its object plus 64 arrays make 65. The accepted text
  // at the end has 63 arrays and so exactly 64.
  std::string deep = std::string(65, '[') + std::string(65, ']');
  std::string deepObject = R"({"a":)" + std::string(64, '[') + std::string(64, ']') + "}";
  // The digits alone fill the size limit, so the key and punctuation around them push the document
  // just over it.
  std::string huge = R"({"AdsSequence": ")" + std::string(remote::kMaxDocumentBytes, '1') + "\"}";
  const std::string cases[] = {"", "not json", "[1, 2]", "\"text\"", "42", R"({"AdsAmount": )", deep, deepObject, huge};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    testing::LogSince since;
    EXPECT_FALSE(Apply(text));
    EXPECT_EQ(Warnings(since), 1u);
    EXPECT_EQ(RemoteSettings::GetInt("AdsAmount"), 1) << "the good copy stays";
  }
  EXPECT_TRUE(Apply(R"({"a": )" + std::string(63, '[') + std::string(63, ']') + "}")) << "64 levels are fine";
}

// In the first text the object is the one real level, and the escaped quote must not end the
// string early. In the second the object and two arrays reach level 3, past the limit of 2, before
// the string of closing brackets begins.
TEST_F(Remote, BracketsInsideStringsAreNotNesting) {
  EXPECT_FALSE(remote::NestsDeeperThan(R"({"a": "[[[[[[[[[[", "b": "\"[[[["})", 2));
  EXPECT_TRUE(remote::NestsDeeperThan(R"({"a": [[ "]]]" ]]})", 2));
}

TEST_F(Remote, EveryCaseOfTheJsonSuiteIsAnsweredWithoutACrash) {
  const std::filesystem::path suite = std::filesystem::path(MUDLARK_TEST_DIR) / "../../shared/testdata/json-parsing";
  if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no JSON test data at " << suite;
  // Counted so that a folder without any JSON file fails the test instead of passing with nothing
  // checked. A missing folder skips it.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto doc = remote::ParseDocument(text, why);
    // The first character after JSON whitespace tells whether a valid text is an object. Files
    // named neither n_ nor y_ are parsed with no expected answer, just to see that the parser
    // copes.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const bool object = first != std::string::npos && text[first] == '{';
    // Valid JSON is taken exactly when it is an object; anything else is refused, never half read.
    if (name.rfind("n_", 0) == 0) {
      EXPECT_FALSE(doc) << name << " is not JSON";
    } else if (name.rfind("y_", 0) == 0) {
      EXPECT_EQ(doc.has_value(), object) << name << ": " << why;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(Remote, TheLastGoodDocumentIsCachedAndUsedAtTheNextStart) {
  ASSERT_TRUE(Apply(R"({"AdsAmount": 3})"));
  ASSERT_TRUE(std::filesystem::exists(CachePath()));
  EXPECT_FALSE(Apply("{broken"));
  // Resetting clears the state in memory but not the file, which is how these tests play a
  // restart. The refused text before it must not have overwritten the good copy.
  ResetRemoteSettings();
  StartRemoteSettings("");  // next run, nothing to fetch
  EXPECT_EQ(RemoteSettings::origin(), Origin::Cache);
  EXPECT_EQ(RemoteSettings::GetInt("AdsAmount"), 3);

  // A damaged cache file is treated like a bad document: one warning, and the callers' defaults
  // apply.
  std::ofstream(CachePath()) << "{ half a file";
  ResetRemoteSettings();
  testing::LogSince since;
  StartRemoteSettings("");
  EXPECT_EQ(RemoteSettings::origin(), Origin::Defaults);
  EXPECT_EQ(Warnings(since), 1u);
}

// No Runtime is made and no frame runs, so a file source has to be applied inside
// StartRemoteSettings itself. Its document is cached as a fetched one is.
TEST_F(Remote, AFileSourceIsReadAtOnce) {
  const std::string file = data.file("settings.json");
  std::ofstream(file) << R"({"AdsSequence": "1,1,1,1"})";
  StartRemoteSettings(file);
  EXPECT_EQ(RemoteSettings::origin(), Origin::Fetched);
  EXPECT_EQ(RemoteSettings::GetString("AdsSequence"), "1,1,1,1");

  // The file is now too big, so the second start falls back to the copy that the first one cached.
  std::ofstream(file) << std::string(remote::kMaxDocumentBytes + 10, ' ');
  ResetRemoteSettings();
  testing::LogSince since;
  StartRemoteSettings(file);
  EXPECT_EQ(RemoteSettings::origin(), Origin::Cache) << "the good copy read before stays";
  EXPECT_EQ(Warnings(since), 1u);
}

class Server : public testing::HttpOnLoopback {
 public:
  // Each path stands for one outcome: a good document, an answer after 800 ms, and a well-formed
  // document that is too large.
  Server()
      : HttpOnLoopback([](httplib::Server& server) {
          server.Get("/settings.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"AdsAmount": 5})", "application/json");
          });
          server.Get("/slow.json", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content(R"({"AdsAmount": 6})", "application/json");
          });
          server.Get("/huge.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"AdsSequence": ")" + std::string(100000, '0') + "\"}", "application/json");
          });
        }) {}
};

// Frames until the fetch is over (at most 5 s of wall time); how many frames ran meanwhile.
int FramesWhileFetching(Runtime& rt) {
  // Returns 0 if no fetch is pending. It also returns when the 5 s run out, so a caller that needs
  // the fetch to be over has to check that itself.
  int frames = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (RemoteSettingsFetchPending() && std::chrono::steady_clock::now() < until) {
    rt.Frame(0.02);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames;
}

TEST_F(Remote, AFetchedDocumentTakesOverWhenItArrives) {
  Server server;
  Runtime rt;
  ASSERT_TRUE(Apply(R"({"AdsAmount": 1})"));  // last run's copy
  ResetRemoteSettings();
  StartRemoteSettings(server.url("/settings.json"));
  // No frame has run since the start, so the value must still be the cached 1; the fetched 5 is
  // read after the frames below.
  EXPECT_EQ(RemoteSettings::GetInt("AdsAmount"), 1) << "the cached copy while the fetch runs";
  FramesWhileFetching(rt);
  EXPECT_EQ(RemoteSettings::origin(), Origin::Fetched);
  EXPECT_EQ(RemoteSettings::GetInt("AdsAmount"), 5);
  ResetRemoteSettings();
  StartRemoteSettings("");
  EXPECT_EQ(RemoteSettings::GetInt("AdsAmount"), 5) << "and is the next run's cached copy";
}

TEST_F(Remote, ASlowOrOversizedServerLeavesTheCachedCopyAndNeverStallsTheGame) {
  Server server;
  Runtime rt;
  ASSERT_TRUE(Apply(R"({"AdsAmount": 1})"));
  RemoteSettingsLimits limits;
  // The slow path needs 0.8 s, so this 0.3 s limit ends the fetch well before its answer comes.
  limits.totalTimeoutSeconds = 0.3;
  for (const char* path : {"/slow.json", "/huge.json"}) {
    SCOPED_TRACE(path);
    ResetRemoteSettings();
    testing::LogSince since;
    StartRemoteSettings(server.url(path), limits);
    // At least one frame ran while the fetch was pending, so StartRemoteSettings returned without
    // waiting for the server.
    EXPECT_GT(FramesWhileFetching(rt), 0) << "frames go on while the fetch waits";
    EXPECT_FALSE(RemoteSettingsFetchPending());
    EXPECT_EQ(RemoteSettings::origin(), Origin::Cache);
    EXPECT_EQ(RemoteSettings::GetInt("AdsAmount"), 1);
    EXPECT_EQ(Warnings(since), 1u);
  }
}

}  // namespace
}  // namespace ml
