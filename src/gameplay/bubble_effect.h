// bubbleEffect: the pulse of the countdown label in the last seconds of a level. While the
// component is enabled, its object's scale breathes between its scale at switch-on and 0.9 times
// that, 0.6 s each way with sine easing, on real time (so it keeps pulsing in slow motion).
// Switching the component off stops the pulse where it is; the level controller resets the scale.
#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/tween.h"

namespace ml {

class bubbleEffect : public Component {
  ML_COMPONENT(bubbleEffect)

 public:
  static constexpr float kShrink = 0.9f;
  static constexpr float kHalfPeriod = 0.6f;  // seconds each way

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  TweenHandle pulse_;
};

}  // namespace ml
