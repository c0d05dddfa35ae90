// PlayerKeys: the keyboard and gamepad presses of the driving screen's buttons, on the level
// controller's object. Each action of the Controls page (core/controls.h) does what its on-screen
// button does, and only while that button could be pressed: camera, respawn (while the respawn
// button is interactable), pause (and resume), hand brake, reverse and water splash held. The
// pedals and steering reach the vehicle through the named axes, Back through the level controller.
#pragma once

#include <array>

#include "platform/scene.h"

namespace ml {

class GameManager;

class PlayerKeys : public Component {
  ML_COMPONENT(PlayerKeys)

 public:
  void Awake() override;
  void Update() override;

 private:
  // A held button: down when the action's key goes down, up when it goes up or driving stops.
  struct Hold {
    void (GameManager::*down)();
    void (GameManager::*up)();
    bool held = false;
  };
  void Follow(GameManager& gm, int action, Hold& hold, bool driving);
  std::array<Hold, 3> holds_{};  // hand brake, reverse, splash
};

}  // namespace ml
