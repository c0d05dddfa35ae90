/*
 * Runs an endless ping-pong scale tween while enabled, killing the old one before reading the
 * scale it starts from.
 */
#include "gameplay/bubble_effect.h"

namespace ml {

void bubbleEffect::OnEnable() {
  pulse_.Kill();
  const glm::vec3 from = transform().localScale;
  pulse_ = Tween::Scale(gameObject(), from * kShrink, kHalfPeriod)
               .SetEase(Ease::InOutSine)
               .SetRealTime()
               .SetLoops(-1, LoopType::PingPong);
}

void bubbleEffect::OnDisable() { pulse_.Kill(); }

}  // namespace ml
