// LeaderBoard: the game's side of the game services. It signs the player in when its scene
// starts, and offers showing the leaderboards and the achievements, posting a score, reporting
// achievement progress or steps, and signing out. It keeps no sign-in state of its own: "signed
// in" is always asked of the service. The ad scheduler forwards its leaderboard pass-throughs
// here; the ids are the callers'.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace ml {

class LeaderBoard : public Component {
  ML_COMPONENT(LeaderBoard)

 public:
  void Start() override;

  // Starts a sign-in; its result arrives later ("Login Sucess " or "Login failed " in the log).
  void LogIn();
  bool IsLogin() const;
  // Signed in: shows the service's screen. Signed out: starts a sign-in and shows nothing (the
  // player asks again).
  void OnShowLeaderBoardUI();
  void OnShowAchievementsUI();
  // These do nothing while signed out.
  void OnAddScoreToLeaderBorad(const std::string& LID, std::int32_t score);
  void AchivementProgress(const std::string& achiveMentID, float progress);
  void AchivementIncrement(const std::string& achiveMentID, std::int32_t incrementVal);
  // Signs out and records it ("wasUserLogin" = 0).
  void OnLogOut();
};

}  // namespace ml
