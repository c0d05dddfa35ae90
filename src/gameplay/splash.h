// Splash: the first screen of the game. It stays up for a few seconds of game time and then
// loads the main menu directly, without a loading panel or any input.
#pragma once

#include "platform/scene.h"

namespace ml {

class Splash : public Component {
  ML_COMPONENT(Splash)

 public:
  static constexpr float kShowSeconds = 3.0f;
  void Start() override;

 private:
  Routine ShowThenLoadMenu();
};

}  // namespace ml
