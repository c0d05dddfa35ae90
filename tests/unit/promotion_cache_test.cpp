// The promotion descriptor and its cache, against a loopback server: the first run online, later
// runs from the cache, the version rule, a list that shrinks or grows, failed downloads, hostile
// answers, and a second handler in the same run.
#include <gtest/gtest.h>

#include <filesystem>

#include "promotion_test_support.h"

namespace ml::promotest {
namespace {

using testing::LogSince;
using testing::ScratchDir;

// The name under which the handler keeps its descriptor in the data directory. Tests plant a cache
// by writing this file and read it back to see what the handler stored.
constexpr const char* kSelfDescriptor = "Brindle_SelfCrossPromo.json";

// A self-promotion handler on an object of its own, with its icon image and play button.
SelfCrossPromotionHandler* MakeSelf(const std::string& url) {
  GameObject* root = CreateGameObject("SelfPromo");
  auto* handler = root->AddComponent<SelfCrossPromotionHandler>();
  // The address and the widgets are set after AddComponent returns, so a caller must settle the
  // run only after this function has finished.
  handler->configFileUrl = url;
  handler->logOn = true;
  handler->PlayBtn = CreateGameObject("PlayBtn", root)->AddComponent<Button>();
  handler->PromoImage = CreateGameObject("PromoImage", &handler->PlayBtn->gameObject())->AddComponent<Image>();
  return handler;
}

// Matches a whole log line, not a part of one.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// googletest builds a new fixture for each test, so the directory starts empty and the request
// counts start at zero. Tests that loop over cases share one server between them but make a new
// ScratchDir for each case.
struct CacheTest : ::testing::Test {
  ScratchDir data;
  PromoServer server;
  std::string File(const std::string& name) const { return data.file(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(data.file(name)); }
  // Three apps with icons /i0.png../i2.png under `version`.
  std::string ThreeApps(int version) {
    // The descriptor holds full icon addresses on this server, so its text is known only at run
    // time. Two calls with different versions differ in nothing but the version.
    return IconDescriptor(version,
                          {{"Rally", "/i0.png", "com.example.rally"},
                           {"Ferry", "/i1.png", "com.example.ferry"},
                           {"Trucks", "/i2.png", "com.example.trucks"}},
                          server);
  }
  // The default colour must match the one PngBytes uses by default, because the first test
  // compares the stored icons with PngBytes(8, 8). Other tests pass another colour to tell new
  // icons from old ones.
  void ServeIcons(int count, SDL_Color colour = {200, 80, 40, 255}) {
    for (int i = 0; i < count; ++i) server.Put("/i" + std::to_string(i) + ".png", PngBytes(8, 8, colour));
  }
};

TEST_F(CacheTest, FirstRunOnlineKeepsEverythingAndALaterRunOfflineShowsTheCache) {
  const std::string served = ThreeApps(1);
  server.Put("/self.json", served);
  ServeIcons(3);
  {
    // Ending this block ends the first run. The AppRun further down uses the same directory, so
    // only the files carry over.
    AppRun run(data.str());
    LogSince log;
    SelfCrossPromotionHandler* h = MakeSelf(server.Url("/self.json"));
    run.Settle();
    EXPECT_EQ(log.at(LogLevel::Info), (std::vector<std::string>{"SelfCrossPromo: data path: " + File(kSelfDescriptor),
                                                                "SelfCrossPromo: Descriptor downloaded",
                                                                "SelfCrossPromo: First time file load"}));
    EXPECT_TRUE(log.at(LogLevel::Error).empty());
    EXPECT_EQ(ReadFile(File(kSelfDescriptor)), served);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ReadFile(File("SelfCrossPromo_" + std::to_string(i) + ".png")), PngBytes(8, 8));
    // An ASSERT, since the lines below dereference the descriptor.
    ASSERT_TRUE(h->_currentDesc);
    EXPECT_EQ(h->_currentDesc->AppsCount, 3);
    ASSERT_NE(h->PromoImage->sprite, nullptr) << "the panel is filled";
    // The shown app is picked at random, so the id is compared with the entry at the picked index.
    // The check holds whichever of the three apps was chosen.
    EXPECT_EQ(h->id, h->_currentDesc->Items[h->randomNumberofApps].Id);
    EXPECT_EQ(server.Count("/self.json"), 1);
    EXPECT_EQ(server.Count("/i1.png"), 1);
  }
  std::string offline;  // an address where nothing answers any more
  {
    PromoServer gone;
    offline = gone.Url("/self.json");
  }
  AppRun run(data.str());
  LogSince log;
  SelfCrossPromotionHandler* h = MakeSelf(offline);
  run.Settle();
  EXPECT_NE(h->PromoImage->sprite, nullptr) << "filled from the cache";
  ASSERT_EQ(log.at(LogLevel::Error).size(), 1u);
  // rfind with position 0 tests for a prefix. The rest of the message describes the connection
  // failure and is left open.
  EXPECT_EQ(log.at(LogLevel::Error)[0].rfind("SelfCrossPromo: WWW error: ", 0), 0u) << log.at(LogLevel::Error)[0];
  EXPECT_EQ(ReadFile(File(kSelfDescriptor)), served) << "the cache stays as it was";
}

TEST_F(CacheTest, FirstRunWithoutNetworkWritesNothingAndTriesAgainNextRun) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    AppRun run(data.str());
    LogSince log;
    MakeSelf(server.Url("/self.json"));  // answers 404
    run.Settle();
    EXPECT_EQ(log.at(LogLevel::Error), (std::vector<std::string>{"SelfCrossPromo: WWW error: HTTP 404 Not Found"}));
    // A leftover file would matter: a descriptor that cannot be parsed stops later runs from
    // asking the server at all, as the unreadable cache test below shows.
    EXPECT_FALSE(Exists(kSelfDescriptor));
  }
  EXPECT_EQ(server.Count("/self.json"), 2) << "once per run, no retry within a run";
}

// A cache of version 3 meets a download: only a higher version replaces it.
TEST_F(CacheTest, OnlyAStrictlyHigherVersionReplacesTheCache) {
  struct Case {
    // The text goes into the JSON as it stands, so "4" is a number and "\"4\"" a string. nullptr
    // leaves the member out.
    const char* cached;  // the "Version" member of each side, as JSON
    const char* served;
    bool replaced;
  };
  // A string holding a whole number counts as that number: "4" beats 3, and a cached "-1" loses to
  // 0. "7.5" and "x" do not beat 3, although 7.5 is larger as a number. With no version on either
  // side neither is higher, so the cache stays.
  const std::vector<Case> cases = {
      {"3", "3", false},       {"3", "2", false},     {"3", "4", true},      {"3", "\"4\"", true},
      {"3", "\"7.5\"", false}, {"3", "\"x\"", false}, {"\"-1\"", "0", true}, {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    auto text = [&](const char* version, const char* title) {
      std::string v = version ? std::string("\"Version\": ") + version + ", " : "";
      return "{" + v + "\"AppsList-Android\": [{\"AppTitle\": \"" + title + "\", \"IconUrl\": \"" +
             server.Url("/i0.png") + "\", \"Id\": \"com.example.a\"}]}";
    };
    const std::string cached = text(c.cached, "Old"), served = text(c.served, "New");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // run starts.
    std::ofstream(dir.file(kSelfDescriptor), std::ios::binary) << cached;
    // The icon has to be there already. A missing icon is fetched even when the version is not
    // new, which would spoil the expected count of 0 for the cases that keep the cache.
    std::ofstream(dir.file("SelfCrossPromo_0.png"), std::ios::binary) << PngBytes(4, 4);
    server.Put("/self.json", served);
    ServeIcons(1, {10, 200, 10, 255});
    // The server outlives each case and its counts add up, so the check below uses the difference.
    const int iconsBefore = server.Count("/i0.png");

    AppRun run(dir.str());
    LogSince log;
    SelfCrossPromotionHandler* h = MakeSelf(server.Url("/self.json"));
    run.Settle();
    const std::string what = std::string(c.cached ? c.cached : "none") + " -> " + (c.served ? c.served : "none");
    EXPECT_EQ(ReadFile(dir.file(kSelfDescriptor)), c.replaced ? served : cached) << what;
    // The file check above covers the disk; this one covers the descriptor in memory. The titles
    // "Old" and "New" tell the two sides apart.
    EXPECT_EQ(h->_currentDesc->Items[0].AppTitle, c.replaced ? "New" : "Old") << what;
    EXPECT_EQ(server.Count("/i0.png") - iconsBefore, c.replaced ? 1 : 0)
        << "a new version fetches every icon: " << what;
    EXPECT_EQ(Has(log.at(LogLevel::Info), "SelfCrossPromo: Downloaded version is not new."), !c.replaced) << what;
  }
}

TEST_F(CacheTest, AShrinkingListDropsTheFilesOfTheLostAppsAndFetchesTheRestAgain) {
  std::vector<IconApp> five;
  for (int i = 0; i < 5; ++i)
    five.push_back({"App" + std::to_string(i), "/i" + std::to_string(i) + ".png", "com.a" + std::to_string(i)});
  // Plants a cache of version 1 with five apps and five 4x4 icons. The server offers version 2
  // with the first three apps only.
  std::ofstream(File(kSelfDescriptor), std::ios::binary) << IconDescriptor(1, five, server);
  for (int i = 0; i < 5; ++i)
    std::ofstream(File("SelfCrossPromo_" + std::to_string(i) + ".png"), std::ios::binary) << PngBytes(4, 4);
  server.Put("/self.json", IconDescriptor(2, {five[0], five[1], five[2]}, server));
  // The served icons are blue and 8x8, so an old 4x4 file left in place cannot pass for a new one.
  // All five are on offer although three are listed, so only the list limits what is fetched.
  ServeIcons(5, {0, 0, 255, 255});

  AppRun run(data.str());
  MakeSelf(server.Url("/self.json"));
  run.Settle();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadFile(File("SelfCrossPromo_" + std::to_string(i) + ".png")), PngBytes(8, 8, {0, 0, 255, 255})) << i;
    EXPECT_EQ(server.Count("/i" + std::to_string(i) + ".png"), 1) << i;
  }
  // Icon files are numbered by position in the list. With three apps left, the valid numbers are 0
  // to 2, and files 3 and 4 belong to no app.
  EXPECT_FALSE(Exists("SelfCrossPromo_3.png"));
  EXPECT_FALSE(Exists("SelfCrossPromo_4.png"));
  EXPECT_EQ(server.Count("/i3.png") + server.Count("/i4.png"), 0);
}

TEST_F(CacheTest, AGrowingListDeletesNothingAndFetchesEveryFile) {
  // The cache has one app and its icon; version 2 lists three, the first of them unchanged.
  std::ofstream(File(kSelfDescriptor), std::ios::binary)
      << IconDescriptor(1, {{"Rally", "/i0.png", "com.example.rally"}}, server);
  std::ofstream(File("SelfCrossPromo_0.png"), std::ios::binary) << PngBytes(4, 4);
  server.Put("/self.json", ThreeApps(2));
  ServeIcons(3);
  AppRun run(data.str());
  MakeSelf(server.Url("/self.json"));
  run.Settle();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(server.Count("/i" + std::to_string(i) + ".png"), 1) << i;
  // Rally was cached as a 4x4 icon. The new version replaces it even though the app and its
  // address are the same.
  EXPECT_EQ(ReadFile(File("SelfCrossPromo_0.png")), PngBytes(8, 8));
}

TEST_F(CacheTest, AnIconThatFailsIsLoggedSkippedAndFetchedAgainAtTheNextRefresh) {
  server.Put("/self.json", ThreeApps(1));
  // /i1.png is left out on purpose, so the server answers 404 for the middle icon while those on
  // either side succeed.
  server.Put("/i0.png", PngBytes(8, 8));
  server.Put("/i2.png", PngBytes(8, 8));
  {
    AppRun run(data.str());
    LogSince log;
    MakeSelf(server.Url("/self.json"));
    run.Settle();
    // One failed icon gives two lines, first the download's own error and then the handler's.
    EXPECT_EQ(log.at(LogLevel::Error), (std::vector<std::string>{"SelfCrossPromo: WWW error: HTTP 404 Not Found",
                                                                 "SelfCrossPromo: Failded to load image"}));
    EXPECT_TRUE(Exists("SelfCrossPromo_2.png")) << "the next icon is still fetched";
    EXPECT_FALSE(Exists("SelfCrossPromo_1.png"));
  }
  // The served descriptor is still version 1, so the second run does not replace the cache. It
  // only fills the gap: /i1.png is asked for a second time, the others are not.
  server.Put("/i1.png", PngBytes(8, 8));
  AppRun run(data.str());
  MakeSelf(server.Url("/self.json"));
  run.Settle();
  EXPECT_TRUE(Exists("SelfCrossPromo_1.png"));
  EXPECT_EQ(server.Count("/i1.png"), 2);
  EXPECT_EQ(server.Count("/i0.png"), 1) << "icons in the cache are not fetched again";
}

TEST_F(CacheTest, ASecondHandlerInTheSameRunReadsTheCacheAndDownloadsNothing) {
  server.Put("/self.json", ThreeApps(1));
  ServeIcons(3);
  AppRun run(data.str());
  SelfCrossPromotionHandler* first = MakeSelf(server.Url("/self.json"));
  run.Settle();
  Destroy(&first->gameObject());
  run.Frames(1);
  // Taken after the first handler has settled and been destroyed, so any request beyond this
  // number comes from the second one.
  const int requests = server.Total();
  SelfCrossPromotionHandler* second = MakeSelf(server.Url("/self.json"));
  run.Settle();
  EXPECT_EQ(server.Total(), requests);
  EXPECT_NE(second->PromoImage->sprite, nullptr);
  // Another handler kind has its own once-per-run check.
  auto* native = CreateGameObject("Native")->AddComponent<NativeAdsHandler>();
  native->configFileUrl = server.Url("/native.json");
  run.Settle();
  // No /native.json was put on the server, but a request counts whatever the answer, just as the
  // 404 test above counts its two.
  EXPECT_EQ(server.Count("/native.json"), 1);
}

TEST_F(CacheTest, TheStoredDescriptorIsTheServedTextByteForByte) {
  const std::string served =
      "{ \"AppsList-Android\" : [ {\"AppTitle\":\"Fähre \\u00e9 \\\"Nord\\\"\",\r\n"
      "  \"IconUrl\": \"" +
      server.Url("/i0.png") +
      "\", \"Id\": \"com.example.f\", \"Extra\": [1, 2.50, null]} ],\n\t\"Version\":\"9\" }\n\n";
  server.Put("/self.json", served);
  ServeIcons(1);
  AppRun run(data.str());
  SelfCrossPromotionHandler* h = MakeSelf(server.Url("/self.json"));
  run.Settle();
  EXPECT_EQ(ReadFile(File(kSelfDescriptor)), served);
  ASSERT_TRUE(h->_currentDesc);
  EXPECT_EQ(h->_currentDesc->Version, 9);
  EXPECT_EQ(h->_currentDesc->Items[0].AppTitle, "Fähre é \"Nord\"");
}

TEST_F(CacheTest, HostileOrBrokenDescriptorsChangeNothing) {
  struct Case {
    const char* what;
    // Run just before the case's handler is made. Each call sets a new answer for /self.json,
    // because the cases share one server.
    std::function<void()> serve;
    // The exact error lines in order, so an extra or a missing line fails the case.
    std::vector<std::string> errors;
  };
  const std::vector<std::string> parse = {"SelfCrossPromo: Json parse error",
                                          "SelfCrossPromo: Error parsing downloaded descriptor file"};
  // 100000 opening and 100000 closing brackets come to about 200 KB, below the 256 KiB (262144
  // byte) limit. The text therefore gets past the size check, and the parser has to cope with the
  // depth itself.
  std::string deep = "{\"AppsList-Android\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  const std::vector<Case> cases = {
      {"not json", [&] { server.Put("/self.json", "<html>Service Unavailable</html>"); }, parse},
      {"an array", [&] { server.Put("/self.json", "[{\"Version\": 2}]"); }, parse},
      {"a list that is not an array", [&] { server.Put("/self.json", "{\"AppsList-Android\": {\"Id\": \"x\"}}"); },
       parse},
      {"truncated", [&] { server.Put("/self.json", ThreeApps(2).substr(0, 40)); }, parse},
      {"endless",
       [&] { server.PutEndless("/self.json"); },
       {"SelfCrossPromo: WWW error: the download is larger than 256 KiB"}},
      {"server error",
       [&] { server.Put("/self.json", ThreeApps(2), 500); },
       {"SelfCrossPromo: WWW error: HTTP 500 Internal Server Error"}},
      // One app that is not an object: it reads as no strings, so its icon has no address.
      {"100 000 nested arrays",
       [&] { server.Put("/self.json", deep); },
       {"SelfCrossPromo: WWW error: not an http or https address: ", "SelfCrossPromo: Failded to load image"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    c.serve();
    AppRun run(dir.str());
    LogSince log;
    SelfCrossPromotionHandler* h = MakeSelf(server.Url("/self.json"));
    run.Settle();
    EXPECT_EQ(log.at(LogLevel::Error), c.errors) << c.what;
    // Selects the cases where no descriptor was accepted: a failed download logs one line, a
    // failed parse the two in `parse`. The nested arrays case logs two other lines, since its list
    // is accepted and only the icon fails, so it is left out. A new case with a different set of
    // errors needs this condition looked at again.
    if (c.errors.size() == 1 || c.errors == parse) {
      EXPECT_FALSE(std::filesystem::exists(dir.file(kSelfDescriptor))) << c.what;
      EXPECT_FALSE(h->_currentDesc) << c.what;
    }
  }
}

TEST_F(CacheTest, AnUnreadableCacheFileIsReportedEveryRunAndNeverChecked) {
  // Valid JSON up to the point where it breaks off, so the file exists but cannot be parsed.
  std::ofstream(File(kSelfDescriptor), std::ios::binary) << "{\"Version\": 1, \"AppsList-Android\": [";
  server.Put("/self.json", ThreeApps(5));
  AppRun run(data.str());
  LogSince log;
  SelfCrossPromotionHandler* h = MakeSelf(server.Url("/self.json"));
  run.Settle();
  EXPECT_EQ(log.at(LogLevel::Error),
            (std::vector<std::string>{"SelfCrossPromo: Json parse error", "SelfCrossPromo: desciptor is NULL"}));
  // The server has a good version 5, yet it is never asked: a cache that fails to parse ends the
  // handler's work before the download.
  EXPECT_EQ(server.Count("/self.json"), 0);
  EXPECT_FALSE(h->_currentDesc);
}

TEST_F(CacheTest, TheFullScreenHandlerKeepsItsProgressLinesToItself) {
  server.Put("/full.json", ThreeApps(1));
  ServeIcons(3);
  AppRun run(data.str());
  LogSince log;
  auto* h = CreateGameObject("Full")->AddComponent<FullscreenCrossPromotionHandler>();
  h->configFileUrl = server.Url("/full.json");
  h->logOn = true;
  run.Settle();
  // logOn is set, yet the data path is the only Info line. The "Descriptor downloaded" and "First
  // time file load" lines that the self-promotion handler writes in the same situation must not
  // appear.
  EXPECT_EQ(log.at(LogLevel::Info),
            (std::vector<std::string>{"SelfCrossPromo: data path: " + File("FullscreenCrossPromo.json")}));
  EXPECT_TRUE(Exists("FullscreenCrossPromotion0.png")) << "no separator in its icon names";
  EXPECT_TRUE(Exists("FullscreenCrossPromotion2.png"));
}

TEST(PromoDescriptorParse, TheJsonTestFilesAreReadOrRefusedWithoutHarm) {
  const std::filesystem::path dir = std::filesystem::path(MUDLARK_SOURCE_DIR) / "../shared/testdata/json-parsing";
  // The test files lie outside the source directory, so a checkout without them skips the test
  // instead of failing it.
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "no JSON test files at " << dir << " (../shared/testdata/json-parsing)";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    ++files;
    const std::string text = ReadFile(entry.path().string());
    // A new log window for each file, so the error checks below see only what this file caused.
    LogSince log;
    auto desc = MoreAppsHandler::parseResponse(text);
    // Parsed a second time on its own, to tell valid JSON from a usable descriptor. A "y_" file
    // must parse but may still be refused as a descriptor, for example when its top level is an
    // array, so nothing is asked of `desc` there.
    const bool parsed = ParseJson(text).has_value();
    if (name.rfind("y_", 0) == 0) {
      EXPECT_TRUE(parsed) << name;
    }
    // Invalid JSON must be refused by both calls and leave exactly one error line. Files with
    // neither prefix may go either way and meet only the two general checks below.
    if (name.rfind("n_", 0) == 0) {
      EXPECT_FALSE(parsed) << name;
      EXPECT_FALSE(desc) << name;
      EXPECT_EQ(log.at(LogLevel::Error), (std::vector<std::string>{"MoreAppsPage: Json parse error"})) << name;
    }
    if (desc) {
      EXPECT_EQ(desc->AppsCount, static_cast<int>(desc->Items.size())) << name;
    }
    // Ties the result to the log in both directions: a refused text is reported, and an accepted
    // one logs no parse error.
    EXPECT_EQ(!desc, Has(log.at(LogLevel::Error), "MoreAppsPage: Json parse error")) << name;
  }
  // Without this, an empty or partly filled directory would pass with hardly anything checked.
  EXPECT_GT(files, 200);
}

}  // namespace
}  // namespace ml::promotest
