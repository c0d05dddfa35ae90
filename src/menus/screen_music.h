// ScreenMusic: sets the music source on its object to the stored music volume when the screen
// starts, for screens whose own component has no music field (the result screen).
#pragma once

#include "platform/scene.h"

namespace ml {

class ScreenMusic : public Component {
  ML_COMPONENT(ScreenMusic)

 public:
  bool WantsFrameCalls() const override { return false; }
  void Awake() override;
};

}  // namespace ml
