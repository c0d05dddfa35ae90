// The promotion panels on the screens, filled from a cache in the data folder (the content's
// addresses lead nowhere on a test machine): the main menu's more-apps list and small video, the
// result screen's app beside the card, the pause dialog's native panel.
#include <fstream>

#include "promotion_test_support.h"
#include "screens_test_support.h"

namespace ml {
namespace {

using promotest::PngBytes;

// Fixture for tests that write promotion descriptors, icons and videos into the data folder and
// then open a scene, whose panels must fill themselves from those files. The order matters: the
// cache has to be complete before Open. Where a test changes the cache, it opens the scene again
// and looks up the handlers afresh.
class PromotionScreens : public screenstest::ScreenTest {
 protected:
  // The stream is a temporary that closes at the end of the statement, so the file is fully
  // written when the call returns.
  void Cache(const std::string& name, const std::string& bytes) {
    std::ofstream(DataFile(name), std::ios::binary) << bytes;
  }
  // An icon descriptor with `ids` under `file`, each icon cached as `icon` + index + ".png".
  void CacheIcons(const std::string& file, const std::string& icon, const std::vector<std::string>& ids) {
    std::string list;
    // The position of an id links it to its icon file: for com.a and com.b with the prefix
    // MoreAppIcon_, the files end in 0.png and 1.png. The comma goes before every entry but the
    // first, since JSON allows none at the end.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      list += std::string(i ? "," : "") + "{\"AppTitle\": \"Title " + ids[i] +
              "\", \"IconUrl\": \"http://127.0.0.1:9/" + std::to_string(i) + ".png\", \"Id\": \"" + ids[i] + "\"}";
      // A real, tiny PNG of 8 by 8 pixels, so the panel has an image it can decode.
      Cache(icon + std::to_string(i) + ".png", PngBytes(8, 8));
    }
    Cache(file, "{\"Version\": 1, \"AppsList-Android\": [" + list + "]}");
  }
  // Reads the names in the order of the rows. A scene without the list, or a list without content,
  // gives an empty result, which then fails the comparison and does not crash.
  static std::vector<std::string> ListLabels() {
    std::vector<std::string> out;
    auto* list = FindObjectOfType<ScrollListView>();
    if (!list || !list->content) return out;
    const Transform& content = list->content->transform();
    for (int i = 0; i < content.childCount(); ++i) {
      GameObject& item = content.GetChild(i)->gameObject();
      // Rows already marked for destruction can still hang under the content after a refill;
      // counting them would mix the old list with the new.
      if (!item.DestroyRequested())
        if (Text* label = item.transform().Find("Name")->gameObject().GetComponent<Text>()) out.push_back(label->text);
    }
    return out;
  }
};

TEST_F(PromotionScreens, MoreAppsOpensTheContentsAppsAndThenTheCachedList) {
  Open("MainMenu");
  Frames(1);
  // With no cache yet, the list falls back on the apps that come with the game's content.
  EXPECT_EQ(ListLabels(), (std::vector<std::string>{"Mudlark Rally", "Ferry Captain"}));
  Click("MoreAppsList.Open");
  EXPECT_TRUE(Shown(Ref<GameObject>(CurrentScene().Find("Canvas/MoreAppsList"))));
  Click("MoreAppsList.Close");
  EXPECT_FALSE(Shown(Ref<GameObject>(CurrentScene().Find("Canvas/MoreAppsList"))));

  // The middle id is the game's own. It must be left out of the list without shifting the title of
  // com.b.
  CacheIcons("Brindle_MoreApps.json", "MoreAppIcon_", {"com.a", "com.mudlark.offroad", "com.b"});
  Open("MainMenu");
  Frames(2);
  EXPECT_EQ(ListLabels(), (std::vector<std::string>{"Title com.a", "Title com.b"})) << "the game leaves itself out";
  Click("MoreAppsList.Open");
  Click("MoreAppsHandler.getBtnAction");
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/details?id=com.a"));
}

TEST_F(PromotionScreens, TheMainMenusSmallPanelLoopsACachedVideo) {
  // A separate folder in which the test video is made; only the finished bytes go into the cache.
  testing::ScratchDir scratch;
  Cache("VideoCrossPromo_0.mp4", promotest::Mp4Bytes(scratch, 10));
  Cache("VideoCrossPromotion.json",
        "{\"Version\": 1, \"AppsList-Android\": [{\"VideoURL\": \"http://127.0.0.1:9/v.mp4\", \"Id\": \"com.v\", "
        "\"IsFullScreen\": \"No\"}]}");
  Open("MainMenu");
  auto* video = FindObjectOfType<VideoCrossPromotionHandler>();
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->PromoVideoImage->gameObject().activeInHierarchy());
  // The small panel starts by itself and repeats, and its image must show the player's own
  // texture, or the video would run unseen.
  EXPECT_TRUE(video->CrossPromoVideoPlayer->isPlaying());
  EXPECT_TRUE(video->CrossPromoVideoPlayer->isLooping);
  EXPECT_EQ(video->PromoVideoImage->texture, video->CrossPromoVideoPlayer->texture());
  EXPECT_FALSE(video->FullScreenVideoPromoImage->gameObject().activeInHierarchy()) << "until the scheduler asks";
}

TEST_F(PromotionScreens, TheResultScreenShowsACachedAppBesideTheCard) {
  Open("Game Over");
  auto* self = FindObjectOfType<SelfCrossPromotionHandler>();
  ASSERT_NE(self, nullptr);
  // The first visit has an empty cache and shows that the button stays hidden, so its appearance
  // later is due to the cached app.
  EXPECT_FALSE(self->PlayBtn->gameObject().activeInHierarchy()) << "nothing cached, nothing shown";
  auto* window = FindObjectOfType<FullscreenCrossPromotionHandler>();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->PromoWindow->activeInHierarchy());

  CacheIcons("Brindle_SelfCrossPromo.json", "SelfCrossPromo_", {"com.a"});
  CacheIcons("FullscreenCrossPromo.json", "FullscreenCrossPromotion", {"com.b"});
  Open("Game Over");
  // Open has replaced the scene, so the pointer from the first visit must not be used again; the
  // window is fetched anew below for the same reason.
  self = FindObjectOfType<SelfCrossPromotionHandler>();
  EXPECT_TRUE(self->PlayBtn->gameObject().activeInHierarchy());
  ASSERT_NE(self->PromoImage->sprite, nullptr);
  Click("SelfCrossPromotionHandler.getBtnAction");
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/details?id=com.a"));
  window = FindObjectOfType<FullscreenCrossPromotionHandler>();
  EXPECT_TRUE(window->HasApp());
  // Having an app does not open the window; it has to be asked, which the test does here directly.
  window->OpenPromotion();
  Click("FullscreenCrossPromotionHandler.getBtnAction");
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/details?id=com.b"));
  Click("FullscreenCrossPromotionHandler.CloseFullscreenCrosspormotion");
  // The window closes with a delay, so it is checked after 0.6 seconds and not right after the
  // press.
  Seconds(0.6);
  EXPECT_FALSE(window->PromoWindow->activeInHierarchy());
}

TEST_F(PromotionScreens, ThePauseDialogHasTheNativePanel) {
  CacheIcons("Brindle_NativeAds.json", "NativeAds_", {"com.n"});
  P().SetInt("Level", 1);
  Open("GamePlay");
  auto* native = FindObjectOfType<NativeAdsHandler>();
  ASSERT_NE(native, nullptr);
  ASSERT_NE(native->PlayBtn, nullptr);
  // The pause dialog is not opened in this test, so the button's own flag is read; its visibility
  // would also depend on its parents.
  EXPECT_TRUE(native->PlayBtn->gameObject().activeSelf());
  EXPECT_EQ(native->id, "com.n");
  // Climbs from the button until it meets the dialog or runs out of parents. If the dialog is not
  // above it, the climb ends at the root and the name check fails.
  Transform* t = &native->PlayBtn->gameObject().transform();
  while (t->parent() && t->gameObject().name != "PauseDialoge") t = t->parent();
  EXPECT_EQ(t->gameObject().name, "PauseDialoge") << "it lives in the pause dialog";
}

// The full-screen promotions come every other visit of a run (never the first): of two visits in
// a row, exactly one asks for them.
TEST_F(PromotionScreens, EveryOtherMainMenuVisitPlaysTheFullScreenVideo) {
  testing::ScratchDir scratch;
  Cache("VideoCrossPromo_0.mp4", promotest::Mp4Bytes(scratch, 40));
  Cache("VideoCrossPromotion.json",
        "{\"Version\": 1, \"AppsList-Android\": [{\"VideoURL\": \"http://127.0.0.1:9/v.mp4\", \"Id\": \"com.v\", "
        "\"IsFullScreen\": \"Yes\"}]}");
  P().SetInt("Privacy", 1);
  P().SetInt("login", 1);  // a player with a profile: no profile dialog in the way
  // The visits are counted across the whole run, so this test cannot know whether its first visit
  // is an odd or an even one. It adds up both and expects exactly one, which holds either way.
  int played = 0;
  for (int visit = 0; visit < 2; ++visit) {
    Open("MainMenu");
    Seconds(1.0);
    auto* video = FindObjectOfType<VideoCrossPromotionHandler>();
    EXPECT_FALSE(video->isFullScreenPlaying) << "not before its delay";
    // The video starts between one and two seconds after the menu opens: the check above lies
    // before its delay, the one below after it.
    Seconds(1.0);
    played += video->isFullScreenPlaying ? 1 : 0;
  }
  EXPECT_EQ(played, 1);
}

TEST_F(PromotionScreens, EveryOtherResultOpensTheFullScreenWindowOnceItHoldsAnApp) {
  // Cached before both visits, so the window holds an app each time and only the turn decides
  // whether it opens.
  CacheIcons("FullscreenCrossPromo.json", "FullscreenCrossPromotion", {"com.b"});
  int opened = 0;
  for (int visit = 0; visit < 2; ++visit) {
    Open("Game Over");
    // The window also opens after a delay, and three seconds are enough for it to appear when its
    // turn has come.
    Seconds(3.0);
    opened += FindObjectOfType<FullscreenCrossPromotionHandler>()->PromoWindow->activeSelf() ? 1 : 0;
  }
  // Two would mean that every visit opens the window, and none that the turn never comes.
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace ml
