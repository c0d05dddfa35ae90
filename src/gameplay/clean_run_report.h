// CleanRunReport: tells the game services (through the ad scheduler's pass-through) when the
// player reaches a level's finish without having lost a life: the "no_life_lost" achievement. It
// watches the level controller's lives from the start of the level; nothing is reported for a
// finish after a respawn.
#pragma once

#include "platform/scene.h"

namespace ml {

class CleanRunReport : public Component {
  ML_COMPONENT(CleanRunReport)

 public:
  void Start() override;
  void Update() override;

 private:
  int startLives_ = 0;
  bool lostALife_ = false;
  bool done_ = false;
};

}  // namespace ml
