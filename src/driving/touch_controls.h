// The on-screen driving controls of the gameplay screen, as UI-model widgets:
//  - `TouchAxisButton`: a hold button that gives a touch layer's virtual axis its value while a
//    finger is on it (the pedals: "Vertical" +1 / -1; the left and right buttons: "Horizontal"
//    -1 / +1 of the button layer). Several buttons on one axis add up (gas and brake together
//    give 0).
//  - `TouchSteeringWheel`: a wheel the finger turns round its centre; its angle, as a share of
//    `maxAngle`, is "Horizontal" of the wheel layer. Let go, it returns to the centre.
//  - `KeyHoldButton`: a hold button a key holds too (the hand brake on Space, which the gamepad's
//    A button also presses): the key presses and releases it as a finger would, and its face
//    lights while either holds it.
//  - `TouchLookArea`: the rest of the screen. A finger dragged where no control is (or the mouse
//    with its left button, in phone mode) gives the button layer's "Mouse X" / "Mouse Y" its
//    movement, which turns the orbit views. One finger looks; the others still drive.
// The first two light up whenever their layer's axis points their way, so the keyboard and a
// gamepad (which feed the same layers on phone platforms) show on the controls too.
//
// The gameplay screen builds the set of controls that carry them with the screens' widget kit
// (BuildDrivingControls, scenes/driving_controls.h).
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/input.h"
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

class KeyHoldButton : public Component {
  ML_COMPONENT(KeyHoldButton)
 public:
  KeyCode key = KeyCode::Space;
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 0.78f};
  glm::vec4 litColor{1.0f, 0.82f, 0.35f, 1.0f};

  bool lit() const { return lit_; }

  void Update() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  bool keyDown_ = false;
  bool lit_ = false;
};

class TouchLookArea : public Component {
  ML_COMPONENT(TouchLookArea)
 public:
  std::string layer = "TouchButtons";
  // Axis units per pixel of drag on a screen 720 pixels high (scaled to the actual height): with
  // the orbit's 4 degrees per unit, a drag across the height of the screen turns the view 144
  // degrees.
  float unitsPerPixel = 0.05f;

  bool looking() const { return finger_ != kNoFinger; }

  void Update() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  static constexpr int kNoFinger = -1000;
  void Feed(float x, float y);
  int finger_ = kNoFinger;
};

}  // namespace ml
