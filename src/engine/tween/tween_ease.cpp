// Easing curves: share of the way (0..1) for a share of the time (0..1). Every curve but Punch
// ends exactly at 1, so a tween always lands on its end value.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tween/tween_runner.h"
#include "platform/tween.h"

namespace ml {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float PunchShake(float t, int vibrato) {
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  // Swings that die away linearly; with a whole number of half-swings it is 0 at both ends.
  int swings = std::max(1, vibrato);
  return std::sin(kPi * static_cast<float>(swings) * t) * (1.0f - t);
}

float EaseValue(Ease ease, float t) {
  if (ease == Ease::Punch) return PunchShake(t, 10);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1.0f - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1.0f;
      return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
    case Ease::OutElastic: return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2 * kPi / 3)) + 1.0f;
    case Ease::OutBounce: return OutBounce(t);
    case Ease::Spring:
      // A damped swing about the end: overshoots by about 9 % near 40 % of the time, then settles.
      // cos(2.5 pi) = 0, so the curve meets 1 at the end without a jump.
      return 1.0f - std::exp(-6.0f * t) * std::cos(2.5f * kPi * t);
    case Ease::Punch: break;
  }
  return t;
}

}  // namespace ml
