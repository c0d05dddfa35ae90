// The on-screen driving controls of the gameplay screen, as UI-model widgets:
//  - `TouchAxisButton`: a hold button that gives a touch layer's virtual axis its value while a
//    finger is on it (the pedals: "Vertical" +1 / -1; the left and right buttons: "Horizontal"
//    -1 / +1 of the button layer). Several buttons on one axis add up (gas and brake together
//    give 0).
//  - `TouchSteeringWheel`: a wheel the finger turns round its centre; its angle, as a share of
//    `maxAngle`, is "Horizontal" of the wheel layer. Let go, it returns to the centre.
// Both light up whenever their layer's axis points their way, so the keyboard and a gamepad
// (which feed the same layers on phone platforms) show on the controls too.
//
// The gameplay screen builds the set of controls that carry them with the screens' widget kit
// (BuildDrivingControls, scenes/driving_controls.h).
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/pointer_handler.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class TouchAxisButton : public Component {
  ML_COMPONENT(TouchAxisButton)
 public:
  std::string layer = "TouchButtons";
  std::string axis = "Vertical";
  float value = 1.0f;     // what this control adds while held
  std::string operation;  // the name its press is bound to, e.g. "TouchControls.Gas"
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 0.78f};
  glm::vec4 litColor{1.0f, 0.82f, 0.35f, 1.0f};

  bool held() const { return fingers_ > 0; }
  // Lit now: held, or the layer's axis points this control's way.
  bool lit() const { return lit_; }

  // Binds the Button on this object to `operation` (again, after the name changed).
  void Bind();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Press(bool down);
  std::string boundOperation_;
  bool bound_ = false;
  int fingers_ = 0;
  bool lit_ = false;
};

class TouchSteeringWheel : public Selectable, public PointerHandler {
  ML_COMPONENT(TouchSteeringWheel)
 public:
  std::string layer = "SteeringWheel";
  std::string axis = "Horizontal";
  float maxAngle = 180.0f;     // degrees of wheel turn for full lock
  float returnSpeed = 540.0f;  // degrees per second back to the centre when let go (real time)
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 0.85f};
  glm::vec4 litColor{1.0f, 0.86f, 0.45f, 1.0f};

  float angle() const { return angle_; }  // degrees, + turns right (clockwise on screen)
  bool held() const { return finger_ != kNoFinger; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;
  bool WantsFrameCalls() const override { return true; }
  void Fields(FieldVisitor& v) override;

 private:
  static constexpr int kNoFinger = -1000;
  float FingerAngle(const PointerEventData& e) const;
  int finger_ = kNoFinger;
  float angle_ = 0.0f;
  float lastFingerAngle_ = 0.0f;
};

}  // namespace ml
