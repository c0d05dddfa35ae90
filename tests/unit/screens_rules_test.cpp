// The screens' plain rules: stars, unlocks, the rating prompt, level pages, cash arithmetic and the
// garage's prices against the pay of a level.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "core/cash_rules.h"
#include "driving/vehicle_catalog.h"
#include "gameplay/game_manager.h"
#include "menus/game_over_rules.h"
#include "menus/level_selection_rules.h"
#include "menus/main_menu.h"

namespace ml {
namespace {

TEST(ScreensRules, StarsFromTimeLeft) {
  struct Case {
    int secondsLeft;
    int stars;
  };
  // The bands meet: 11 s (still in the red warning) is one star, 30 s two.
  const Case cases[] = {
      {0, 1},  {5, 1},  {10, 1}, {11, 1}, {12, 2},      {20, 2},      {29, 2},
      {30, 2}, {31, 3}, {45, 3}, {-4, 1}, {INT_MIN, 1}, {INT_MAX, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(result::StarsForTimeLeft(c.secondsLeft), c.stars) << "time " << c.secondsLeft;
}

// The line-up's prices against what the game pays: a new player who has the welcome bonus and puts
// by the pay of every finished level can afford the next vehicle of the garage every two or three
// levels, each dearer than the one before.
TEST(ScreensRules, TheNextVehicleComesWithinReachEveryTwoOrThreeLevels) {
  const VehicleCatalog& line = VehicleCatalog::Get();
  ASSERT_GE(line.count(), 2);
  int levelsBefore = 0, priceBefore = line.at(0).price;
  for (int i = 1; i < line.count(); ++i) {
    const int price = line.at(i).price;
    int levels = 0;
    while (MainMenu::kWelcomeBonus + levels * GameManager::kTotalEarning < price) ++levels;
    EXPECT_GT(price, priceBefore) << line.at(i).name;
    EXPECT_GE(levels - levelsBefore, 2) << line.at(i).name << " at " << price;
    EXPECT_LE(levels - levelsBefore, 3) << line.at(i).name << " at " << price;
    levelsBefore = levels;
    priceBefore = price;
  }
}

TEST(ScreensRules, UnlockAfterComplete) {
  EXPECT_EQ(result::UnlockedAfterComplete(5, 5), 6);
  EXPECT_EQ(result::UnlockedAfterComplete(5, 3), 5);
  EXPECT_EQ(result::UnlockedAfterComplete(15, 15), 16);  // the level selection brings it back
  EXPECT_EQ(result::UnlockedAfterComplete(1, 1), 2);
  EXPECT_EQ(result::UnlockedAfterComplete(INT_MAX, INT_MAX), INT_MAX);
}

TEST(ScreensRules, NextOnlyBeforeTheLastLevel) {
  EXPECT_TRUE(result::NextAvailable(1));
  EXPECT_TRUE(result::NextAvailable(14));
  EXPECT_FALSE(result::NextAvailable(15));
  EXPECT_FALSE(result::NextAvailable(16));
}

TEST(ScreensRules, RatePrompt) {
  EXPECT_TRUE(result::ShowRatePrompt(0, 7));
  EXPECT_TRUE(result::ShowRatePrompt(0, 1));
  EXPECT_TRUE(result::ShowRatePrompt(1, 6));
  EXPECT_FALSE(result::ShowRatePrompt(1, 7));
  for (int level : {3, 6, 9, 12, 15, 18}) EXPECT_TRUE(result::ShowRatePrompt(1, level)) << level;
  EXPECT_FALSE(result::ShowRatePrompt(2, 6));
  EXPECT_FALSE(result::ShowRatePrompt(-1, 3));
}

TEST(ScreensRules, OutcomeNames) {
  EXPECT_EQ(result::ParseOutcome("LevelComplete"), result::Outcome::LevelComplete);
  EXPECT_EQ(result::ParseOutcome("Crash"), result::Outcome::Crash);
  EXPECT_EQ(result::ParseOutcome("TimeUp"), result::Outcome::TimeUp);
  EXPECT_EQ(result::ParseOutcome("Fuel"), result::Outcome::Fuel);
  EXPECT_EQ(result::ParseOutcome(""), result::Outcome::None);
  EXPECT_EQ(result::ParseOutcome("levelcomplete"), result::Outcome::None);
}

TEST(ScreensRules, UnlockedLevelClampAndPages) {
  struct Case {
    int stored;
    int clamped;
    int page;
  };
  const Case cases[] = {{0, 1, 0}, {-3, 1, 0},  {1, 1, 0},   {4, 4, 0},   {5, 5, 1},   {6, 6, 1},   {8, 8, 1},
                        {9, 9, 2}, {12, 12, 2}, {13, 13, 3}, {15, 15, 3}, {16, 15, 3}, {20, 15, 3}, {INT_MAX, 15, 3}};
  for (const Case& c : cases) {
    const int unlocked = levelpick::ClampUnlocked(c.stored);
    EXPECT_EQ(unlocked, c.clamped) << c.stored;
    EXPECT_EQ(levelpick::PageOfLevel(unlocked), c.page) << c.stored;
  }
  EXPECT_TRUE(levelpick::IsOpen(6, 6));
  EXPECT_FALSE(levelpick::IsOpen(9, 6));
  EXPECT_FALSE(levelpick::IsOpen(0, 6));
}

TEST(ScreensRules, CashSaturatesAndNeverGoesNegative) {
  EXPECT_EQ(cash::AddSaturating(2000, 150), 2150);
  EXPECT_EQ(cash::AddSaturating(INT_MAX - 100, 150), INT_MAX);
  EXPECT_EQ(cash::AddSaturating(INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(cash::AddSaturating(-500, 150), 150);  // a damaged negative balance counts as none
  EXPECT_EQ(cash::AddSaturating(100, -50), 100);   // a reward never takes cash away
  EXPECT_TRUE(cash::CanAfford(5000, 5000));
  EXPECT_FALSE(cash::CanAfford(4999, 5000));
  EXPECT_EQ(cash::ReadableCash(-7), 0);
  EXPECT_FALSE(cash::CanAfford(-7, 1));
  EXPECT_EQ(cash::Pay(5000, 5000), 0);
  EXPECT_EQ(cash::Pay(INT_MAX, 1), INT_MAX - 1);
  EXPECT_EQ(cash::Pay(10, -INT_MAX), 10);  // a damaged negative price is free, never a gain
  EXPECT_EQ(cash::Label(2150), "2150 xp");
  EXPECT_EQ(cash::Label(0), "0 xp");
}

}  // namespace
}  // namespace ml
