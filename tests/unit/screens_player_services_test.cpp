// The player services as the screens use them: the leaderboard and achievement screens over the
// main menu, what a result screen and a purchase in the garage report, and the analytics events
// of the menu buttons.
#include <algorithm>

#include "driving/vehicle_catalog.h"
#include "engine/analytics/analytics_service.h"
#include "engine/game_services/local_game_services.h"
#include "menus/cash_text.h"
#include "menus/vehicle_selection.h"
#include "platform/analytics.h"
#include "platform/content.h"
#include "scenes/player_services.h"
#include "screens_test_support.h"
#include "services/leader_board.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Fixture that puts in-memory game services and an analytics log under the screens, so tests can
// press menu buttons or open a result and then ask both what was reported. Signing in and posting
// scores take simulated time, which is why tests let it run before they act and again before they
// check.
class PlayerServicesTest : public ScreenTest {
 protected:
  // The services are installed first because the next line registers whatever is installed. The
  // player services are then built into the scene that is active before any menu opens, and the
  // tests go on using their board after Open has changed the scene.
  void SetUp() override {
    ScreenTest::SetUp();
    InstallGameServices(LocalGameServices::InMemory(GameServicesCatalog::FromContent(AppConfig()["game_services"])));
    rt.AddSystem(&GetGameServices());
    InitializeAnalytics(dir.str());
    player_services::Build(rt.activeScene());
    Frames(1);
  }
  // Undoes SetUp with the runtime stopped first, so that nothing still running reports to closed
  // analytics. The services must be removed from the runtime while they are still installed, since
  // the getter is what names them; only then are they dropped.
  void TearDown() override {
    rt.Shutdown();
    ShutdownAnalytics();
    rt.RemoveSystem(&GetGameServices());
    InstallGameServices(nullptr);
    ScreenTest::TearDown();
  }
  void OpenMenu() {
    P().SetInt("Privacy", 1);
    // Marks the profile as done, so its dialog does not cover the menu.
    P().SetInt("login", 1);
    Open("MainMenu");
  }
  GameObject* ScreenNamed(const char* name) { return rt.activeScene().Find(name); }
  // Builds paths such as LeaderboardScreen/Card/level_02/Best. A missing screen, object or label
  // gives "(none)", so a test fails with readable text and does not crash on a null pointer.
  static std::string TextAt(GameObject* screen, const std::string& path) {
    GameObject* o = screen ? screen->scene().Find(screen->name + "/Card/" + path) : nullptr;
    Text* label = o ? o->GetComponent<Text>() : nullptr;
    return label ? label->text : "(none)";
  }
  LeaderBoard& Board() { return *player_services::Board(); }
  // Matches the beginning of an event only: rfind with position 0 can find nothing later in the
  // string. This lets a test leave out an ending that varies, such as the seconds in a time.
  bool Sent(const std::string& name) const {
    for (const std::string& s : Analytics::SentThisRun())
      if (s.rfind(name, 0) == 0) return true;
    return false;
  }

  // As a member, the folder outlives TearDown, so it still exists when analytics shut down.
  testing::ScratchDir dir;
};

TEST_F(PlayerServicesTest, TheLeaderboardScreenShowsTheBestPerLevelAndBackClosesItAlone) {
  P().SetString("playerName", "Ada");
  OpenMenu();
  Seconds(1);  // signed in
  Board().OnAddScoreToLeaderBorad("level_02", 83);
  // The larger value stays the best: 83 seconds reads as 1:23, while 61 would read as 1:01.
  Board().OnAddScoreToLeaderBorad("level_02", 61);
  Seconds(0.5);
  Click("AdsLoader.ShowLeaderboardUI");
  Frames(1);
  GameObject* screen = ScreenNamed("LeaderboardScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TextAt(screen, "level_02/Best"), "1:23");
  // A level without a posted time shows a dash, not a zero.
  EXPECT_EQ(TextAt(screen, "level_01/Best"), "\u2014");
  EXPECT_EQ(TextAt(screen, "ProfileBar/displayField"), "Ada");

  // The service screen lies over the menu and must use up this Back; otherwise the exit dialog
  // would open underneath it.
  Back();
  EXPECT_EQ(ScreenNamed("LeaderboardScreen"), nullptr);
  EXPECT_FALSE(Shown(CashText::instance->ExitDialoge)) << "Back closed the service screen only";
  Back();
  EXPECT_TRUE(Shown(CashText::instance->ExitDialoge)) << "the menu takes Back again";
}

TEST_F(PlayerServicesTest, SignedOutTheButtonSignsInAndTheNextPressShowsAchievements) {
  // Signed out by hand because the services otherwise sign in by themselves, as the other tests
  // rely on. The first press then only starts the sign-in, and the second shows the screen.
  GetGameServices().SignOut();
  OpenMenu();
  Click("AdsLoader.ShowAchievementsUI");
  Frames(1);
  EXPECT_EQ(ScreenNamed("AchievementsScreen"), nullptr);
  Seconds(1);
  Board().AchivementIncrement("trail_master", 7);
  Board().AchivementProgress("first_finish", 100.0f);
  Seconds(0.5);
  Click("AdsLoader.ShowAchievementsUI");
  Frames(1);
  GameObject* screen = ScreenNamed("AchievementsScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TextAt(screen, "first_finish/Steps"), "UNLOCKED");
  EXPECT_EQ(TextAt(screen, "trail_master/Steps"), "7 / 15");
  EXPECT_EQ(TextAt(screen, "new_wheels/Steps"), "LOCKED");
}

TEST_F(PlayerServicesTest, SigningOutOnTheLeaderboardScreenRecordsItAndClosesTheScreen) {
  OpenMenu();
  Seconds(1);
  Click("AdsLoader.ShowLeaderboardUI");
  Click("LeaderBoard.OnLogOut");
  Frames(1);
  EXPECT_EQ(P().GetInt("wasUserLogin"), 0);
  // Reading a missing key gives 0 as well, so only HasKey proves that the sign-out was recorded.
  EXPECT_TRUE(P().HasKey("wasUserLogin"));
  EXPECT_FALSE(Board().IsLogin());
  EXPECT_EQ(ScreenNamed("LeaderboardScreen"), nullptr);
}

TEST_F(PlayerServicesTest, AFinishedLevelPostsItsTimeAndAdvancesTheAchievements) {
  Seconds(1);
  // These keys take the place of a played level; the result screen works from them when it opens.
  P().SetString("GameOver", "LevelComplete");
  P().SetInt("Level", 3);
  P().SetInt("UnlockedLevel", 3);
  P().SetInt("Time", 87);
  P().SetInt("TotalEarning", 150);
  Open("Game Over");
  Seconds(0.5);
  const auto boards = GameServices::Leaderboards();
  // Boards are ordered by level from index 0, so level 3 is at index 2. A board without a posted
  // time has an empty best, which tests as false.
  EXPECT_EQ(boards[2].best, 87);
  EXPECT_FALSE(boards[0].best);
  const auto achievements = GameServices::Achievements();
  EXPECT_TRUE(achievements[0].unlocked);         // the first finish
  EXPECT_EQ(achievements[1].currentSteps, 3);    // levels 1 to 3 finished
  EXPECT_EQ(achievements[3].currentSteps, 150);  // xp earned
  EXPECT_TRUE(Sent("MissionComplete_Score:87Mission Status: Successfull"));
  EXPECT_TRUE(Logged("Update Score Success 87"));
}

TEST_F(PlayerServicesTest, AFailedLevelOnlyReportsTheResult) {
  Seconds(1);
  P().SetString("GameOver", "Crash");
  P().SetInt("Level", 2);
  P().SetInt("Time", 40);
  P().SetInt("TotalEarning", 0);
  Open("Game Over");
  Seconds(0.5);
  // The score sent is 0 even though a time of 40 is stored, because the run failed.
  EXPECT_TRUE(Sent("MissionComplete_Score:0Mission Status: Failed"));
  for (const auto& board : GameServices::Leaderboards()) EXPECT_FALSE(board.best) << board.id;
  for (const auto& a : GameServices::Achievements()) EXPECT_EQ(a.percent, 0.0) << a.id;
}

TEST_F(PlayerServicesTest, BuyingAVehicleReportsThePurchaseOnce) {
  Seconds(1);
  const int price = VehicleCatalog::Get().at(1).price;
  P().SetInt("Earning", price + 10);
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  Click("VehicleSelection.UnlockYes");
  Frames(2);
  const std::string purchase =
      "ItemPurchased_Name:" + VehicleCatalog::Get().at(1).name + "_ItemPrice:" + std::to_string(price);
  const auto sent = Analytics::SentThisRun();
  // Counts the exact string where Sent would accept one or more, so a purchase reported twice
  // fails; the two frames before give a repeat time to appear.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), purchase), 1);
  Seconds(0.5);
  EXPECT_TRUE(GameServices::Achievements()[2].unlocked);
}

TEST_F(PlayerServicesTest, MenuButtonsReportTheirEvents) {
  OpenMenu();
  Click("CashText.WatchVideoFuncShow");
  // No play time has passed, so hours and minutes are 0; the seconds after the last colon are left
  // open.
  EXPECT_TRUE(Sent("ShopOpened_GameTime:0:0:"));
  Click("CashText.WatchVideoFunc");
  Click("MainMenu.Play");
  EXPECT_TRUE(Sent("GarageOpened_GamePlayTime:0:0:"));
}

}  // namespace
}  // namespace ml
