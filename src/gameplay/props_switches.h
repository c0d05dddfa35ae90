// Single-purpose switches that scene animations and buttons call.
#pragma once

#include "platform/scene.h"

namespace ml {

// Switches off the animator on its object.
class animtoroff : public Component {
  ML_COMPONENT(animtoroff)

 public:
  void AnimOff();
  bool WantsFrameCalls() const override { return false; }
};

// Hides its object.
class hide : public Component {
  ML_COMPONENT(hide)

 public:
  void HideObj() { gameObject().SetActive(false); }
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace ml
