// The engine side of platform/input.h: one InputSystem that the window loop, the on-screen
// controls and the automation feed, and that Input:: / TouchControls:: read.
//
// Frame model: feeders change the "live" state at any time (SetKey, touches, mouse, virtual
// axes). BeginFrame(realSeconds), called once at the start of each frame before anything reads
// input, turns that into the frame's view: key down/up edges against the previous frame, touch
// phases and deltas, mouse motion, the smoothed keyboard axes, and, on phone platforms, the
// gamepad and keyboard mapped onto the touch layers. Reads during the frame never change.
//
// The automation's `axis NAME value` goes through HoldScriptAxis: on phones (Android, iOS) it
// holds the touch-button layer's virtual axis, in the editor and on the desktop the keyboard
// axis (used as is, not smoothed). `key NAME` is PressKey (down this frame, up the next).
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input.h"

namespace ml {

class InputSystem {
 public:
  // Starts a frame: advances edges, touches, mouse motion, smoothing and the layer mapping.
  void BeginFrame(float realSeconds);

  // Keys. A key set down is down in at least the next frame, even when it is released before
  // that frame starts (a quick tap between two frames).
  void SetKey(KeyCode key, bool down);
  void PressKey(KeyCode key);  // down this frame, released at the next BeginFrame
  void ReleaseAllKeys();
  // While withheld, the frame's view has no key down (a full-screen ad has the keys, as the ad's
  // own screen has them on a phone); a press of the Back key meanwhile is kept for TakeWithheldBack.
  void WithholdKeys(bool withheld);
  bool keysWithheld() const { return keysWithheld_; }
  // Whether Back was pressed while the keys were withheld (once per press).
  bool TakeWithheldBack();

  // The automation's axis: routed by platform (see above). Value clamped to -1..1.
  void HoldScriptAxis(std::string_view name, float value);
  void ReleaseScriptAxes();

  // Touch-control layers (the on-screen pedals, buttons and wheel call these).
  void SetVirtualAxis(std::string_view layer, std::string_view axis, float value);
  void SetVirtualButton(std::string_view layer, std::string_view button, bool down);

  // Touches, in pixels with the origin bottom-left.
  void TouchBegan(int id, glm::vec2 position);
  void TouchMoved(int id, glm::vec2 position);
  void TouchEnded(int id, glm::vec2 position);
  void TouchCanceled(int id);

  // Mouse.
  void SetMousePosition(glm::vec2 position);  // moving it also counts as motion
  void AddMouseMotion(glm::vec2 delta);       // pixels, + right / + up
  void SetMouseButton(int button, bool down);
  void AddMouseScroll(float notches);

  // Gamepad (SDL GameController): left stick x/y (-1..1, + right / + up), triggers (0..1).
  void SetGamepad(bool connected, glm::vec2 leftStick, float rightTrigger, float leftTrigger);
  // A gamepad button (not the triggers or stick directions, which come from SetGamepad).
  void SetPadButton(PadButton button, bool down);
  // Input::SetAxisBinding: "Vertical" or "Horizontal"; other names are ignored.
  void SetAxisBinding(std::string_view axis, KeyCode positive, KeyCode negative, PadButton padPositive,
                      PadButton padNegative);
  // Device tilt in g; `available` false when the device has no accelerometer.
  void SetAcceleration(glm::vec3 g, bool available);

  // Text entry (TextInput:: of the seam): whether it is on, and an input method's composition.
  // The window follows `textInput()` with the system's text input.
  void SetTextInput(bool on) { textInput_ = on; }
  bool textInput() const { return textInput_; }
  void SetComposition(std::string text) { composition_ = std::move(text); }
  const std::string& composition() const { return composition_; }

  // Forgets everything (tests, scene restarts by the automation).
  void Reset();

  // ---- what the seam reads ----
  float Axis(std::string_view name, bool raw) const;
  bool Key(KeyCode k) const { return keys_[Index(k)]; }
  bool KeyDown(KeyCode k) const { return keys_[Index(k)] && !previousKeys_[Index(k)]; }
  bool KeyUp(KeyCode k) const { return !keys_[Index(k)] && previousKeys_[Index(k)]; }
  bool AnyKey() const;
  bool AnyKeyDown() const;
  KeyCode FirstKeyDown() const;
  float PadValue(PadButton b) const { return pad_[PadIndex(b)]; }
  bool PadHeld(PadButton b) const { return pad_[PadIndex(b)] > kPadPressed; }
  bool PadDown(PadButton b) const { return PadHeld(b) && previousPad_[PadIndex(b)] <= kPadPressed; }
  bool PadUp(PadButton b) const { return !PadHeld(b) && previousPad_[PadIndex(b)] > kPadPressed; }
  PadButton FirstPadButtonDown() const;
  int TouchCount() const { return int(touches_.size()); }
  Touch GetTouch(int index) const;
  glm::vec2 MousePosition() const { return mouse_; }
  bool MouseButton(int b) const { return b >= 0 && b < 3 && buttons_[b]; }
  bool MouseButtonDown(int b) const { return b >= 0 && b < 3 && buttons_[b] && !previousButtons_[b]; }
  bool MouseButtonUp(int b) const { return b >= 0 && b < 3 && !buttons_[b] && previousButtons_[b]; }
  float MouseScroll() const { return scroll_; }
  glm::vec3 Acceleration() const { return acceleration_; }
  bool AccelerometerAvailable() const { return accelerometer_; }
  float LayerAxis(std::string_view layer, std::string_view axis) const;
  bool LayerButton(std::string_view layer, std::string_view button) const;

  // Whether the touch layers drive (phones) rather than the keyboard axes (editor, desktop).
  static bool PhoneControls();

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  static std::size_t Index(KeyCode k) {
    const auto i = static_cast<std::size_t>(k);
    return i < kKeys ? i : 0;
  }
  static constexpr std::size_t kPadButtons = static_cast<std::size_t>(PadButton::Count);
  static constexpr float kPadPressed = 0.5f;  // a trigger or stick direction past this is pressed
  static std::size_t PadIndex(PadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < kPadButtons ? i : 0;
  }
  // Keys and pad buttons of "Vertical" (0) and "Horizontal" (1); unset: the engine's own.
  struct AxisBinding {
    bool set = false;
    KeyCode positive = KeyCode::None, negative = KeyCode::None;
    PadButton padPositive = PadButton::None, padNegative = PadButton::None;
  };
  float KeyAxisRaw(KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) const;
  float KeyAxis(int axis) const;  // -1, 0 or 1 from the keys
  float PadAxis(int axis) const;  // -1..1 from the gamepad (0 without one)
  void ReadPad();
  static float Smooth(float current, float target, float dt);
  static float TurnWheel(float current, float target, float dt);
  using LayerMap = std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>>;
  static float Lookup(const LayerMap& m, std::string_view layer, std::string_view axis);

  // Live state (what feeders set).
  std::array<bool, kKeys> liveKeys_{};
  std::array<bool, kKeys> pressed_{};  // PressKey: held for one frame
  std::array<bool, 3> liveButtons_{};
  glm::vec2 liveMouse_{0.0f}, liveMotion_{0.0f};
  float liveScroll_ = 0.0f;
  struct LiveTouch {
    int id;
    glm::vec2 position, framePosition;  // now, and at the last BeginFrame
    bool began = true, ended = false, canceled = false, moved = false;
  };
  std::vector<LiveTouch> liveTouches_;
  LayerMap layers_;                                       // set by the on-screen controls
  LayerMap scriptLayers_;                                 // held by the automation on phones
  std::map<std::string, float, std::less<>> scriptAxes_;  // held by the automation elsewhere
  LayerMap buttons_layers_;                               // virtual buttons (1 = down)
  bool gamepad_ = false;
  std::array<bool, kPadButtons> livePadButtons_{};
  std::array<float, kPadButtons> pad_{}, previousPad_{};  // the frame's view, 0..1
  std::array<AxisBinding, 2> axisBindings_{};
  glm::vec2 stick_{0.0f};
  float rightTrigger_ = 0.0f, leftTrigger_ = 0.0f;

  // The frame's view.
  std::array<bool, kKeys> keys_{}, previousKeys_{};
  std::array<bool, 3> buttons_{}, previousButtons_{};
  glm::vec2 mouse_{0.0f}, motion_{0.0f};
  float scroll_ = 0.0f;
  std::vector<Touch> touches_;
  float vertical_ = 0.0f, horizontal_ = 0.0f;  // smoothed keyboard axes
  float wheelKeys_ = 0.0f;                     // the steering wheel as the arrow keys turn it
  LayerMap mappedLayers_;                      // gamepad and keyboard onto the layers (phones)
  glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
  bool accelerometer_ = false;
  bool keysWithheld_ = false;
  bool withheldBack_ = false, withheldBackHeld_ = false;
  bool textInput_ = false;
  std::string composition_;
};

InputSystem& GetInputSystem();

}  // namespace ml
