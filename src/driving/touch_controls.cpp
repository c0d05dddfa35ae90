#include "driving/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/time.h"

namespace ml {
namespace {

// What each held button adds to its layer axis; the axis is their sum.
std::map<std::string, std::map<const TouchAxisButton*, float>>& Contributions() {
  static std::map<std::string, std::map<const TouchAxisButton*, float>> all;
  return all;
}

void Contribute(const TouchAxisButton* button, const std::string& layer, const std::string& axis, float value) {
  auto& parts = Contributions()[layer + "\n" + axis];
  if (value == 0.0f)
    parts.erase(button);
  else
    parts[button] = value;
  float sum = 0.0f;
  for (auto& [b, v] : parts) sum += v;
  TouchControls::SetAxis(layer, axis, std::clamp(sum, -1.0f, 1.0f));
}

float WrapDegrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

void SetImageColour(GameObject& g, const glm::vec4& c) {
  if (auto* image = g.GetComponent<Image>()) image->color = c;
}

}  // namespace

// ---- TouchAxisButton ----

void TouchAxisButton::Awake() { Bind(); }

void TouchAxisButton::Bind() {
  Button* button = GetComponent<Button>();
  if (!button) return;
  if (bound_) {
    button->onDown.RemoveListener(boundOperation_);
    button->onUp.RemoveListener(boundOperation_ + "Up");
  }
  button->onDown.AddListener(operation, [this] { Press(true); });
  button->onUp.AddListener(operation + "Up", [this] { Press(false); });
  boundOperation_ = operation;
  bound_ = true;
}

void TouchAxisButton::Press(bool down) {
  fingers_ = std::max(0, fingers_ + (down ? 1 : -1));
  Contribute(this, layer, axis, fingers_ > 0 ? value : 0.0f);
}

void TouchAxisButton::Update() {
  float now = TouchControls::GetAxis(layer, axis);
  lit_ = held() || (value > 0 ? now > 0.3f : value < 0 ? now < -0.3f : false);
  SetImageColour(gameObject(), lit_ ? litColor : normalColor);
}

void TouchAxisButton::OnDisable() {
  // Hidden with the controls (pause, end of level): a held pedal lets go.
  if (fingers_ > 0) {
    fingers_ = 0;
    Contribute(this, layer, axis, 0.0f);
  }
  lit_ = false;
}

void TouchAxisButton::Fields(FieldVisitor& v) {
  v.Field("layer", layer);
  v.Field("axis", axis);
  v.Field("value", value);
  v.Field("operation", operation);
  v.Field("normalColor", normalColor);
  v.Field("litColor", litColor);
}

// ---- TouchSteeringWheel ----

float TouchSteeringWheel::FingerAngle(const PointerEventData& e) const {
  glm::vec2 d = e.position - e.elementCentre;
  // Canvas y points down, so atan2 grows clockwise on screen: turning right is positive.
  return glm::degrees(std::atan2(d.y, d.x));
}

void TouchSteeringWheel::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable() || held()) return;  // one finger turns the wheel
  finger_ = e.pointerId;
  lastFingerAngle_ = FingerAngle(e);
}

void TouchSteeringWheel::OnPointerDrag(const PointerEventData& e) {
  if (e.pointerId != finger_) return;
  glm::vec2 d = e.position - e.elementCentre;
  // Too near the hub the angle jumps about; wait for the finger to move out.
  if (std::hypot(d.x, d.y) < 8.0f) return;
  float a = FingerAngle(e);
  angle_ = std::clamp(angle_ + WrapDegrees(a - lastFingerAngle_), -maxAngle, maxAngle);
  lastFingerAngle_ = a;
  TouchControls::SetAxis(layer, axis, maxAngle > 0 ? angle_ / maxAngle : 0.0f);
}

void TouchSteeringWheel::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == finger_) finger_ = kNoFinger;
}

void TouchSteeringWheel::Update() {
  if (!held() && angle_ != 0.0f) {
    float step = returnSpeed * Time::unscaledDeltaTime();
    angle_ = std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
    TouchControls::SetAxis(layer, axis, maxAngle > 0 ? angle_ / maxAngle : 0.0f);
  }
  // Show what the layer says, so a keyboard or gamepad turning the wheel layer turns it too.
  float now = TouchControls::GetAxis(layer, axis);
  float shown = held() ? angle_ : now * maxAngle;
  transform().localRotation = glm::angleAxis(glm::radians(-shown), glm::vec3(0, 0, 1));
  SetImageColour(gameObject(), held() || std::abs(now) > 0.05f ? litColor : normalColor);
}

void TouchSteeringWheel::OnDisable() {
  finger_ = kNoFinger;
  if (angle_ != 0.0f) {
    angle_ = 0.0f;
    TouchControls::SetAxis(layer, axis, 0.0f);
  }
}

void TouchSteeringWheel::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("layer", layer);
  v.Field("axis", axis);
  v.Field("maxAngle", maxAngle);
  v.Field("returnSpeed", returnSpeed);
  v.Field("normalColor", normalColor);
  v.Field("litColor", litColor);
}

// ---- KeyHoldButton ----

void KeyHoldButton::Update() {
  Button* button = GetComponent<Button>();
  if (!button) return;
  const bool held = Input::GetKey(key);
  if (held != keyDown_) {
    keyDown_ = held;
    // A finger already holding the button has pressed it; the key neither presses it twice nor
    // lets go under the finger.
    if (!button->isPressed()) held ? button->onDown.Invoke() : button->onUp.Invoke();
  }
  lit_ = keyDown_ || button->isPressed();
  SetImageColour(gameObject(), lit_ ? litColor : normalColor);
}

void KeyHoldButton::OnDisable() {
  // Hidden with the controls: a held key lets go of what it held.
  if (keyDown_)
    if (Button* button = GetComponent<Button>(); button && !button->isPressed()) button->onUp.Invoke();
  keyDown_ = lit_ = false;
}

void KeyHoldButton::Fields(FieldVisitor& v) {
  v.Field("normalColor", normalColor);
  v.Field("litColor", litColor);
}

// ---- TouchLookArea ----

void TouchLookArea::Update() {
  // The game's touches are the fingers no control took: any of them may look. The first to come
  // down looks until it lifts; the others are left alone.
  glm::vec2 moved{0.0f};
  bool still = false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (finger_ == kNoFinger && t.phase == TouchPhase::Began) finger_ = t.fingerId;
    if (t.fingerId != finger_) continue;
    still = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    moved = t.deltaPosition;
  }
  if (!still) finger_ = kNoFinger;
  const float height = static_cast<float>(std::max(Camera::screenSize().y, 1));
  const float scale = unitsPerPixel * 720.0f / height;
  Feed(moved.x * scale, moved.y * scale);
}

void TouchLookArea::Feed(float x, float y) {
  TouchControls::SetAxis(layer, "Mouse X", x);
  TouchControls::SetAxis(layer, "Mouse Y", y);
}

void TouchLookArea::OnDisable() {
  finger_ = kNoFinger;
  Feed(0.0f, 0.0f);
}

void TouchLookArea::Fields(FieldVisitor& v) {
  v.Field("layer", layer);
  v.Field("unitsPerPixel", unitsPerPixel);
}

}  // namespace ml
