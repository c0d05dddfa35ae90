// LevelResultReport: what the result screen tells the player services about the level just
// played. Every result is an analytics event (the seconds left as the score); a finished level
// also posts those seconds to the level's leaderboard and advances the achievements of a first
// finish, of finishing every level and of the xp earned.
#pragma once

#include "platform/scene.h"
#include "services/leader_board.h"
#include "services/u_analytical.h"

namespace ml {

class LevelResultReport : public Component {
  ML_COMPONENT(LevelResultReport)

 public:
  static constexpr int kLevelCount = 15;

  Ref<LeaderBoard> Board;        // handed down by the scene
  Ref<UAnalytical> Analyticals;  // the same

  void Fields(FieldVisitor& v) override;
  void Start() override;

 private:
  void ReportFinish(int level, int secondsLeft, int earned);
};

}  // namespace ml
