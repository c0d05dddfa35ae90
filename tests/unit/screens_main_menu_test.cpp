// The main menu's first run, the privacy step with its bonus, and its Back key.
#include "engine/ui/ui_layout.h"
#include "gameplay/loading_manager.h"
#include "menus/cash_text.h"
#include "menus/main_menu.h"
#include "menus/menu_intro.h"
#include "platform/render.h"
#include "screens_test_support.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Fixture for tests that open the main menu on a store that starts as a fresh install, so a test
// past the privacy step must set Privacy itself. Some tests open the menu again to play the next
// launch on the same store. The accessors look up the instances on every call, so they follow the
// scene after such a reopening.
class MainMenuTest : public ScreenTest {
 protected:
  MainMenu& Menu() { return *MainMenu::instance; }
  CashText& Cash() { return *CashText::instance; }
};

TEST_F(MainMenuTest, FirstStartWritesDefaultsAddsTheBonusAndAsksForPrivacy) {
  // Starts away from the default, so the level 0 found below must have been set by the first
  // start.
  QualitySettings::SetQualityLevel(2);
  Open("MainMenu");
  EXPECT_EQ(P().GetInt("Earning"), 2000);
  EXPECT_EQ(P().GetInt("FirstRunSet"), 1);
  EXPECT_FLOAT_EQ(P().GetFloat("ClickChange"), 1.0f);
  EXPECT_FLOAT_EQ(P().GetFloat("MusicChange"), 0.5f);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_FLOAT_EQ(Menu().GameMusic->volume, 0.5f);
  EXPECT_TRUE(Shown(Menu().PrivacyPolicy));
  EXPECT_TRUE(Cash().Privacy);
  // The store already holds the bonus; the label gets a frame to catch up with it.
  Frames(1);
  EXPECT_EQ(Menu().EarningText->text, "2000 xp");
  // The intro stays off while the privacy panel is open; closing the reward panel or starting with
  // Privacy stored turns it on.
  EXPECT_FALSE(Menu().Header->GetComponent<MenuIntro>()->enabled());
}

// Every button of the menu is whole on the screen, from a wide phone to a 4:3 tablet.
TEST_F(MainMenuTest, EveryButtonFitsOnScreensFromWideToFourByThree) {
  // Without this the privacy panel would hold back the intro, and the buttons would never slide to
  // the places measured here.
  P().SetInt("Privacy", 1);
  // Only the width changes while the height stays at the design height, which makes 960 the
  // narrowest case.
  for (const float width : {1560.0f, 1280.0f, 960.0f}) {
    SCOPED_TRACE(width);
    SetUiCanvasSize({width, kCanvasDesignHeight});
    Open("MainMenu");
    Seconds(3.0);  // the buttons have slid in
    int checked = 0;
    for (Button* b : Menu().Buttons->GetComponentsInChildren<Button>()) {
      UiNode node;
      ASSERT_TRUE(LayoutOf(b->gameObject(), node));
      EXPECT_GE(node.bounds.min().x, 0.0f) << b->gameObject().name;
      EXPECT_LE(node.bounds.max().x, width) << b->gameObject().name;
      EXPECT_GE(node.bounds.min().y, 0.0f) << b->gameObject().name;
      EXPECT_LE(node.bounds.max().y, kCanvasDesignHeight) << b->gameObject().name;
      ++checked;
    }
    // Without the count, a menu whose buttons were not found would pass, since the loop would
    // check nothing.
    EXPECT_EQ(checked, 5);
  }
  // The canvas size is set outside the fixture, so the usual width is put back for the tests that
  // follow.
  SetUiCanvasSize({1280.0f, kCanvasDesignHeight});
}

TEST_F(MainMenuTest, EveryStartBeforeAcceptingAddsTheBonusAgain) {
  Open("MainMenu");
  // Privacy is still unaccepted at the second start, so the bonus comes twice: 2 x 2000 = 4000.
  Open("MainMenu");
  EXPECT_EQ(P().GetInt("Earning"), 4000);
  Click("MainMenu.AcceptFunc");
  EXPECT_TRUE(Shown(Menu().Reward_Added));
  EXPECT_FALSE(Shown(Menu().PrivacyPolicy));
  EXPECT_FALSE(Cash().Privacy);
  EXPECT_EQ(P().GetInt("Privacy"), 1);
  Click("MainMenu.RewardOk");
  EXPECT_FALSE(Shown(Menu().Reward_Added));
  EXPECT_TRUE(Menu().Header->GetComponent<MenuIntro>()->enabled());
  EXPECT_TRUE(Menu().Buttons->GetComponent<MenuIntro>()->enabled());

  Open("MainMenu");  // the next launch
  // Still 4000: once Privacy is stored, a start adds nothing.
  EXPECT_EQ(P().GetInt("Earning"), 4000);
  EXPECT_FALSE(Shown(Menu().PrivacyPolicy));
  EXPECT_FALSE(Shown(Menu().HandImage));
  EXPECT_TRUE(Menu().Header->GetComponent<MenuIntro>()->enabled());
}

TEST_F(MainMenuTest, ThePrivacyStepIsOnDiskOnceAccepted) {
  // Both ways of accepting have to save at once, as nothing else in the test writes to disk.
  for (const char* accept : {"MainMenu.AcceptFunc", "MainMenu.VisitWeb"}) {
    SCOPED_TRACE(accept);
    // Each pass needs a store without Privacy. If the first pass carried over, the key would
    // already be there and the second handler would prove nothing.
    UseStoreOnDisk();
    Open("MainMenu");
    Click(accept);
    auto disk = AfterPowerCut();
    EXPECT_EQ(disk->GetInt("Privacy"), 1);
    EXPECT_EQ(disk->GetInt("Earning"), 2000) << "the welcome bonus goes with it";
  }
}

TEST_F(MainMenuTest, ReadingThePolicyOnTheWebAcceptsWithoutTheRewardPanel) {
  Open("MainMenu");
  Click("MainMenu.VisitWeb");
  EXPECT_TRUE(Logged("Open URL: https://mudlark.example/privacy-policy.html"));
  EXPECT_EQ(P().GetInt("Privacy"), 1);
  // Privacy is already stored by the visit, so accepting afterwards brings neither the reward
  // panel nor a second bonus.
  Click("MainMenu.AcceptFunc");
  EXPECT_FALSE(Shown(Menu().Reward_Added));
  EXPECT_EQ(P().GetInt("Earning"), 2000);
}

TEST_F(MainMenuTest, RateAndMoreAppsOpenTheStorePages) {
  Open("MainMenu");
  Click("MainMenu.RateUs");
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/details?id=com.mudlark.offroad"));
  Click("MainMenu.MoreApp");
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/developer?id=Mudlark%20Games"));
}

TEST_F(MainMenuTest, BackOnAFirstRunOnlyTogglesTheExitDialog) {
  Open("MainMenu");
  // On a first run Back must not dismiss the privacy panel, or the step could be skipped; it opens
  // and closes the exit dialog over it.
  Back();
  EXPECT_TRUE(Shown(Cash().ExitDialoge));
  EXPECT_TRUE(Cash().isexit);
  EXPECT_TRUE(Shown(Menu().PrivacyPolicy));
  Back();
  EXPECT_FALSE(Shown(Cash().ExitDialoge));
  EXPECT_TRUE(Shown(Menu().PrivacyPolicy));
}

TEST_F(MainMenuTest, BackAfterAcceptingWalksTheDialogsAndYesQuits) {
  P().SetInt("Privacy", 1);
  P().SetInt("FirstRunSet", 1);
  Open("MainMenu");
  Click("MainMenu.PrivacyPolicyOpen");
  EXPECT_TRUE(Shown(Menu().PrivacyPolicy));
  Back();  // closes the reopened privacy panel
  EXPECT_FALSE(Shown(Menu().PrivacyPolicy));
  // The flag has to fall together with the panel, or the next Back would still act on a panel that
  // is gone.
  EXPECT_FALSE(Cash().Privacy);

  Click("CashText.SettingFunc");
  Back();
  EXPECT_FALSE(Shown(Cash().SettingDialoge));
  Click("CashText.WatchVideoFuncShow");
  Back();
  EXPECT_FALSE(Shown(Cash().WatchVideo));

  Back();
  EXPECT_TRUE(Shown(Cash().ExitDialoge));
  Back();
  EXPECT_FALSE(Shown(Cash().ExitDialoge));
  // The exit dialog was just toggled open and shut, so it is opened a third time for Yes to have
  // something to answer.
  Back();
  Click("CashText.ExitYes");
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuTest, FreeCashOfflineSaysNoInternetAndCloses) {
  P().SetInt("Privacy", 1);
  Open("MainMenu");
  // The connection is taken away after the menu has opened, so the loss has to be noticed when the
  // button is pressed.
  OverrideReachability(NetworkReachability::NotReachable);
  Click("CashText.WatchVideoFuncShow");
  Click("CashText.FreeCashAd");
  EXPECT_FALSE(Shown(Cash().WatchVideo));
  EXPECT_FALSE(Cash().isfreecash);
  EXPECT_EQ(PendingToasts().size(), 1u);
  EXPECT_EQ(ActiveToast(), "No Internet");
  Back();  // acts as if nothing were open
  EXPECT_TRUE(Shown(Cash().ExitDialoge));
}

TEST_F(MainMenuTest, FreeCashOnlineWithoutAnAdSchedulerPaysNothing) {
  P().SetInt("Privacy", 1);
  P().SetInt("Earning", 10);
  Open("MainMenu");
  Click("CashText.WatchVideoFuncShow");
  Click("CashText.FreeCashAd");
  // Gives a payout that arrives a frame late the chance to show up before the balance is compared.
  Frames(2);
  EXPECT_FALSE(Shown(Cash().WatchVideo));
  EXPECT_EQ(P().GetInt("Earning"), 10);
  EXPECT_TRUE(PendingToasts().empty());
}

TEST_F(MainMenuTest, CashLabelFollowsARewardWithinAFrame) {
  P().SetInt("Privacy", 1);
  Open("MainMenu");
  // Written straight to the store with no call to the menu, so the label can be right only if it
  // reads the balance again by itself.
  P().SetInt("Earning", 100);
  Frames(1);
  EXPECT_EQ(Menu().EarningText->text, "100 xp");
  P().SetInt("Earning", -50);  // a damaged store shows no debt
  Frames(1);
  EXPECT_EQ(Menu().EarningText->text, "0 xp");
}

TEST_F(MainMenuTest, PlayShowsTheLoadingPanelAndLoadsTheGarage) {
  P().SetInt("Privacy", 1);
  Open("MainMenu");
  Click("MainMenu.Play");
  EXPECT_TRUE(Shown(Menu().Loading));
  ASSERT_TRUE(LoadingManager::instance);
  ASSERT_TRUE(LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "Garage");
}

TEST_F(MainMenuTest, TheSavedGraphicsLevelHoldsFromTheNextStart) {
  P().SetInt("FirstRunSet", 1);
  P().SetInt("Graphics", 2);
  QualitySettings::SetQualityLevel(0);
  Open("MainMenu");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  // Level 9 ends at 2, the highest. The engine's level is set back to 0 first, so the 2 cannot be
  // left over from the start before.
  P().SetInt("Graphics", 9);  // out of range: the nearest level
  QualitySettings::SetQualityLevel(0);
  Open("MainMenu");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(MainMenuTest, BonusNearTheIntLimitSaturates) {
  // 2147483000 + 2000 is 2147485000, which is beyond the largest 32-bit int, 2147483647. Signed
  // overflow is undefined in C++, so the sum has to be held at the limit before it is stored.
  P().SetInt("Earning", 2147483000);
  Open("MainMenu");
  EXPECT_EQ(P().GetInt("Earning"), 2147483647);
}

}  // namespace
}  // namespace ml
