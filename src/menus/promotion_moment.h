// When a screen asks the ad scheduler for a full-screen cross-promotion of our other games: the
// video on the main menu, the window on the result screen. Never at the first visit of a run
// (the main menu's first belongs to the privacy step and the welcome, the first result to the
// first level), then at every `everyNth` visit, `delay` seconds of real time after the screen
// starts, and only while none of the screen's `blockers` (a dialog, the loading panel) is up. The
// scheduler's switches and the handler decide the rest (a window shows only once its panel holds
// an app, a video only once one is cached).
#pragma once

#include <vector>

#include "platform/scene.h"

namespace ml {

class PromotionMoment : public Component {
  ML_COMPONENT(PromotionMoment)
 public:
  enum class Kind { Video, Window };
  static constexpr const char* kKindNames[] = {"Video", "Window"};

  Kind kind = Kind::Video;
  float delay = 1.5f;  // real seconds after the screen starts
  int everyNth = 2;    // the 2nd, 4th, ... visit of a run
  std::vector<Ref<GameObject>> blockers;

  void Start() override;
  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }

 private:
  Routine AskLater();
  void Ask();
};

}  // namespace ml
