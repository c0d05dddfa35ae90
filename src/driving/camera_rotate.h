// CameraRotate: the display camera of a vehicle on show (the garage). A one-finger drag turns the
// camera around the vehicle and zooms in a little; left alone it keeps turning slowly and zooms
// back out. The turn rate eases towards its goal, so a flick coasts and then settles.
#pragma once

#include "platform/scene.h"

namespace ml {

class CameraRotate : public Component {
  ML_COMPONENT(CameraRotate)

 public:
  static constexpr float kNearFov = 50.0f;  // degrees while dragging
  static constexpr float kFarFov = 60.0f;   // degrees when left alone

  float cameraRotateSpeed = 5.0f;  // turn per pixel of finger movement (clamped to 2 px a frame)
  float simplerotate = 5.0f;       // idle turn: simplerotate x 0.02 degrees per frame
  Ref<GameObject> vehicleRoot;     // what the camera turns around

  void Fields(FieldVisitor& v) override {
    v.Field("cameraRotateSpeed", cameraRotateSpeed);
    v.Field("simplerotate", simplerotate);
    v.Field("vehicleRoot", vehicleRoot);
  }

  void Update() override;

  float turnRate() const { return x; }  // degrees per frame

 private:
  float x = 0.0f;  // current turn in degrees per frame
};

}  // namespace ml
