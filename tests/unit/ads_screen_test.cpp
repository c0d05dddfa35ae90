// What the player sees of the ads, headless: the panel of the ad on screen with its countdown,
// close and skip buttons, the banner where the scheduler put it with the game's screens clear of
// it, and the cash label showing a reward in the very frame it is paid.
#include <gtest/gtest.h>

#include "ads/ad_screen.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads_test_support.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_query.h"
#include "menus/cash_text.h"
#include "platform/remote_settings.h"

namespace ml {
namespace {

using adstest::AdsTest;

class Panels : public AdsTest {
 protected:
  AdScreen& Screen() { return *FindObjectOfType<AdScreen>(); }
  static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(Panels, TheInterstitialCanBeClosedAfterAMoment) {
  Open();
  OnlyFilled({0});
  Ads().MainMenu_Ads();
  Frame();
  EXPECT_EQ(Screen().showing, "interstitial");
  EXPECT_TRUE(Shown(Screen().Interstitial));
  EXPECT_FALSE(Shown(Screen().Rewarded));
  EXPECT_FALSE(Shown(Screen().CloseButton)) << "not closable at first";
  EXPECT_EQ(Screen().CloseCountdown->text, "1");  // 0.5 s in these tests
  EXPECT_FALSE(Screen().InterstitialCard.Headline->text.empty()) << "a house ad was chosen";
  EXPECT_FALSE(ui::Click("AdScreen.Close").ok);
  Seconds(0.6);
  ASSERT_TRUE(ui::Click("AdScreen.Close").ok);
  Frames(2);
  EXPECT_EQ(Screen().showing, "none");
  EXPECT_FALSE(Shown(Screen().Interstitial));
}

TEST_F(Panels, TheRewardedVideoCountsDownAndFills) {
  Open();
  OnlyFilled({0});
  Ads().Pause_RestartAds();
  Frame();
  EXPECT_EQ(Screen().showing, "rewarded");
  EXPECT_EQ(Screen().Countdown->text, "Reward in 2 s");
  Seconds(1.1);
  EXPECT_NEAR(Screen().Progress->fillAmount, 0.55f, 0.05f);
  EXPECT_EQ(Screen().Countdown->text, "Reward in 1 s");
  EXPECT_TRUE(Shown(Screen().SkipButton));
  Prefs().SetInt("FreeCash", 1);
  ASSERT_TRUE(ui::Click("AdScreen.Skip").ok);
  Frames(3);
  EXPECT_EQ(Screen().showing, "none");
  EXPECT_EQ(Prefs().GetInt("Earning"), 0) << "skipped: no reward";
}

TEST_F(Panels, TheBannerSitsWhereItWasPutAndTheScreensMakeRoom) {
  ASSERT_TRUE(ApplyRemoteSettings(R"({"AdsAmount": 1})", RemoteSettings::Origin::Fetched, "test", false));
  Open();
  // A top-anchored element of a game canvas, as the level clock is.
  GameObject* game = rt.activeScene().CreateObject("GameCanvas");
  game->AddComponent<Canvas>();
  GameObject* clock = rt.activeScene().CreateObject("Clock", game);
  clock->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 30}, {200, 60});
  Ads().ShowBanner_Top();
  Frame();
  ASSERT_TRUE(Shown(Screen().Banner));
  const UiRect strip = CanvasRectOf(*Screen().Banner);
  EXPECT_FLOAT_EQ(strip.y, 0.0f);
  EXPECT_FLOAT_EQ(strip.x + strip.width / 2, 640.0f);
  EXPECT_GE(CanvasRectOf(*clock).y, strip.y + strip.height) << "the clock is below the strip";
  Ads().ShowBanner_BottomLeft();
  Frame();
  const UiRect low = CanvasRectOf(*Screen().Banner);
  EXPECT_FLOAT_EQ(low.x, 0.0f);
  EXPECT_FLOAT_EQ(low.y + low.height, 720.0f);
  EXPECT_FLOAT_EQ(CanvasRectOf(*clock).y, 0.0f);
  Ads().HideBanner();
  Frame();
  EXPECT_FALSE(Shown(Screen().Banner));
}

TEST_F(Panels, TheCashLabelShowsTheRewardInTheFrameItIsPaid) {
  ASSERT_TRUE(rt.LoadSceneNow("MainMenu"));
  Seconds(0.5);
  Prefs().SetInt("Privacy", 1);
  Prefs().SetInt("Earning", 300);
  OnlyFilled({0});
  ASSERT_NE(CashText::instance, nullptr);
  CashText::instance->FreeCashAd();
  ASSERT_TRUE(AdNetworks::FullScreen());
  Text* label = CashText::instance->EarningTxt.get();
  int frames = 0;
  while (Prefs().GetInt("Earning") == 300 && frames++ < 200) {
    EXPECT_EQ(label->text, "300 xp");
    Frame();
  }
  EXPECT_EQ(Prefs().GetInt("Earning"), 400);
  EXPECT_EQ(label->text, "400 xp") << "shown in the frame the reward came";
}

}  // namespace
}  // namespace ml
