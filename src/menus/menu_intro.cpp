/*
 * Slides an element to its place from an offset, then repeats a small scale change until it is
 * disabled. The place is recorded at the first enable only, so later runs cannot mistake a shifted
 * position for home.
 */
#include "menus/menu_intro.h"

#include "platform/ui.h"

namespace ml {

void MenuIntro::Fields(FieldVisitor& v) {
  v.Field("offsetX", offsetX);
  v.Field("offsetY", offsetY);
  v.Field("duration", duration);
  v.Field("breath", breath);
  v.Field("breathSeconds", breathSeconds);
}

void MenuIntro::OnEnable() {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  if (!hasHome_) {
    home_ = rect->anchoredPosition;
    hasHome_ = true;
  }
  settled_ = false;
  // The slide is keyed on the rect and the breathing on the object, so both need killing before
  // position and scale are reset.
  Tween::Kill(*rect);
  Tween::Kill(gameObject());
  transform().localScale = glm::vec3(1.0f);
  // With home at (0, 100) and the default offsets, the slide starts at (0, -200).
  rect->anchoredPosition = home_ + glm::vec2(offsetX, offsetY);
  Tween::MoveAnchored(*rect, home_, duration).SetEase(Ease::Spring).SetRealTime().OnComplete([this] { Breathe(); });
}

void MenuIntro::Breathe() {
  settled_ = true;
  Tween::Scale(gameObject(), glm::vec3(breath, breath, 1.0f), breathSeconds)
      .SetEase(Ease::InOutSine)
      .SetRealTime()
      .SetLoops(-1, LoopType::PingPong);
}

void MenuIntro::OnDisable() {
  if (auto* rect = GetComponent<RectTransform>()) {
    Tween::Kill(*rect);
    if (hasHome_) rect->anchoredPosition = home_;
  }
  Tween::Kill(gameObject());
  transform().localScale = glm::vec3(1.0f);
  settled_ = false;
}

}  // namespace ml
