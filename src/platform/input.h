// Mudlark platform seam: input.
//
// What it offers
//   Keys (with down/up edges for one frame), named axes, touches with several fingers, the mouse,
//   the device tilt, and the two touch-control layers of the driving screen:
//   the button layer (pedals, left/right buttons, camera drag area) and the wheel layer (the
//   on-screen steering wheel). Each layer answers one question: the value of a named virtual
//   axis (`TouchControls::GetAxis(layer, axis)`).
//
// Who feeds it
//   The window loop (keyboard, mouse, touch, gamepad), the on-screen controls (they set the
//   virtual axes), and in headless runs the automation script. Input is sampled once at the
//   start of each frame; everything read during the frame sees the same values.
//
// Named axes (Input::GetAxis)
//   "Vertical"   W/S or Up/Down arrows (or the keys of SetAxisBinding), -1..1, smoothed like
//                engines of this kind do: it moves
//                towards the keys' value at 3 units/s, drops back at 3 units/s, and snaps to
//                0 when the direction reverses. GetAxisRaw gives the unsmoothed -1/0/1.
//                A value held by the automation (`axis Vertical 1` in editor mode) is used as is.
//   "Horizontal" A/D or Left/Right arrows, the same way.
//   "Mouse X", "Mouse Y"   mouse movement this frame (pixels × 0.1; + right / + up).
//   "Mouse ScrollWheel"    wheel notches this frame × 0.1 (+ away from the player).
//   Unknown names read 0.
//
// Phones (and phone mode on the desktop) read the touch layers instead: the gamepad's left stick
// and triggers and the keyboard's arrows/WASD feed the same layers there, so a desktop player
// can drive in phone mode. The keys press the button layer's axes at once and turn the wheel
// layer as a hand turns a wheel (full lock in half a second, back to the centre when let go).
#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ml {

enum class KeyCode {
  None = 0,
  Escape,  // also the phone's Back button ("the device Back key")
  Space,
  Return,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  W,
  A,
  S,
  D,
  C,  // camera change
  P,  // pause
  H,  // hand brake
  R,
  F1,
  F2,  // the vehicle tuning panel
  F11,
  F12,
  LeftShift,
  // Every other key a player may give an action on the Controls page.
  B,
  E,
  F,
  G,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  Q,
  T,
  U,
  V,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Tab,
  Backspace,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Semicolon,
  Quote,
  Comma,
  Period,
  Slash,
  Backslash,
  BackQuote,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPlus,
  KeypadMinus,
  KeypadEnter,
  Count
};

// Key names as the automation and the stored controls write them ("back", "space", "up", "f1",
// "w", "7", "keypad7", ...). Returns KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode key);
// How the Controls page shows a key: "Up", "Space", "W", "Keypad 7".
const char* KeyCodeLabel(KeyCode key);

// The gamepad's buttons, and its triggers and left-stick directions taken as buttons (pressed past
// half way), so any of them can be given an action.
enum class PadButton {
  None = 0,
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftStick,
  RightStick,  // pressing the sticks in
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  LeftTrigger,
  RightTrigger,
  StickLeft,
  StickRight,
  StickUp,
  StickDown,  // the left stick pushed that way
  Count
};
// "a", "start", "righttrigger", "stickleft", ...; PadButton::None for an unknown name.
PadButton PadButtonFromName(std::string_view name);
const char* PadButtonName(PadButton button);
// How the Controls page shows a pad button: "A", "Start", "RT", "Stick left".
const char* PadButtonLabel(PadButton button);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // pixels, origin bottom-left (y up), like the mouse
  glm::vec2 deltaPosition{0.0f};  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

namespace Input {
// Smoothed named axis (see above); 0 for unknown names.
float GetAxis(std::string_view name);
// Unsmoothed: -1, 0 or 1 for key axes; same as GetAxis for mouse axes.
float GetAxisRaw(std::string_view name);
bool GetKey(KeyCode key);      // held now
bool GetKeyDown(KeyCode key);  // went down this frame
bool GetKeyUp(KeyCode key);    // went up this frame
bool anyKey();
bool anyKeyDown();
// The first key that went down this frame (KeyCode::None when none did), for a control being set.
KeyCode firstKeyDown();

// The gamepad (all released when none is connected).
float GetPadValue(PadButton button);      // 0..1: how far it is pressed (triggers and stick by degrees)
bool GetPadButton(PadButton button);      // held (a trigger or stick direction past half way)
bool GetPadButtonDown(PadButton button);  // went down this frame
bool GetPadButtonUp(PadButton button);
PadButton firstPadButtonDown();  // the first that went down this frame, or PadButton::None

// Which keys and pad buttons make the named axes "Vertical" and "Horizontal" (+1 / -1). Until a
// binding is set the axes read W/S or Up/Down and A/D or Left/Right, the triggers (or the stick)
// and the stick; a binding replaces that for its axis. The game sets them from its Controls.
void SetAxisBinding(std::string_view axis, KeyCode positive, KeyCode negative, PadButton padPositive,
                    PadButton padNegative);

int touchCount();
Touch GetTouch(int index);  // index 0..touchCount()-1; a default Touch when out of range

glm::vec2 mousePosition();        // pixels, origin bottom-left
bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
float GetMouseScroll();  // wheel notches this frame (+ away from the player)

// Device tilt in g (x right, y up along the screen, z out of the screen); (0, 0, -1) lying flat
// face up. On a device without an accelerometer it stays (0, 0, -1).
glm::vec3 acceleration();
bool accelerometerAvailable();
}  // namespace Input

// Text entry. While it is on, what the player types arrives as text (UTF-8) for the focused input
// field of the UI instead of as keys that drive: the window switches on the system's text input
// (an input method with its candidate window on a desktop, the on-screen keyboard on a phone),
// and what an input method is still composing shows in the field until it is committed. The UI's
// InputField switches it on when it takes focus and off when it loses it. Off at start, so the
// driving keys never reach an input method.
namespace TextInput {
void Start();
void Stop();
bool active();
// What an input method is composing and has not committed yet ("" when nothing).
std::string composition();
}  // namespace TextInput

// The two touch-control layers of the driving screen.
namespace TouchControls {
// Pedals ("Vertical" +1 forward / -1 back), left/right buttons ("Horizontal"), the camera drag
// area ("Mouse X", "Mouse Y").
inline constexpr std::string_view kButtonLayer = "TouchButtons";
// The on-screen steering wheel ("Horizontal").
inline constexpr std::string_view kWheelLayer = "SteeringWheel";

// Current value of a virtual axis of a layer, -1..1 (0 when nobody feeds it).
float GetAxis(std::string_view layer, std::string_view axis);
// A virtual button of a layer is held (for example "Brake").
bool GetButton(std::string_view layer, std::string_view button);
// Fed by the on-screen controls (pedals, left/right buttons, the steering wheel): the value a
// control gives its layer's virtual axis (-1..1, 0 on release) and a held virtual button.
void SetAxis(std::string_view layer, std::string_view axis, float value);
void SetButton(std::string_view layer, std::string_view button, bool down);
}  // namespace TouchControls

}  // namespace ml
