// Input state: live feeds turned into one consistent view per frame.
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/device.h"

namespace ml {

namespace {
// How fast the keyboard axes follow the keys (units per second), as engines of this kind default.
constexpr float kSensitivity = 3.0f;
constexpr float kGravity = 3.0f;
constexpr float kMouseAxisScale = 0.1f;   // pixels -> "Mouse X"/"Mouse Y"
constexpr float kScrollAxisScale = 0.1f;  // notches -> "Mouse ScrollWheel"
constexpr float kStickDeadZone = 0.15f;
// The arrow keys turn the on-screen steering wheel as a hand does: full lock in half a second,
// and let go, back to the centre as fast as the wheel springs back by itself (540 degrees a
// second over its 180 degrees of lock).
constexpr float kWheelTurnRate = 2.0f;    // units of the wheel axis per second
constexpr float kWheelReturnRate = 3.0f;  // the same, letting go

float Clamp1(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

float DeadZone(float v) {
  if (std::fabs(v) < kStickDeadZone) return 0.0f;
  return std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}
}  // namespace

InputSystem& GetInputSystem() {
  static InputSystem system;
  return system;
}

bool InputSystem::PhoneControls() {
  const RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// ---- feeding ----

void InputSystem::SetKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  liveKeys_[Index(key)] = down;
  // Latched for the next frame: a tap pressed and released before it starts is still seen.
  if (down) pressed_[Index(key)] = true;
}

void InputSystem::PressKey(KeyCode key) {
  if (key != KeyCode::None) pressed_[Index(key)] = true;
}

void InputSystem::WithholdKeys(bool withheld) {
  keysWithheld_ = withheld;
  withheldBack_ = false;
  withheldBackHeld_ = false;
}

bool InputSystem::TakeWithheldBack() { return std::exchange(withheldBack_, false); }

void InputSystem::ReleaseAllKeys() {
  liveKeys_.fill(false);
  pressed_.fill(false);
}

void InputSystem::HoldScriptAxis(std::string_view name, float value) {
  value = Clamp1(value);
  if (!PhoneControls()) {
    scriptAxes_[std::string(name)] = value;
    return;
  }
  scriptLayers_[std::string(TouchControls::kButtonLayer)][std::string(name)] = value;
  // Steering reaches the car whichever steering widget the settings chose.
  if (name == "Horizontal") scriptLayers_[std::string(TouchControls::kWheelLayer)][std::string(name)] = value;
}

void InputSystem::ReleaseScriptAxes() {
  scriptAxes_.clear();
  scriptLayers_.clear();
}

void InputSystem::SetVirtualAxis(std::string_view layer, std::string_view axis, float value) {
  layers_[std::string(layer)][std::string(axis)] = Clamp1(value);
}

void InputSystem::SetVirtualButton(std::string_view layer, std::string_view button, bool down) {
  buttons_layers_[std::string(layer)][std::string(button)] = down ? 1.0f : 0.0f;
}

void InputSystem::TouchBegan(int id, glm::vec2 position) {
  TouchCanceled(id);  // a reused id starts over
  liveTouches_.push_back({id, position, position});
}

void InputSystem::TouchMoved(int id, glm::vec2 position) {
  for (LiveTouch& t : liveTouches_)
    if (t.id == id && !t.ended && !t.canceled) t.position = position;
}

void InputSystem::TouchEnded(int id, glm::vec2 position) {
  for (LiveTouch& t : liveTouches_)
    if (t.id == id && !t.ended && !t.canceled) {
      t.position = position;
      t.ended = true;
    }
}

void InputSystem::TouchCanceled(int id) {
  for (LiveTouch& t : liveTouches_)
    if (t.id == id && !t.ended) t.canceled = true;
}

void InputSystem::SetMousePosition(glm::vec2 position) {
  liveMotion_ += position - liveMouse_;
  liveMouse_ = position;
}

void InputSystem::AddMouseMotion(glm::vec2 delta) { liveMotion_ += delta; }

void InputSystem::SetMouseButton(int button, bool down) {
  if (button >= 0 && button < 3) liveButtons_[button] = down;
}

void InputSystem::AddMouseScroll(float notches) {
  if (std::isfinite(notches)) liveScroll_ += notches;
}

void InputSystem::SetGamepad(bool connected, glm::vec2 leftStick, float rightTrigger, float leftTrigger) {
  gamepad_ = connected;
  stick_ = connected ? glm::vec2(DeadZone(Clamp1(leftStick.x)), DeadZone(Clamp1(leftStick.y))) : glm::vec2(0.0f);
  rightTrigger_ = connected ? std::clamp(rightTrigger, 0.0f, 1.0f) : 0.0f;
  leftTrigger_ = connected ? std::clamp(leftTrigger, 0.0f, 1.0f) : 0.0f;
}

void InputSystem::SetPadButton(PadButton button, bool down) {
  if (button != PadButton::None) livePadButtons_[PadIndex(button)] = down;
}

void InputSystem::SetAxisBinding(std::string_view axis, KeyCode positive, KeyCode negative, PadButton padPositive,
                                 PadButton padNegative) {
  const int index = axis == "Vertical" ? 0 : axis == "Horizontal" ? 1 : -1;
  if (index < 0) return;
  axisBindings_[index] = AxisBinding{true, positive, negative, padPositive, padNegative};
}

void InputSystem::SetAcceleration(glm::vec3 g, bool available) {
  accelerometer_ = available;
  acceleration_ = available ? g : glm::vec3(0.0f, 0.0f, -1.0f);
}

void InputSystem::Reset() { *this = InputSystem{}; }

// ---- the frame ----

float InputSystem::Smooth(float current, float target, float dt) {
  if (target != 0.0f && current != 0.0f && (target > 0) != (current > 0)) current = 0.0f;  // snap
  const float rate = (target == 0.0f ? kGravity : kSensitivity) * dt;
  if (current < target) return std::min(target, current + rate);
  return std::max(target, current - rate);
}

float InputSystem::TurnWheel(float current, float target, float dt) {
  const float rate = (target == 0.0f ? kWheelReturnRate : kWheelTurnRate) * dt;
  if (current < target) return std::min(target, current + rate);
  return std::max(target, current - rate);
}

float InputSystem::KeyAxisRaw(KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) const {
  float v = 0.0f;
  if (Key(plus1) || Key(plus2)) v += 1.0f;
  if (Key(minus1) || Key(minus2)) v -= 1.0f;
  return v;
}

float InputSystem::KeyAxis(int axis) const {
  const AxisBinding& b = axisBindings_[axis];
  if (b.set) return (Key(b.positive) ? 1.0f : 0.0f) - (Key(b.negative) ? 1.0f : 0.0f);
  return axis == 0 ? KeyAxisRaw(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S)
                   : KeyAxisRaw(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
}

float InputSystem::PadAxis(int axis) const {
  if (!gamepad_) return 0.0f;
  const AxisBinding& b = axisBindings_[axis];
  if (b.set) return PadValue(b.padPositive) - PadValue(b.padNegative);
  if (axis == 1) return stick_.x;
  const float triggers = rightTrigger_ - leftTrigger_;
  return triggers != 0.0f ? triggers : stick_.y;
}

// The frame's pad: buttons 0 or 1, triggers and stick directions by how far they are pushed.
void InputSystem::ReadPad() {
  previousPad_ = pad_;
  for (std::size_t i = 0; i < kPadButtons; ++i) pad_[i] = gamepad_ && livePadButtons_[i] ? 1.0f : 0.0f;
  if (!gamepad_) return;
  pad_[PadIndex(PadButton::LeftTrigger)] = leftTrigger_;
  pad_[PadIndex(PadButton::RightTrigger)] = rightTrigger_;
  pad_[PadIndex(PadButton::StickLeft)] = std::max(0.0f, -stick_.x);
  pad_[PadIndex(PadButton::StickRight)] = std::max(0.0f, stick_.x);
  pad_[PadIndex(PadButton::StickUp)] = std::max(0.0f, stick_.y);
  pad_[PadIndex(PadButton::StickDown)] = std::max(0.0f, -stick_.y);
  pad_[PadIndex(PadButton::None)] = 0.0f;
}

void InputSystem::BeginFrame(float realSeconds) {
  const float dt = std::isfinite(realSeconds) ? std::max(0.0f, realSeconds) : 0.0f;
  previousKeys_ = keys_;
  for (std::size_t i = 0; i < kKeys; ++i) keys_[i] = liveKeys_[i] || pressed_[i];
  pressed_.fill(false);
  if (keysWithheld_) {
    // Another screen has the keys: the game sees none, and the Back press is kept for that screen.
    const std::size_t back = Index(KeyCode::Escape);
    if (keys_[back] && !withheldBackHeld_) withheldBack_ = true;
    withheldBackHeld_ = keys_[back];
    keys_.fill(false);
    previousKeys_.fill(false);
  }
  previousButtons_ = buttons_;
  buttons_ = liveButtons_;
  mouse_ = liveMouse_;
  motion_ = liveMotion_;
  liveMotion_ = glm::vec2(0.0f);
  scroll_ = liveScroll_;
  liveScroll_ = 0.0f;

  // Touches: each phase is seen for exactly one frame.
  touches_.clear();
  for (LiveTouch& t : liveTouches_) {
    Touch out;
    out.fingerId = t.id;
    out.position = t.position;
    out.deltaPosition = t.began ? glm::vec2(0.0f) : t.position - t.framePosition;
    if (t.began)
      out.phase = TouchPhase::Began;
    else if (t.canceled)
      out.phase = TouchPhase::Canceled;
    else if (t.ended)
      out.phase = TouchPhase::Ended;
    else
      out.phase = out.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
    touches_.push_back(out);
  }
  // A touch that began and ended between two frames still shows Began first, then Ended.
  liveTouches_.erase(std::remove_if(liveTouches_.begin(), liveTouches_.end(),
                                    [](const LiveTouch& t) { return !t.began && (t.ended || t.canceled); }),
                     liveTouches_.end());
  for (LiveTouch& t : liveTouches_) {
    t.began = false;
    t.framePosition = t.position;
  }

  ReadPad();
  const float v = KeyAxis(0);
  const float h = KeyAxis(1);
  vertical_ = Smooth(vertical_, v, dt);
  horizontal_ = Smooth(horizontal_, h, dt);
  wheelKeys_ = TurnWheel(wheelKeys_, h, dt);

  // Phone mode: the keyboard and the gamepad press the same virtual pedals and buttons.
  mappedLayers_.clear();
  if (PhoneControls()) {
    // The keys press the steering buttons at once (the drive input eases those itself) and turn
    // the wheel like a hand; the gamepad's stick stands where the player holds it.
    float pedal = v, steer = h, wheel = wheelKeys_;
    if (gamepad_) {
      const float padPedal = PadAxis(0), padSteer = PadAxis(1);
      if (std::fabs(padPedal) > std::fabs(pedal)) pedal = padPedal;
      if (std::fabs(padSteer) > std::fabs(steer)) steer = padSteer;
      if (std::fabs(padSteer) > std::fabs(wheel)) wheel = padSteer;
    }
    auto& buttons = mappedLayers_[std::string(TouchControls::kButtonLayer)];
    buttons["Vertical"] = pedal;
    buttons["Horizontal"] = steer;
    mappedLayers_[std::string(TouchControls::kWheelLayer)]["Horizontal"] = wheel;
  }
}

// ---- reading ----

float InputSystem::Lookup(const LayerMap& m, std::string_view layer, std::string_view axis) {
  auto l = m.find(layer);
  if (l == m.end()) return 0.0f;
  auto a = l->second.find(axis);
  return a == l->second.end() ? 0.0f : a->second;
}

float InputSystem::Axis(std::string_view name, bool raw) const {
  if (auto it = scriptAxes_.find(name); it != scriptAxes_.end()) return it->second;
  if (name == "Vertical" || name == "Horizontal") {
    const bool vertical = name == "Vertical";
    float value = raw ? KeyAxis(vertical ? 0 : 1) : (vertical ? vertical_ : horizontal_);
    const float pad = PadAxis(vertical ? 0 : 1);
    if (std::fabs(pad) > std::fabs(value)) value = pad;
    return value;
  }
  if (name == "Mouse X") return motion_.x * kMouseAxisScale;
  if (name == "Mouse Y") return motion_.y * kMouseAxisScale;
  if (name == "Mouse ScrollWheel") return scroll_ * kScrollAxisScale;
  return 0.0f;
}

bool InputSystem::AnyKey() const {
  return std::any_of(keys_.begin() + 1, keys_.end(), [](bool k) { return k; }) ||
         std::any_of(buttons_.begin(), buttons_.end(), [](bool b) { return b; });
}

bool InputSystem::AnyKeyDown() const {
  for (std::size_t i = 1; i < kKeys; ++i)
    if (keys_[i] && !previousKeys_[i]) return true;
  for (int b = 0; b < 3; ++b)
    if (MouseButtonDown(b)) return true;
  return false;
}

KeyCode InputSystem::FirstKeyDown() const {
  for (std::size_t i = 1; i < kKeys; ++i)
    if (keys_[i] && !previousKeys_[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

PadButton InputSystem::FirstPadButtonDown() const {
  for (std::size_t i = 1; i < kPadButtons; ++i)
    if (PadDown(static_cast<PadButton>(i))) return static_cast<PadButton>(i);
  return PadButton::None;
}

Touch InputSystem::GetTouch(int index) const {
  if (index < 0 || index >= int(touches_.size())) return Touch{};
  return touches_[index];
}

float InputSystem::LayerAxis(std::string_view layer, std::string_view axis) const {
  // Every feeder may hold the axis; the strongest push wins, so a widget and a gamepad do not
  // cancel each other out.
  float best = 0.0f;
  for (const LayerMap* m : {&layers_, &scriptLayers_, &mappedLayers_}) {
    const float v = Lookup(*m, layer, axis);
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

bool InputSystem::LayerButton(std::string_view layer, std::string_view button) const {
  return Lookup(buttons_layers_, layer, button) != 0.0f;
}

}  // namespace ml
