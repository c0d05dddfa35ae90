// Mudlark platform seam: tweens.
//
// A tween changes one value of one target over time: an object's scale or position, a UI
// element's anchored position, an image's fill amount, or any float through a callback.
// Tweens advance once per frame, after LateUpdate, on game time (default: stops while the game
// is paused) or on real time (`.SetRealTime()`: banners and dialogs that move while paused).
// A tween whose target is destroyed ends quietly, without its completion callback.
//
//   Tween::PunchScale(dialog->transform().GetChild(0)->gameObject(), {1.5f, 1.5f, 0}, 1.0f);
//   Tween::MoveAnchored(*banner, {0, 0}, 1.0f).SetEase(Ease::Spring).SetRealTime();
//   Tween::Scale(label->gameObject(), s * 0.9f, 0.6f).SetEase(Ease::InOutSine).SetRealTime()
//       .SetLoops(-1, LoopType::PingPong);                      // a pulse without end
//   Tween::Fill(*bar, 0.75f, 1.0f);
//   Tween::Kill(label->gameObject());                           // stops the pulse
//
// The start value is read when the tween is made, so a pulse eases from the current scale.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ml {

class Object;
class GameObject;
class RectTransform;
class Image;

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  OutBack,
  OutElastic,
  OutBounce,
  Spring,  // overshoots and settles, like a slide that springs into place
  Punch,   // leaves the start value and comes back to it, shaking less and less
};

// The eased share 0..1 (Punch: a shake that is 0 at both ends) for a time share t in 0..1.
float EaseValue(Ease ease, float t);

enum class LoopType {
  Restart,   // each loop starts again from the start value
  PingPong,  // every other loop runs backwards
};

struct TweenId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

// Handle to a running tween; every setter returns the handle so calls chain. A handle to a tween
// that has ended does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(TweenId id) : id_(id) {}
  TweenHandle& SetEase(Ease e);
  TweenHandle& SetRealTime(bool on = true);  // run on real time (not slowed or stopped by the time scale)
  TweenHandle& SetDelay(float seconds);
  // `count` loops in all (-1: without end); a tween without end never completes.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& OnComplete(std::function<void()> done);
  bool IsActive() const;
  void Kill();  // ends it now, without the completion callback
  TweenId id() const { return id_; }

 private:
  TweenId id_;
};

namespace Tween {
inline constexpr float kDefaultDuration = 1.0f;  // seconds, when a caller gives none

// Shakes the object's local scale by up to `amount` (added to the scale) and back to where it was.
// `vibrato`: half-swings over the whole duration. A new punch on an object that is still shaking
// replaces the old one and returns to the same resting scale. The ease setting does not apply.
TweenHandle PunchScale(GameObject& target, glm::vec3 amount, float duration = kDefaultDuration, int vibrato = 10);
// Scales the object's local scale to `to`.
TweenHandle Scale(GameObject& target, glm::vec3 to, float duration = kDefaultDuration);
// Moves the object's local position to `to`.
TweenHandle MoveLocal(GameObject& target, glm::vec3 to, float duration = kDefaultDuration);
// Moves a UI element's anchored position to `to` (design units).
TweenHandle MoveAnchored(RectTransform& target, glm::vec2 to, float duration = kDefaultDuration);
// Animates an image's fill amount to `to`.
TweenHandle Fill(Image& target, float to, float duration = kDefaultDuration);
// Any float: `apply` gets the value each frame; it stops when `owner` dies (if given).
TweenHandle Value(float from, float to, float duration, std::function<void(float)> apply, Object* owner = nullptr);

// Ends every tween of `target` (an object, or the component a tween was made on); returns how many.
int Kill(Object& target);
bool IsTweening(Object& target);
// Number of running tweens.
int ActiveCount();
}  // namespace Tween

}  // namespace ml
