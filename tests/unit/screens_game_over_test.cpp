// The result screen: panels per result, the payment and the unlock, Next after the last level,
// the stars and the rating prompt.
#include <climits>

#include "gameplay/loading_manager.h"
#include "menus/game_over.h"
#include "menus/game_over_bubble_fast.h"
#include "menus/game_over_star_fx.h"
#include "screens_test_support.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Result fills the store with the outcome of a level and then opens the result screen, which shows
// its panels and, on a success, pays and unlocks; the tests read the store back, look at the
// panels and press buttons by name. The values must be stored before Open, since the payment
// follows from them. G() searches again on each call, because a test may open the screen several
// times and a kept pointer would belong to an earlier one. Stars and the rating prompt need time
// to pass, which Frames and Seconds supply.
class GameOverTest : public ScreenTest {
 protected:
  // earned is what the level paid and cash the balance before it: 150 and 2000 leave 2150 under
  // Earning after a success.
  void Result(const char* kind, int level, int unlocked, int timeLeft, int earned, int cash = 0) {
    P().SetString("GameOver", kind);
    P().SetInt("Level", level);
    P().SetInt("UnlockedLevel", unlocked);
    P().SetInt("Time", timeLeft);
    P().SetInt("TotalEarning", earned);
    P().SetInt("Earning", cash);
    Open("Game Over");
  }
  GameOver& G() { return *FindObjectOfType<GameOver>(); }
  int StarsShown() {
    int n = 0;
    for (auto& s : starFxController::myStarFxController->starFX) n += s->activeSelf() ? 1 : 0;
    return n;
  }
  bool Pulsing(const Ref<GameObject>& b) { return b->GetComponent<BubbleFast>()->enabled(); }
};

TEST_F(GameOverTest, ASuccessPaysOnceUnlocksAndOffersNext) {
  Result("LevelComplete", 5, 5, 45, 150, 2000);
  EXPECT_EQ(P().GetInt("Earning"), 2150);
  EXPECT_EQ(P().GetInt("UnlockedLevel"), 6);
  EXPECT_TRUE(Shown(G().levelComplete));
  EXPECT_FALSE(Shown(G().crash));
  EXPECT_TRUE(Shown(G().Star));
  EXPECT_EQ(G().EarningText->text, "150 xp");
  EXPECT_EQ(G().TimeTxt->text, "45 Sec");
  EXPECT_TRUE(Clickable("GameOver.NextBtnFun"));
  EXPECT_TRUE(Pulsing(G().nextButton));
  Frames(30);
  EXPECT_EQ(P().GetInt("Earning"), 2150);
  Click("GameOver.NextBtnFun");
  EXPECT_EQ(P().GetInt("Level"), 6);
  EXPECT_TRUE(Shown(G().loading));
  ASSERT_TRUE(LoadingManager::instance && LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "GamePlay");
}

TEST_F(GameOverTest, WhatALevelPaidIsOnDiskOnceTheResultShows) {
  UseStoreOnDisk();
  Result("LevelComplete", 5, 5, 45, 150, 2000);
  auto disk = AfterPowerCut();
  EXPECT_EQ(disk->GetInt("Earning"), 2150);
  EXPECT_EQ(disk->GetInt("UnlockedLevel"), 6);
}

TEST_F(GameOverTest, UnlockOnlyFromTheHighestOpenLevel) {
  Result("LevelComplete", 3, 5, 20, 150);
  EXPECT_EQ(P().GetInt("UnlockedLevel"), 5);
}

TEST_F(GameOverTest, TheLastLevelDisablesNext) {
  Result("LevelComplete", 15, 15, 40, 150);
  // The stored number goes one past the last level, so code that reads it meets 16 once level 15
  // is done.
  EXPECT_EQ(P().GetInt("UnlockedLevel"), 16);
  EXPECT_FALSE(Clickable("GameOver.NextBtnFun"));
  EXPECT_FALSE(Pulsing(G().nextButton));
  EXPECT_FALSE(ui::Click("GameOver.NextBtnFun").ok);
}

TEST_F(GameOverTest, FailuresPayNothingAndPulseRestart) {
  for (const char* kind : {"Crash", "TimeUp", "Fuel"}) {
    SCOPED_TRACE(kind);
    // Level 2 is also the highest open one, so a success here would have unlocked level 3.
    Result(kind, 2, 2, 0, 0, 700);
    EXPECT_EQ(P().GetInt("Earning"), 700);
    EXPECT_EQ(P().GetInt("UnlockedLevel"), 2);
    EXPECT_FALSE(Shown(G().levelComplete));
    EXPECT_FALSE(Shown(G().Star));
    EXPECT_TRUE(Pulsing(G().restart));
    EXPECT_FALSE(Clickable("GameOver.NextBtnFun"));
    EXPECT_EQ(G().EarningText->text, "0 xp");
    Seconds(2.5);
    EXPECT_FALSE(Shown(G().RateUsPanel));
  }
  EXPECT_TRUE(Shown(G().fuel));
}

TEST_F(GameOverTest, AnUnknownResultShowsNoPanelButTheLabels) {
  Result("", 1, 1, 12, 0);
  EXPECT_FALSE(Shown(G().levelComplete) || Shown(G().crash) || Shown(G().timeUp) || Shown(G().fuel));
  EXPECT_EQ(G().TimeTxt->text, "12 Sec");
  EXPECT_EQ(G().EarningText->text, "0 xp");
}

TEST_F(GameOverTest, StarsRevealOneByOneForTheTimeLeft) {
  struct Case {
    int timeLeft;
    int stars;
  };
  // 30 and 20 s both give two stars: the third comes somewhere above 30 and by 45, the second
  // above 11 and by 20.
  for (const Case c : {Case{45, 3}, Case{30, 2}, Case{20, 2}, Case{11, 1}, Case{5, 1}}) {
    SCOPED_TRACE(c.timeLeft);
    Result("LevelComplete", 1, 1, c.timeLeft, 150);
    const float delay = starFxController::myStarFxController->delay;
    EXPECT_EQ(StarsShown(), 0);
    Seconds(delay + 0.05);
    EXPECT_EQ(StarsShown(), 1);
    // Five delays in all, more than three stars need, so a star too many would show as well.
    Seconds(delay * 4);
    EXPECT_EQ(StarsShown(), c.stars);
    EXPECT_TRUE(starFxController::myStarFxController->isEnd);
  }
}

TEST_F(GameOverTest, RatePromptAtSetLevels) {
  struct Case {
    int rateStatus;
    int level;
    bool shown;
  };
  for (const Case c : {Case{1, 7, false}, Case{2, 3, false}, Case{0, 7, true}, Case{1, 6, true}}) {
    SCOPED_TRACE(c.level);
    P().SetInt("RateStatus", c.rateStatus);
    Result("LevelComplete", c.level, 15, 30, 150);
    // 1.9 s and then 2.1 s straddle the moment the prompt appears, about 2 s after the screen
    // opens.
    Seconds(1.9);
    EXPECT_FALSE(Shown(G().RateUsPanel));
    Seconds(0.2);
    EXPECT_EQ(Shown(G().RateUsPanel), c.shown);
  }
  // Relies on the last case leaving the prompt open.
  Click("GameOver.RateUs");
  EXPECT_EQ(P().GetInt("RateStatus"), 1);
  EXPECT_FALSE(Shown(G().RateUsPanel));
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/details?id=com.mudlark.offroad"));
}

TEST_F(GameOverTest, RateLaterAsksAgainNextTime) {
  // Starts at 1, so the 0 read below must come from the button.
  P().SetInt("RateStatus", 1);
  Result("LevelComplete", 3, 3, 30, 150);
  Seconds(2.1);
  Click("GameOver.RateLater");
  EXPECT_EQ(P().GetInt("RateStatus"), 0);
  EXPECT_FALSE(Shown(G().RateUsPanel));
}

TEST_F(GameOverTest, PayingNearTheIntLimitSaturates) {
  // A plain int sum would pass INT_MAX by 140, which is undefined for signed int; the balance
  // stops at the limit.
  Result("LevelComplete", 2, 9, 30, 150, INT_MAX - 10);
  EXPECT_EQ(P().GetInt("Earning"), INT_MAX);
}

TEST_F(GameOverTest, RestartAndHomeLeaveThroughTheLoader) {
  Result("Crash", 4, 4, 0, 0);
  Click("GameOver.RestartBtnFun");
  ASSERT_TRUE(LoadingManager::instance && LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "GamePlay");
  EXPECT_EQ(P().GetInt("Level"), 4);
  // Opens the screen afresh, as the restart above already has a load pending.
  Result("Crash", 4, 4, 0, 0);
  Click("GameOver.HomeBtnFun");
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "MainMenu");
}

}  // namespace
}  // namespace ml
