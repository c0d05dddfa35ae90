// The tween list of the current runtime. It lives in a component on a surviving object, so it
// advances after every LateUpdate pass and ends with the runtime that owns it (tests make a new
// runtime each time).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/tween.h"

namespace ml {

// A shake 0 at both ends, `vibrato` half-swings over the time share t in 0..1.
float PunchShake(float t, int vibrato);

struct TweenState {
  TweenId id;
  Object* target = nullptr;    // what Kill/IsTweening match
  GameObject* host = nullptr;  // the object the target is or sits on
  std::shared_ptr<bool> life;  // the target's life token
  float duration = 1.0f;
  float elapsed = 0.0f;
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  int punchVibrato = 0;       // > 0: a punch, shaped by PunchShake instead of the ease
  glm::vec3 punchBase{1.0f};  // the scale a punch returns to
  bool realTime = false;
  int loops = 1;  // -1: without end
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  std::function<void(float)> apply;  // gets the eased share
  std::function<void()> onComplete;
  bool finished = false;
  bool TargetAlive() const;
};

class TweenRunner : public Component {
  ML_COMPONENT(TweenRunner)
 public:
  TweenRunner() = default;
  // The runner of the current runtime, made on first use.
  static TweenRunner& Get();
  // The runner if one exists already (no creation).
  static TweenRunner* Find();

  TweenState& Add(TweenState state);
  TweenState* Lookup(TweenId id);
  int Kill(Object& target);
  // The running punch of `target`, if any.
  TweenState* FindPunch(Object& target);
  bool IsTweening(Object& target);
  int ActiveCount() const;
  // Advances every tween by its clock's frame time.
  void Advance(float gameDelta, float realDelta);

  void LateUpdate() override;

 private:
  std::vector<TweenState> tweens_;
  std::vector<TweenState> added_;  // made while advancing; joined afterwards
  bool advancing_ = false;
  std::uint64_t nextId_ = 1;
};

}  // namespace ml
