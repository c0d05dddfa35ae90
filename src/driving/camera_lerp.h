// CamLerp: glides a display camera between five preset positions (the children of `parent`) on
// next / previous buttons. Each frame starts from where the camera is, so the glide slows down as
// it arrives and is exactly on the preset once `t` reaches 1.
#pragma once

#include "platform/scene.h"

namespace ml {

class CamLerp : public Component {
  ML_COMPONENT(CamLerp)

 public:
  Ref<GameObject> parent;  // its five children are the presets
  float t = 0.0f;          // progress of the current glide

  void Fields(FieldVisitor& v) override {
    v.Field("parent", parent);
    v.Field("t", t);
  }

  void Update() override;
  void OnNext();
  void OnPrevious();

  int preset() const { return num; }

 private:
  float time2reach = 5.0f;  // seconds over which `t` grows by 1
  int num = 0;              // index of the preset being approached
};

}  // namespace ml
