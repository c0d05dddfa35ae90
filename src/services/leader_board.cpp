/*
 * Passes the game's requests on to the game services, asking IsLogin before each one that needs a
 * signed-in player. Start sets the service up and makes the first sign-in attempt; after that, a
 * request to show a screen while signed out starts another attempt, whereas scores and achievement
 * reports are simply dropped, not queued.
 */
#include "services/leader_board.h"

#include "core/pref_keys.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace ml {

void LeaderBoard::Start() {
  GameServices::ClientConfiguration config = GameServices::DefaultConfiguration();
  GameServices::SetDebugLogging(true);
  // The configuration goes in before Activate and the sign-in, which both use the service.
  GameServices::Initialize(config);
  GameServices::Activate();
  LogIn();
}

void LeaderBoard::LogIn() {
  GameServices::Activate();
  // The answer touches nothing of this component, so it is safe after the component is gone.
  GameServices::Authenticate([](bool success) {
    if (success) {
      Log::Info("Login Sucess ");
      GameServices::Activate();
    } else {
      Log::Info("Login failed ");
    }
    // Runs after success and failure alike.
    Prefs().Flush();
  });
}

bool LeaderBoard::IsLogin() const { return GameServices::IsAuthenticated(); }

void LeaderBoard::OnShowLeaderBoardUI() {
  if (!IsLogin()) {
    LogIn();
    return;
  }
  GameServices::Activate();
  GameServices::ShowLeaderboardUI();
}

void LeaderBoard::OnShowAchievementsUI() {
  if (!IsLogin()) {
    LogIn();
    return;
  }
  GameServices::Activate();
  GameServices::ShowAchievementsUI();
}

void LeaderBoard::OnAddScoreToLeaderBorad(const std::string& LID, std::int32_t score) {
  if (!IsLogin()) return;
  GameServices::Activate();
  // The callback holds its own copy of the score, so it can still log it after this call has
  // returned.
  GameServices::ReportScore(static_cast<std::int64_t>(score), LID, [score](bool success) {
    Log::Info((success ? "Update Score Success " : "Update Score Fail ") + std::to_string(score));
  });
}

void LeaderBoard::AchivementProgress(const std::string& achiveMentID, float progress) {
  if (!IsLogin()) return;
  GameServices::Activate();
  // The empty callback means the outcome is not logged, unlike a posted score.
  GameServices::ReportProgress(achiveMentID, static_cast<double>(progress), {});
}

void LeaderBoard::AchivementIncrement(const std::string& achiveMentID, std::int32_t incrementVal) {
  if (!IsLogin()) return;
  GameServices::Activate();
  GameServices::IncrementAchievement(achiveMentID, incrementVal, {});
}

void LeaderBoard::OnLogOut() {
  GameServices::SignOut();
  Prefs().SetInt(keys::WasUserLogin, 0);
  Prefs().Flush();
}

}  // namespace ml
