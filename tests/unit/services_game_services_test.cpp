// The game services: the LeaderBoard component's sign-in, screens, scores and sign-out on the
// local service, and the service's own keeping of best scores and achievement progress.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "core/pref_keys.h"
#include "engine/game_services/local_game_services.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "platform/content.h"
#include "platform/prefs.h"
#include "services/leader_board.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using GameServices::AchievementInfo;
using GameServices::LeaderboardInfo;
using testing::LogSince;
using testing::ScratchDir;

// Runs the LeaderBoard component against the local game service, with simulated frames as the
// passing time. The service is both installed globally and registered with the runtime as a
// system; sign-ins and reports are answered some frames later, so tests call Seconds before
// checking a result. Board adds the component, whose first frame starts a sign-in, so a sign-in
// that must fail has to be arranged before it. Tests read boards and achievements by index, which
// makes the order in this catalog matter.
GameServicesCatalog Catalog() {
  GameServicesCatalog c;
  LeaderboardInfo level1;
  level1.id = "level_01";
  level1.title = "Level 1";
  level1.format = GameServices::ScoreFormat::Seconds;
  LeaderboardInfo lap;
  lap.id = "fastest_lap";
  lap.order = GameServices::ScoreOrder::LowerIsBetter;
  c.leaderboards = {level1, lap};
  AchievementInfo first;
  first.id = "first_finish";
  AchievementInfo all;
  all.id = "trail_master";
  all.totalSteps = 15;
  c.achievements = {first, all};
  c.signInSeconds = 0.6;
  c.resultSeconds = 0.2;
  return c;
}

// Keeps the installed service and the runtime's registered system the same object; changing one
// without the other would leave the component and the frames on different services.
class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    UseInMemoryPreferenceStore();
    Use(LocalGameServices::InMemory(Catalog()));
    // The screens only count their openings, so a test can tell that a press showed nothing.
    GameServices::SetScreens({[this] { ++leaderboardScreens; }, [this] { ++achievementScreens; }});
  }
  // The runtime is a member and is destroyed after this, so the service has to leave it before
  // being uninstalled; afterwards GetGameServices could no longer name the one to remove.
  void TearDown() override {
    rt.RemoveSystem(&GetGameServices());
    InstallGameServices(nullptr);
  }
  // Replaces the service in a fixed order: the old one leaves the runtime while GetGameServices
  // still returns it, then the new one is installed and added. On the first call, from SetUp,
  // there is nothing to remove, which installed_ records.
  void Use(std::unique_ptr<LocalGameServices> services) {
    if (installed_) rt.RemoveSystem(&GetGameServices());
    InstallGameServices(std::move(services));
    rt.AddSystem(&GetGameServices());
    installed_ = true;
  }
  LeaderBoard* Board() {
    auto* board = rt.activeScene().CreateObject("LeaderBoard")->AddComponent<LeaderBoard>();
    Frames(1);  // Start: initialise, activate, sign in
    return board;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(1.0 / 60.0);
  }
  // Converts to whole frames at 60 a second, so 0.3 s is 18 frames. The added half rounds to the
  // nearest frame, where a bare cast would drop one for a product just below a whole number.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Matches the whole line, so the trailing space in texts such as "Login failed " counts.
  bool Logged(const LogSince& log, const std::string& line) const {
    for (const std::string& l : log.at(LogLevel::Info))
      if (l == line) return true;
    return false;
  }

  Runtime rt;
  int leaderboardScreens = 0, achievementScreens = 0;

 private:
  bool installed_ = false;
};

TEST_F(Services, ThePressWhileSignedOutSignsInAndShowsNothingTheNextPressShowsTheScreen) {
  // Must come before Board, whose first frame starts the sign-in. It affects one attempt: the
  // later one succeeds without being told to.
  GetGameServices().SetNextSignInResult(false);
  LogSince log;
  LeaderBoard* board = Board();
  Seconds(1);
  EXPECT_TRUE(Logged(log, "Login failed "));
  EXPECT_FALSE(board->IsLogin());

  board->OnShowLeaderBoardUI();  // signed out: a sign-in starts instead
  EXPECT_EQ(leaderboardScreens, 0);
  // The catalog's sign-in takes 0.6 s: 0.3 s is too early, and the further 0.5 s makes 0.8 s,
  // which is enough.
  Seconds(0.3);
  EXPECT_FALSE(board->IsLogin()) << "a sign-in takes its time";
  Seconds(0.5);
  EXPECT_TRUE(Logged(log, "Login Sucess "));
  EXPECT_EQ(leaderboardScreens, 0) << "the screen is not shown after the sign-in";

  board->OnShowLeaderBoardUI();
  board->OnShowAchievementsUI();
  EXPECT_EQ(leaderboardScreens, 1);
  EXPECT_EQ(achievementScreens, 1);
}

TEST_F(Services, ScoresAreLoggedWithTheirResultAndDroppedWhileSignedOut) {
  GetGameServices().SetNextSignInResult(false);
  LeaderBoard* board = Board();
  Seconds(1);
  // Started after the failed sign-in has been logged, so the empty check below covers the score
  // call alone.
  LogSince signedOut;
  board->OnAddScoreToLeaderBorad("level_01", 1500);
  Seconds(1);
  EXPECT_TRUE(signedOut.lines().empty()) << "dropped silently, no sign-in started";
  EXPECT_FALSE(board->IsLogin());

  board->LogIn();
  Seconds(1);
  LogSince log;
  board->OnAddScoreToLeaderBorad("level_01", 1500);
  board->OnAddScoreToLeaderBorad("no_such_board", 1500);
  EXPECT_FALSE(Logged(log, "Update Score Success 1500")) << "the answer comes later";
  // Longer than the catalog's 0.2 s for a result, so both answers have arrived.
  Seconds(0.5);
  EXPECT_TRUE(Logged(log, "Update Score Success 1500"));
  EXPECT_TRUE(Logged(log, "Update Score Fail 1500"));
  EXPECT_EQ(GameServices::Leaderboards()[0].best, 1500);
}

TEST_F(Services, SignOutWritesWasUserLoginEvenWhenNeverSignedIn) {
  GetGameServices().SetNextSignInResult(false);
  LeaderBoard* board = Board();
  // A nonzero value makes the write of 0 by the sign-out visible.
  Prefs().SetInt(keys::WasUserLogin, 7);
  board->OnLogOut();
  EXPECT_EQ(Prefs().GetInt(keys::WasUserLogin), 0);
  // Only one frame had run before the sign-out, so the first sign-in, set to fail, was still
  // pending. This lets it finish before LogIn starts another.
  Seconds(1);
  board->LogIn();
  Seconds(1);
  ASSERT_TRUE(board->IsLogin());
  board->OnLogOut();
  EXPECT_FALSE(board->IsLogin());
  board->OnShowLeaderBoardUI();
  EXPECT_EQ(leaderboardScreens, 0);
}

TEST_F(Services, BestScoresAndProgressAreKeptPerTheirOrderAndSurviveTheNextRun) {
  ScratchDir dir;
  Use(LocalGameServices::Open(dir.str(), Catalog()));
  LeaderBoard* board = Board();
  Seconds(1);
  // The best value is posted second on both boards, so keeping merely the first or the last post
  // would fail.
  for (int score : {80, 95, 60}) board->OnAddScoreToLeaderBorad("level_01", score);
  for (int lap : {70, 52, 66}) board->OnAddScoreToLeaderBorad("fastest_lap", lap);
  board->AchivementProgress("first_finish", 100.0f);
  board->AchivementIncrement("trail_master", 4);
  board->AchivementIncrement("trail_master", 3);
  // 20% of 15 steps is 3, below the 4 + 3 = 7 already reached, so the count stays at 7.
  board->AchivementProgress("trail_master", 20.0f);  // 3 of 15 steps: never backwards
  Seconds(1);

  // Open is evaluated before Use removes the first service, so whatever it loads must already be
  // on disk; saving only when the old service is destroyed would be too late.
  Use(LocalGameServices::Open(dir.str(), Catalog()));
  const auto boards = GameServices::Leaderboards();
  EXPECT_EQ(boards[0].best, 95);
  EXPECT_EQ(boards[0].posts, 3);
  EXPECT_EQ(boards[1].best, 52) << "lower is better";
  const auto achievements = GameServices::Achievements();
  EXPECT_TRUE(achievements[0].unlocked);
  EXPECT_EQ(achievements[1].currentSteps, 7);
  EXPECT_FALSE(achievements[1].unlocked);
  EXPECT_NEAR(achievements[1].percent, 100.0 * 7 / 15, 1e-9);
}

TEST_F(Services, AchievementReportsTheServiceCannotTakeFail) {
  Board();
  Seconds(1);
  struct Case {
    const char* what;
    std::function<void(std::function<void(bool)>)> report;
    bool ok;
  };
  // The first four reports must be refused; the last overshoots a 15-step achievement and must be
  // accepted.
  const std::vector<Case> cases = {
      {"steps to a standard achievement",
       [](auto done) { GameServices::IncrementAchievement("first_finish", 1, done); }, false},
      {"no steps", [](auto done) { GameServices::IncrementAchievement("trail_master", 0, done); }, false},
      {"an unknown id", [](auto done) { GameServices::ReportProgress("no_such", 100, done); }, false},
      {"progress that is not a number", [](auto done) { GameServices::ReportProgress("first_finish", NAN, done); },
       false},
      {"more steps than there are", [](auto done) { GameServices::IncrementAchievement("trail_master", 99, done); },
       true},
  };
  for (const Case& c : cases) {
    // Starts empty so that a callback that never comes differs from a refusal: an empty optional
    // equals neither true nor false. The callback writes to it by reference, so it has to run
    // before this pass ends.
    std::optional<bool> answer;
    c.report([&answer](bool ok) { answer = ok; });
    Seconds(0.5);
    EXPECT_EQ(answer, c.ok) << c.what;
  }
  // The 99 steps are capped at the total of 15, which also unlocks the achievement.
  EXPECT_EQ(GameServices::Achievements()[1].currentSteps, 15);
  EXPECT_TRUE(GameServices::Achievements()[1].unlocked);
}

TEST_F(Services, ADamagedFileLeavesTheServiceEmptyWithOneWarning) {
  ScratchDir dir;
  std::ofstream(dir.file(LocalGameServices::kFileName), std::ios::binary) << std::string(4096, '\x01');
  LogSince log;
  Use(LocalGameServices::Open(dir.str(), Catalog()));
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);
  EXPECT_FALSE(GameServices::Leaderboards()[0].best);
  LeaderBoard* board = Board();
  Seconds(1);
  board->OnAddScoreToLeaderBorad("level_01", 42);
  Seconds(0.5);
  EXPECT_EQ(GameServices::Leaderboards()[0].best, 42);
  // Still the one warning from opening: storing a new score afterwards adds none.
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);
}

TEST(GameServicesCatalog, ReadsTheGamesAccountFromContent) {
  const GameServicesCatalog c = GameServicesCatalog::FromContent(AppConfig()["game_services"]);
  // Stops the test here on a wrong count, as the lines below index the list.
  ASSERT_EQ(c.leaderboards.size(), 15u);
  EXPECT_EQ(c.leaderboards[2].id, "level_03");
  EXPECT_EQ(c.leaderboards[2].format, GameServices::ScoreFormat::Seconds);
  EXPECT_GE(c.achievements.size(), 5u);
}

}  // namespace
}  // namespace ml
