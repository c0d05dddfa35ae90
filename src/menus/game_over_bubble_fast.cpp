#include "menus/game_over_bubble_fast.h"

namespace ml {

void BubbleFast::OnEnable() {
  pulse_.Kill();
  restScale_ = transform().localScale;
  pulsing_ = true;
  pulse_ = Tween::Scale(gameObject(), restScale_ * kShrink, kHalfPeriod)
               .SetEase(Ease::InOutSine)
               .SetRealTime()
               .SetLoops(-1, LoopType::PingPong);
}

void BubbleFast::OnDisable() {
  pulse_.Kill();
  // A pulse stopped half way would leave the button a little small for good.
  if (pulsing_) transform().localScale = restScale_;
  pulsing_ = false;
}

}  // namespace ml
