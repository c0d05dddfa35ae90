// What the promotion panels show and do: the single-app panels (the game never promotes itself,
// no app or no icon hides them, a damaged icon shows the placeholder), the store page each opens,
// the more-apps list with its static first items, the full-screen window's delayed close, and the
// video panels with their "Yes" / "No" marks, the skip button, the still picture and the close.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/ui/ui_query.h"
#include "platform/time.h"
#include "promotion/static_app_list.h"
#include "promotion_test_support.h"

namespace ml::promotest {
namespace {

using testing::LogSince;
using testing::ScratchDir;

// The id the running game goes by, so a descriptor entry or static app that carries it must be
// left out of what the panels show.
constexpr const char* kOwnId = "com.mudlark.offroad";  // content/app.toml
// Opening a page leaves an Info line in the log, and the tests compare whole lines, so this prefix
// has to match that line exactly, with the encoded id straight after it.
constexpr const char* kStorePage = "Open URL: https://store.mudlark.example/apps/details?id=";

// A null component counts as not shown. activeInHierarchy is used rather than activeSelf, so an
// object whose own flag is on still counts as hidden under an inactive parent.
bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }

template <class Handler>
Handler* MakeSingleAppPanel(const std::string& url) {
  // The handler's address, button and image are set after AddComponent and before the caller runs
  // a frame, so the handler must not need them until its first frame. The root takes the handler's
  // type name.
  GameObject* root = CreateGameObject(Handler::kTypeName);
  auto* h = root->AddComponent<Handler>();
  h->configFileUrl = url;
  h->PlayBtn = CreateGameObject("PlayBtn", root)->AddComponent<Button>();
  h->PromoImage = CreateGameObject("PromoImage", root)->AddComponent<Image>();
  return h;
}

// Members are destroyed in reverse order: the run ends first, then the server stops, and the
// scratch folder goes last, while nothing uses it any more.
struct PanelTest : ::testing::Test {
  ScratchDir data;
  PromoServer server;
  std::unique_ptr<AppRun> run = std::make_unique<AppRun>(data.str());
  void NewRun() {
    // The old run must end before the new one is built. AppRun notes the current data path when it
    // is made and puts it back when destroyed; a plain assignment would build the new run first,
    // and the old run's destructor would then switch the path away from the scratch folder.
    run.reset();
    run = std::make_unique<AppRun>(data.str());
  }
};

// The same descriptor shown by each of the three single-app panels.
template <class Handler>
struct SingleAppPanels : PanelTest {};
using SingleAppHandlers =
    ::testing::Types<SelfCrossPromotionHandler, NativeAdsHandler, FullscreenCrossPromotionHandler>;
// Runs each TYPED_TEST of this suite once per handler type, so a behaviour checked below has to
// hold for the three panels alike. The fixture is a dependent base there, which is why its members
// are reached through this->.
TYPED_TEST_SUITE(SingleAppPanels, SingleAppHandlers);

// The picture is hidden while the button stays, so the own app is a case apart from having no app
// at all, where both are hidden.
TYPED_TEST(SingleAppPanels, TheGameNeverShowsItselfButItsButtonStillOpensItsPage) {
  this->server.Put("/d.json", IconDescriptor(1, {{"Us", "/own.png", kOwnId}}, this->server));
  this->server.Put("/own.png", PngBytes(8, 8));
  auto* h = MakeSingleAppPanel<TypeParam>(this->server.Url("/d.json"));
  this->run->Settle();
  EXPECT_FALSE(Shown(h->PromoImage.get()));
  EXPECT_TRUE(Shown(h->PlayBtn.get()));
  // Started after Settle, so the lines logged while downloading do not count and the click has to
  // account for the single Info line.
  LogSince log;
  // The click is addressed by operation name, built from the handler's type name, so one test body
  // finds the button of whichever panel it runs for.
  const std::string op = std::string(TypeParam::kTypeName) + ".getBtnAction";
  ASSERT_TRUE(ui::Click(op).ok) << op;
  EXPECT_EQ(log.at(LogLevel::Info), (std::vector<std::string>{std::string(kStorePage) + kOwnId}));
}

// The id holds characters that would break a query string: "&" must become %26, "=" %3D and the
// space %20, or the store would read a shorter id and a second parameter.
TYPED_TEST(SingleAppPanels, AnAppIsShownWithItsIconAndItsStoreIdEncoded) {
  this->server.Put("/d.json", IconDescriptor(1, {{"Odd", "/a.png", "com.x&y=z w"}}, this->server));
  this->server.Put("/a.png", PngBytes(16, 8));
  auto* h = MakeSingleAppPanel<TypeParam>(this->server.Url("/d.json"));
  this->run->Settle();
  ASSERT_TRUE(Shown(h->PromoImage.get()));
  ASSERT_NE(h->PromoImage->sprite, nullptr);
  // The 16 x 8 picture is not square, so swapped width and height would be noticed.
  EXPECT_EQ(h->PromoImage->sprite->size(), glm::vec2(16, 8));
  EXPECT_FLOAT_EQ(h->PromoImage->sprite->pixelsPerUnit, 40.0f);
  // The handler keeps the id as the descriptor gave it; the encoding belongs to the address alone.
  EXPECT_EQ(h->id, "com.x&y=z w");
  LogSince log;
  ASSERT_TRUE(ui::Click(std::string(TypeParam::kTypeName) + ".getBtnAction").ok);
  EXPECT_EQ(log.at(LogLevel::Info), (std::vector<std::string>{std::string(kStorePage) + "com.x%26y%3Dz%20w"}));
  // A refill binds the new app's page in place of the old one: one press, one page.
  this->NewRun();
  // The same data folder and the same descriptor version are used again, now with a new runtime
  // and the update checks reset. Two Info lines here would mean the button's action had been bound
  // twice.
  MakeSingleAppPanel<TypeParam>(this->server.Url("/d.json"));
  this->run->Settle();
  LogSince again;
  ASSERT_TRUE(ui::Click(std::string(TypeParam::kTypeName) + ".getBtnAction").ok);
  EXPECT_EQ(again.at(LogLevel::Info).size(), 1u);
}

// Two ways to have nothing to show: a descriptor without apps, and an app whose icon the server
// answers with 404. In both the button goes as well as the picture.
TYPED_TEST(SingleAppPanels, NoAppOrNoCachedIconHidesThePanel) {
  for (const std::string& served : {IconDescriptor(1, {}, this->server),
                                    IconDescriptor(1, {{"Gone", "/missing.png", "com.x.gone"}}, this->server)}) {
    // A new folder per case keeps the files of the first from serving the second. This local run
    // hides the fixture's run; when it ends it sets the data path back to the fixture's folder,
    // and dir, declared before it, outlives it.
    ScratchDir dir;
    AppRun run(dir.str());
    this->server.Put("/d.json", served);
    auto* h = MakeSingleAppPanel<TypeParam>(this->server.Url("/d.json"));
    run.Settle();
    EXPECT_FALSE(Shown(h->PromoImage.get())) << served;
    EXPECT_FALSE(Shown(h->PlayBtn.get())) << served;
  }
}

TYPED_TEST(SingleAppPanels, AnIconThatDoesNotDecodeShowsThePlaceholder) {
  std::string truncated = PngBytes(64, 64);
  truncated.resize(truncated.size() / 2);
  // A PNG has its width at byte 16 and its height at byte 20, each as four bytes with the highest
  // first. 30000 is 0x7530, so the loop writes 00 00 75 30 at both places: a tiny file that claims
  // an enormous picture.
  std::string huge = PngBytes(8, 8);
  for (int at : {16, 20})  // width and height in the header: 30000 x 30000
    for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<char>((30000u >> (24 - 8 * i)) & 0xFF);
  for (const std::string& icon : {truncated, huge, std::string("<html>not found</html>")}) {
    ScratchDir dir;
    AppRun run(dir.str());
    this->server.Put("/d.json", IconDescriptor(1, {{"Bad", "/bad.png", "com.x.bad"}}, this->server));
    this->server.Put("/bad.png", icon);
    auto* h = MakeSingleAppPanel<TypeParam>(this->server.Url("/d.json"));
    // Begun before Settle because the warning is logged while the icon is being loaded. A damaged
    // picture gives one warning and no error.
    LogSince log;
    run.Settle();
    ASSERT_TRUE(Shown(h->PromoImage.get()));
    ASSERT_NE(h->PromoImage->sprite, nullptr);
    EXPECT_EQ(h->PromoImage->sprite->texture->name, "PlaceholderPicture");
    EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u) << "one line about the picture";
    EXPECT_TRUE(log.at(LogLevel::Error).empty());
  }
}

// The delay runs from the close call and is neither cancelled nor restarted by opening again. 30
// frames of 1/60 s make 0.5 s, still open; four more make about 0.567 s, past the 0.55 s delay.
TEST_F(PanelTest, TheFullScreenWindowClosesWhenTheDelayRunsOutEvenIfOpenedAgain) {
  auto* h = CreateGameObject("Full")->AddComponent<FullscreenCrossPromotionHandler>();
  // Nothing is served under this path, so the panel has no app, and OpenPromotion must open the
  // window all the same.
  h->configFileUrl = server.Url("/none.json");
  h->PromoWindow = CreateGameObject("PromoWindow");
  h->PromoWindow->SetActive(false);
  // One frame lets the new component start before its methods are called.
  run->Frames(1);
  h->OpenPromotion();
  EXPECT_TRUE(h->PromoWindow->activeSelf()) << "opens whatever the panel holds";
  h->CloseFullscreenCrosspormotion();
  run->Frames(30);  // 0.5 s
  EXPECT_TRUE(h->PromoWindow->activeSelf());
  h->OpenPromotion();
  run->Frames(4);  // past 0.55 s
  EXPECT_FALSE(h->PromoWindow->activeSelf());
}

// ---- the more-apps list ----

struct MoreApps {
  MoreAppsHandler* handler;
  ScrollListView* list;
  Button* button;
};

// Builds a list whose item template is an inactive "Item" with an "Icon" and a "Name" child. The
// template sits beside Content and not in it, so it is no entry of the list itself.
MoreApps MakeMoreApps(const std::string& url, const std::vector<StaticApp>& statics) {
  GameObject* root = CreateGameObject("MoreApps");
  GameObject* content = CreateGameObject("Content", root);
  GameObject* tmpl = CreateGameObject("Item", root);
  tmpl->AddComponent<Button>();
  CreateGameObject("Icon", tmpl)->AddComponent<Image>();
  CreateGameObject("Name", tmpl)->AddComponent<Text>();
  tmpl->SetActive(false);
  auto* list = root->AddComponent<ScrollListView>();
  list->itemTemplate = tmpl;
  list->content = content->AddComponent<RectTransform>();
  // Must be on the same object as the handler, where the tests look for it with GetComponent. With
  // no static apps the component is left out altogether instead of being added empty.
  if (!statics.empty()) root->AddComponent<StaticAppList>()->androidApps = statics;
  auto* h = root->AddComponent<MoreAppsHandler>();
  h->configFileUrl = url;
  // The button is a root object of its own, so hiding or emptying the list's tree cannot hide it;
  // its visibility is what the handler set on it.
  auto* button = CreateGameObject("MoreAppsButton")->AddComponent<Button>();
  h->_moreAppsBtn = button;
  return {h, list, button};
}

// Gives the item names in the order the components are found. The search starts above the template
// too, so a text whose parent is named exactly "Item" is skipped; list entries must carry another
// name to be counted.
std::vector<std::string> Labels(ScrollListView& list) {
  std::vector<std::string> out;
  for (Text* t : list.gameObject().GetComponentsInChildren<Text>())
    if (t->gameObject().transform().parent()->gameObject().name != "Item") out.push_back(t->text);
  return out;
}

// The middle entry is the game itself, so a list that filters correctly shows two of these three.
// The icons are null, which must not keep an app out.
const std::vector<StaticApp> kStatics = {{nullptr, "Static Rally", "com.example.rally"},
                                         {nullptr, "Ourselves", kOwnId},
                                         {nullptr, "Static Ferry", "com.ex.f"}};

// One frame is too soon for the download, so the static apps fill the list first. The downloaded
// apps then replace them instead of joining them: the count ends at 2, not 4.
TEST_F(PanelTest, MoreAppsShowsTheStaticAppsUntilTheDownloadedListIsReady) {
  server.Put("/more.json", IconDescriptor(1,
                                          {{"Quarry", "/q.png", "com.example.quarry"},
                                           {"Us", "/us.png", kOwnId},
                                           {"Snow", "/s.png", "com.example.snow"}},
                                          server));
  for (const char* p : {"/q.png", "/us.png", "/s.png"}) server.Put(p, PngBytes(8, 8));
  MoreApps m = MakeMoreApps(server.Url("/more.json"), kStatics);
  run->Frames(1);
  EXPECT_EQ(Labels(*m.list), (std::vector<std::string>{"Static Rally", "Static Ferry"})) << "the game is left out";
  EXPECT_TRUE(Shown(m.button));
  run->Settle();
  // Ten frames are about 0.167 s, enough to pass the 0.1 s after which the static list component
  // is removed.
  run->Frames(10);
  EXPECT_EQ(Labels(*m.list), (std::vector<std::string>{"Quarry", "Snow"}));
  EXPECT_EQ(m.list->itemCount(), 2);
  EXPECT_EQ(m.handler->GetComponent<StaticAppList>(), nullptr) << "the static list goes after 0.1 s";
  LogSince log;
  // Both entries answer to this operation name, and the press lands on the first one, so the page
  // opened is Quarry's.
  ASSERT_TRUE(ui::Click("MoreAppsHandler.getBtnAction").ok);
  EXPECT_EQ(log.at(LogLevel::Info), (std::vector<std::string>{std::string(kStorePage) + "com.example.quarry"}));
}

// A list that downloads properly but holds nothing but the game still replaces the static apps,
// which leaves no items. Compare the next test, where failed icons leave the static apps in place.
TEST_F(PanelTest, MoreAppsWhoseOnlyAppIsTheGameEmptiesTheListAndKeepsTheButton) {
  server.Put("/more.json", IconDescriptor(1, {{"Us", "/us.png", kOwnId}}, server));
  server.Put("/us.png", PngBytes(8, 8));
  MoreApps m = MakeMoreApps(server.Url("/more.json"), kStatics);
  run->Settle();
  run->Frames(2);
  EXPECT_EQ(m.list->itemCount(), 0);
  EXPECT_TRUE(Shown(m.button)) << "it keeps the visibility it had";
}

// The descriptor arrives but neither icon is served, so there is no usable app to replace the
// static ones with. Two apps with two error lines each give the four errors.
TEST_F(PanelTest, MoreAppsWhoseIconsAllFailKeepsTheStaticApps) {
  server.Put("/more.json", IconDescriptor(1, {{"A", "/a.png", "com.a"}, {"B", "/b.png", "com.b"}}, server));
  MoreApps m = MakeMoreApps(server.Url("/more.json"), kStatics);
  LogSince log;
  run->Settle();
  EXPECT_EQ(Labels(*m.list), (std::vector<std::string>{"Static Rally", "Static Ferry"}));
  EXPECT_TRUE(Shown(m.button));
  EXPECT_EQ(log.at(LogLevel::Error).size(), 4u) << "a WWW error and a failed image for each";
}

// Neither a descriptor nor static apps: the list gets no item, so nothing turns the button on.
TEST_F(PanelTest, MoreAppsWithNothingToListKeepsItsButtonHidden) {
  MoreApps m = MakeMoreApps(server.Url("/more.json"), {});
  run->Settle();
  EXPECT_FALSE(Shown(m.button)) << "hidden until the list has an item";
}

// ---- the video panels ----

struct VideoRig {
  VideoCrossPromotionHandler* h;
  Button* skip;
  Button* close;
};

// Wires up both players and both pictures by hand. The pictures and buttons start inactive, so a
// later Shown proves that the handler turned them on.
VideoRig MakeVideoRig(const std::string& url) {
  GameObject* root = CreateGameObject("VideoCrossPromotion");
  auto* h = root->AddComponent<VideoCrossPromotionHandler>();
  h->configFileUrl = url;
  h->CrossPromoVideoPlayer = CreateGameObject("CrossPromoVideoPlayer", root)->AddComponent<VideoPlayer>();
  h->CrossPromoVideoPlayer->isLooping = true;
  h->FullScreenPromoPlayer = CreateGameObject("FullScreenPromoPlayer", root)->AddComponent<VideoPlayer>();
  GameObject* small = CreateGameObject("PromoVideoImage", root);
  h->PromoVideoImage = small->AddComponent<RawImage>();
  small->AddComponent<Button>();
  small->SetActive(false);
  GameObject* full = CreateGameObject("FullScreenVideoPromoImage", root);
  h->FullScreenVideoPromoImage = full->AddComponent<RawImage>();
  full->AddComponent<Button>();
  // Skip and Close are children of the full-screen picture, so hiding it hides them both, yet
  // their own active flags keep their values for the next time it is shown.
  auto* skip = CreateGameObject("Skip", full)->AddComponent<Button>();
  auto* close = CreateGameObject("Close", full)->AddComponent<Button>();
  h->FullScreenPromoSkipButton = skip;
  h->FullScreenAdCloseButton = close;
  skip->gameObject().SetActive(false);
  close->gameObject().SetActive(false);
  full->SetActive(false);
  return {h, skip, close};
}

struct VideoTest : PanelTest {
  // Puts a descriptor of apps marked `marks` in the cache, each with its video (and, for "Yes",
  // its still), and serves the same version so that nothing is replaced.
  void CacheApps(const std::vector<const char*>& marks, const std::string& video) {
    // The text is written to the cache and served unchanged. A null mark leaves the IsFullScreen
    // key out, which is a different case from "No".
    std::string text = "{\"Version\": 1, \"AppsList-Android\": [";
    for (std::size_t i = 0; i < marks.size(); ++i) {
      std::string n = std::to_string(i);
      text += std::string(i ? "," : "") + "{\"AppTitle\": \"App" + n + "\", \"VideoURL\": \"" + server.Url("/v.mp4") +
              "\", \"ImageURL\": \"" + server.Url("/still.png") + "\", \"Id\": \"com.v" + n + "\"" +
              (marks[i] ? std::string(", \"IsFullScreen\": \"") + marks[i] + "\"" : "") + "}";
      // The temporary stream closes at the end of the statement, so the file is complete on disk
      // before the handler looks for it. The number in the name is the app's place in the list.
      std::ofstream(data.file("VideoCrossPromo_" + n + ".mp4"), std::ios::binary) << video;
      if (marks[i] && std::string(marks[i]) == "Yes")
        std::ofstream(data.file("ImageCrossPromo_" + n + ".png"), std::ios::binary) << PngBytes(8, 8);
    }
    text += "]}";
    std::ofstream(data.file("VideoCrossPromotion.json"), std::ios::binary) << text;
    server.Put("/video.json", text);
  }
  static int IndexOf(const VideoPlayer& p) {  // from ".../VideoCrossPromo_<i>.mp4"
    // The stem "VideoCrossPromo_3" gives 3. The player must already have an address: without a
    // number in the name stoi throws.
    std::string name = std::filesystem::path(p.url).stem().string();
    return std::stoi(name.substr(name.find('_') + 1));
  }
  // Frames of `step` game seconds (with a moment for the decoder) until `done`, 20 s at most.
  void StepUntil(const std::function<bool()>& done, double step = 1.0 / 60.0) {
    // The limit is wall time because decoding takes real time, while step sets how much game time
    // passes. The condition is tested before the first frame, so no frame runs if it already
    // holds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
      run->rt.Frame(step);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT in a helper leaves just the helper; the calling test is marked failed but
    // goes on to its next line.
    ASSERT_TRUE(done());
  }
};

// The places in the list are 0 Yes, 1 No, 2 unmarked and 3 Yes. The small panel may pick from 1
// and 2, the full-screen one from 0, 2 and 3; the unmarked app serves both.
TEST_F(VideoTest, TheSmallPanelPlaysOnlyUnmarkedOrNoAppsAndTheFullScreenOnlyUnmarkedOrYes) {
  CacheApps({"Yes", "No", nullptr, "Yes"}, Mp4Bytes(data, 4));
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  run->Settle();
  std::set<int> small, full;
  // The picks are random, so they are gathered over many rounds. If they are evenly spread, the
  // chance that 40 rounds miss one of the three full-screen apps is about 3 in 10 million.
  for (int i = 0; i < 40; ++i) {
    // No frame runs before the checks, so updateUI has to make its pick and set the player's
    // address before its first wait.
    v.h->StartCoroutine(v.h->updateUI(false));
    small.insert(v.h->randomNumberofApps);
    EXPECT_EQ(v.h->id, "com.v" + std::to_string(v.h->randomNumberofApps));
    EXPECT_EQ(IndexOf(*v.h->CrossPromoVideoPlayer), v.h->randomNumberofApps);
    v.h->PlayFullScreenPromoVideo();
    const int index = IndexOf(*v.h->FullScreenPromoPlayer);
    full.insert(index);
    // The rounds share one handler, so the still of an earlier Yes app must also be cleared when
    // the unmarked app is picked.
    EXPECT_EQ(v.h->FullScreenTexture != nullptr, index != 2) << "only apps marked Yes have a still";
  }
  EXPECT_EQ(small, (std::set<int>{1, 2}));
  EXPECT_EQ(full, (std::set<int>{0, 2, 3}));
  EXPECT_TRUE(Shown(v.h->PromoVideoImage.get()));
}

TEST_F(VideoTest, SkipShowsAfterTimeToShowSkipAndLeavesTheStillWithTheClose) {
  CacheApps({"Yes"}, Mp4Bytes(data, 70));  // 7 s
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  run->Settle();
  v.h->PlayFullScreenPromoVideo();
  EXPECT_TRUE(Shown(v.h->FullScreenVideoPromoImage.get()));
  EXPECT_EQ(v.h->FullScreenVideoPromoImage->texture, v.h->FullScreenPromoPlayer->texture());
  EXPECT_FALSE(Shown(v.skip));
  // Quarter-second frames add up to exactly 5 s of playback: not yet past TimeToShowSkip.
  StepUntil([&] { return v.h->FullScreenPromoPlayer->time() >= 5.0f; }, 0.25);
  EXPECT_EQ(v.h->FullScreenPromoPlayer->time(), 5.0f);
  EXPECT_FALSE(v.h->isSkipEnable);
  EXPECT_FALSE(Shown(v.skip));
  run->rt.Frame(0.25);
  EXPECT_TRUE(v.h->isSkipEnable);
  EXPECT_TRUE(Shown(v.skip));
  EXPECT_TRUE(v.h->isFullScreenPlaying);

  // Stopping leaves the full-screen picture up with the app's still and swaps Skip for Close.
  // CloseFullScreenAd is the second step, which takes the picture away.
  v.h->StopFullScreenVideoPromo();
  EXPECT_FALSE(v.h->FullScreenPromoPlayer->isPlaying());
  EXPECT_FALSE(v.h->isFullScreenPlaying);
  EXPECT_FALSE(Shown(v.skip));
  EXPECT_TRUE(Shown(v.close));
  ASSERT_NE(v.h->FullScreenTexture, nullptr);
  EXPECT_EQ(v.h->FullScreenVideoPromoImage->texture, v.h->FullScreenTexture) << "the still replaces the video";
  v.h->CloseFullScreenAd();
  // Just the parent picture is switched off. Close keeps its own active flag, which is why it is
  // back on show when the next video opens the picture.
  EXPECT_FALSE(v.h->FullScreenVideoPromoImage->gameObject().activeSelf());

  // The next video starts with the close button as the last one left it.
  v.h->PlayFullScreenPromoVideo();
  EXPECT_TRUE(Shown(v.close));
  EXPECT_FALSE(v.h->isSkipEnable);
}

// Back over the full-screen video does what the button on show does, and nothing before the
// skip button appears; with nothing full-screen up it is left to the screen underneath.
TEST_F(VideoTest, BackSkipsThenClosesAndWaitsForTheSkipButton) {
  CacheApps({"Yes"}, Mp4Bytes(data, 70));  // 7 s
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  run->Settle();
  // TakeBack returns whether the press was used up. False lets the caller pass Back on; true can
  // also mean that it was swallowed without any effect, as during the first seconds of the video.
  EXPECT_FALSE(v.h->TakeBack()) << "nothing full-screen is up";
  v.h->PlayFullScreenPromoVideo();
  run->rt.Frame(0.25);
  EXPECT_TRUE(v.h->TakeBack()) << "Back is taken while the video plays";
  EXPECT_TRUE(v.h->isFullScreenPlaying) << "but it cannot skip before the skip button";
  StepUntil([&] { return Shown(v.skip); }, 0.25);
  // From here two presses walk the same path as the buttons: the first stops the video and shows
  // the still with Close, the second hides the picture, and a third is no longer taken.
  EXPECT_TRUE(v.h->TakeBack());
  EXPECT_FALSE(v.h->isFullScreenPlaying);
  EXPECT_TRUE(Shown(v.close));
  EXPECT_TRUE(Shown(v.h->FullScreenVideoPromoImage.get())) << "the still stays up";
  EXPECT_TRUE(v.h->TakeBack());
  EXPECT_FALSE(Shown(v.h->FullScreenVideoPromoImage.get()));
  EXPECT_FALSE(v.h->TakeBack());
}

TEST_F(VideoTest, AnUnmarkedAppPlayedToItsEndEndsOnAnEmptyPicture) {
  // The No app is barred from full screen, so the pick is certain to be 1 and the test does not
  // depend on chance. That app has no still.
  CacheApps({"No", nullptr}, Mp4Bytes(data, 6));
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  run->Settle();
  v.h->PlayFullScreenPromoVideo();
  EXPECT_EQ(IndexOf(*v.h->FullScreenPromoPlayer), 1);
  // Measured in game time, so the pauses for the decoder in StepUntil do not count. The allowance
  // of 0.001 s covers the rounding of summed 1/60 s steps.
  const float started = Time::time();
  StepUntil([&] { return !v.h->isFullScreenPlaying; });
  EXPECT_GE(Time::time() - started, 0.6f - 1e-3f) << "six pictures at ten a second, played to the end";
  EXPECT_FALSE(Shown(v.skip)) << "a short video ends before the skip button";
  EXPECT_TRUE(Shown(v.close));
  EXPECT_EQ(v.h->FullScreenVideoPromoImage->texture, nullptr);
}

TEST_F(VideoTest, AFileThatIsNotAVideoEndsAtOnceOnTheStill) {
  // The file exists under the expected name, so the app counts as playable and the failure shows
  // up in the player. The handler must then end the video as if it had played out, or the user
  // would be left on a picture without a button.
  CacheApps({"Yes"}, "<html>this is no video</html>");
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  run->Settle();
  LogSince log;
  v.h->PlayFullScreenPromoVideo();
  StepUntil([&] { return !v.h->isFullScreenPlaying; });
  EXPECT_TRUE(Shown(v.close));
  EXPECT_EQ(v.h->FullScreenVideoPromoImage->texture, v.h->FullScreenTexture);
  EXPECT_EQ(log.at(LogLevel::Error).size(), 1u) << "the player's line (the small panel plays no Yes app)";
}

// The descriptor is still cached and names an app, but an app without its video file cannot be
// picked. Asking for the full-screen video then does nothing: no picture opens and no playing
// state is set.
TEST_F(VideoTest, WithoutAPlayableAppNothingShows) {
  CacheApps({"Yes"}, Mp4Bytes(data, 4));
  std::filesystem::remove(data.file("VideoCrossPromo_0.mp4"));
  server.Remove("/v.mp4");  // and it cannot be fetched again
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  run->Settle();
  EXPECT_FALSE(Shown(v.h->PromoVideoImage.get())) << "no app for the small panel";
  v.h->PlayFullScreenPromoVideo();
  EXPECT_FALSE(Shown(v.h->FullScreenVideoPromoImage.get()));
  EXPECT_FALSE(v.h->isFullScreenPlaying);
}

TEST_F(VideoTest, AnEmptyAddressHidesEverythingAndTouchesNeitherDiskNorNetwork) {
  // The handler sits on a child and is given no address. The check on root shows that it climbs to
  // the top of its tree and hides that, not just its own object.
  GameObject* root = CreateGameObject("Root");
  GameObject* holder = CreateGameObject("Holder", root);
  auto* h = holder->AddComponent<VideoCrossPromotionHandler>();
  LogSince log;
  run->Frames(2);
  EXPECT_FALSE(root->activeSelf()) << "hidden from the root of its tree";
  EXPECT_EQ(log.at(LogLevel::Info), (std::vector<std::string>{"VideoCrossPromotion Disabled."}));
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));
  // Total counts requests for unknown paths too, so zero means that the server was not contacted
  // at all.
  EXPECT_EQ(server.Total(), 0);
  EXPECT_FALSE(h->_updatesChecked);
}

TEST_F(VideoTest, TheFirstRunDownloadsVideosForAllAndStillsOnlyForYes) {
  server.Put("/v.mp4", Mp4Bytes(data, 4));
  server.Put("/still.png", PngBytes(8, 8));
  std::string text = "{\"Version\": 1, \"AppsList-Android\": [";
  // The comma goes before each entry but the one marked Yes, so Yes has to stay first in this list
  // and appear once, or the text stops being valid JSON.
  for (const char* mark : {"Yes", "No", ""})
    text += std::string(mark == std::string("Yes") ? "" : ",") + "{\"VideoURL\": \"" + server.Url("/v.mp4") +
            "\", \"ImageURL\": \"" + server.Url("/still.png") + "\", \"Id\": \"com.v\", \"IsFullScreen\": \"" + mark +
            "\"}";
  server.Put("/video.json", text + "]}");
  // Mp4Bytes wrote its working file, made-4-10.mp4, into this folder. Clearing it gives the
  // handler the empty folder of a first run.
  std::filesystem::remove_all(data.path());
  std::filesystem::create_directories(data.path());
  VideoRig v = MakeVideoRig(server.Url("/video.json"));
  LogSince log;
  run->Settle();
  // The three apps share one video address, and it is fetched once per app because each keeps its
  // own numbered file. The still is fetched once, for the app at place 0.
  EXPECT_EQ(server.Count("/v.mp4"), 3);
  EXPECT_EQ(server.Count("/still.png"), 1);
  EXPECT_TRUE(std::filesystem::exists(data.file("ImageCrossPromo_0.png")));
  EXPECT_FALSE(std::filesystem::exists(data.file("ImageCrossPromo_1.png")));
  int addresses = 0;
  // Adds 1 for each Info line that equals the address exactly; longer lines that merely contain it
  // are not counted.
  for (const std::string& line : log.at(LogLevel::Info)) addresses += line == server.Url("/v.mp4");
  EXPECT_EQ(addresses, 3) << "each video address is logged when its download ends";
  EXPECT_TRUE(Shown(v.h->PromoVideoImage.get()));
}

}  // namespace
}  // namespace ml::promotest
