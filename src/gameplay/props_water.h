// Water contact effects.
//  - `WaterSplashes`: something that lands on a solid water object (a riverbed or lake floor
//    tagged "Water") shows its first child, the splash effect.
//  - `ObjectOn`: something that a "Water" trigger volume touches shows its `Water` object.
#pragma once

#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

class WaterSplashes : public Component {
  ML_COMPONENT(WaterSplashes)

 public:
  void OnCollisionEnter(const Collision& collision) override;
  bool WantsFrameCalls() const override { return false; }
};

class ObjectOn : public Component {
  ML_COMPONENT(ObjectOn)

 public:
  Ref<GameObject> Water;  // shown on contact with water

  void Fields(FieldVisitor& v) override { v.Field("Water", Water); }
  void OnTriggerEnter(Collider& other) override;
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace ml
