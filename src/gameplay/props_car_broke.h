// Broken windows: a hard dent in the vehicle's body cracks the windows of the vehicle being
// driven, with the sound of breaking glass, on every dent that does real damage.
#pragma once

#include "platform/deform.h"
#include "platform/scene.h"

namespace ml {

class CarBroke : public Component {
  ML_COMPONENT(CarBroke)

 public:
  static constexpr float kBreakDamage = 0.001f;  // structural damage above which glass breaks

  float value = 0.0f;  // the structural damage of the last dent

  void Fields(FieldVisitor& v) override { v.Field("value", value); }
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrameCalls() const override { return false; }

  // What a deform event of the deformer on this object does (public for tests and tools).
  void OnDeform(MeshDeformer& deformer);

 private:
  Ref<MeshDeformer> deformer_;
  int listener_ = 0;
};

}  // namespace ml
