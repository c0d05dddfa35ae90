// MenuIntro: the entrance animation of the main menu's header and button group. The scene adds
// it switched off; switching it on (the main menu does so once the privacy step is done) slides
// the element in from `offsetX`, `offsetY` design units away from its place with a spring, on
// real time, and then lets it breathe gently (scale 1 to `breath` and back) for as long as the
// screen lasts.
#pragma once

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/tween.h"

namespace ml {

class MenuIntro : public Component {
  ML_COMPONENT(MenuIntro)

 public:
  float offsetX = 0.0f;  // design units the element starts away from its place
  float offsetY = -300.0f;
  float duration = 1.0f;       // seconds of the slide
  float breath = 1.03f;        // scale at the top of a breath
  float breathSeconds = 1.2f;  // seconds each way

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Whether the slide has finished and the element breathes.
  bool settled() const { return settled_; }

 private:
  void Breathe();
  glm::vec2 home_{0.0f};
  bool hasHome_ = false;
  bool settled_ = false;
};

}  // namespace ml
