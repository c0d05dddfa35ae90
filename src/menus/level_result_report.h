// LevelResultReport: what the result screen tells the player services, through the ad
// scheduler's event operation and pass-throughs, about the level just played. Every result is an
// analytics event (the seconds left as the score); a finished level also posts those seconds to
// the level's leaderboard and advances the achievements of a first finish, of finishing every
// level and of the xp earned.
#pragma once

#include "platform/scene.h"

namespace ml {

class LevelResultReport : public Component {
  ML_COMPONENT(LevelResultReport)

 public:
  static constexpr int kLevelCount = 15;

  void Start() override;

 private:
  void ReportFinish(int level, int secondsLeft, int earned);
};

}  // namespace ml
