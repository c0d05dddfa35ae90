// Rock falls.
//
// A rock volume of a level (tagged "RocksTrigger") carries an `InstantiatedPos`: where to drop the
// rocks, which rock-fall template to copy there and what to tell the player. The mission triggers
// spawn the copy when the vehicle drives in; the copy's `DestroyRocks` clears its rocks away
// 10 s of real time later, so a paused game does not keep them on the road.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ml {

class InstantiatedPos : public Component {
  ML_COMPONENT(InstantiatedPos)

 public:
  glm::vec3 Pos{0.0f};      // world position of the spawned copy
  Ref<GameObject> Objects;  // the rock-fall template
  std::string Message;      // shown in the message bar

  void Fields(FieldVisitor& v) override {
    v.Field("Pos", Pos);
    v.Field("Objects", Objects);
    v.Field("Message", Message);
  }
  bool WantsFrameCalls() const override { return false; }
};

class DestroyRocks : public Component {
  ML_COMPONENT(DestroyRocks)

 public:
  static constexpr float kLifeSeconds = 10.0f;  // real seconds

  std::vector<Ref<GameObject>> Rocks;  // removed together when the time is up

  void Fields(FieldVisitor& v) override { v.Field("Rocks", Rocks); }
  void Start() override;
  bool WantsFrameCalls() const override { return false; }

 private:
  Routine ClearLater();
};

}  // namespace ml
