// ServiceScreen: a screen of the game services (the leaderboards, the achievements) shown over
// whatever screen asked for it, as a phone shows the service's own screen on top of the game.
// Close (its close button, or the device Back key) takes it away. While it is up, the screen
// underneath does not take the Back key: `Underneath`, the component that answers Back there, is
// switched off and comes back once the service screen is gone.
#pragma once

#include "platform/scene.h"

namespace ml {

class ServiceScreen : public Component {
  ML_COMPONENT(ServiceScreen)

 public:
  Ref<Component> Underneath;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Close();
};

}  // namespace ml
