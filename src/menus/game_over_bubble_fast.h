// BubbleFast: the quick pulse of a button that invites a tap (Next or Restart on the result
// screen, the chosen level on the level selection). While the component is enabled, the object's
// scale eases to 0.98 times its scale at switch-on and back, 0.2 s each way with sine easing, on
// real time. Switching it off stops the pulse and puts the button back at its own size. Scenes add
// it switched off; the screen switches it on for the button it wants to pulse.
#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/tween.h"

namespace ml {

class BubbleFast : public Component {
  ML_COMPONENT(BubbleFast)

 public:
  static constexpr float kShrink = 0.98f;
  static constexpr float kHalfPeriod = 0.2f;  // seconds each way

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  TweenHandle pulse_;
  glm::vec3 restScale_{1.0f};
  bool pulsing_ = false;
};

}  // namespace ml
