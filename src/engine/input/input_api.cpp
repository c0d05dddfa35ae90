// platform/input.h on the InputSystem.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/input/input_system.h"

namespace ml {

namespace {
// One spelling of a key. Names must be lower case, because the lookup lowers only the text it is
// given. Rows for the same key carry the same label, so only the printed name depends on row
// order.
struct KeyName {
  KeyCode key;
  const char* name;   // as the automation and the stored controls write it
  const char* label;  // as the Controls page shows it
};
// The first name of a key is the one printed and stored.
constexpr KeyName kKeyNames[] = {
    {KeyCode::Escape, "back", "Esc"},
    {KeyCode::Escape, "escape", "Esc"},
    {KeyCode::Escape, "esc", "Esc"},
    {KeyCode::Space, "space", "Space"},
    {KeyCode::Return, "return", "Enter"},
    {KeyCode::Return, "enter", "Enter"},
    {KeyCode::UpArrow, "up", "Up"},
    {KeyCode::DownArrow, "down", "Down"},
    {KeyCode::LeftArrow, "left", "Left"},
    {KeyCode::RightArrow, "right", "Right"},
    {KeyCode::W, "w", "W"},
    {KeyCode::A, "a", "A"},
    {KeyCode::S, "s", "S"},
    {KeyCode::D, "d", "D"},
    {KeyCode::C, "c", "C"},
    {KeyCode::P, "p", "P"},
    {KeyCode::H, "h", "H"},
    {KeyCode::R, "r", "R"},
    {KeyCode::F1, "f1", "F1"},
    {KeyCode::F11, "f11", "F11"},
    {KeyCode::F12, "f12", "F12"},
    {KeyCode::LeftShift, "shift", "Left Shift"},
    {KeyCode::LeftShift, "lshift", "Left Shift"},
    {KeyCode::B, "b", "B"},
    {KeyCode::E, "e", "E"},
    {KeyCode::F, "f", "F"},
    {KeyCode::G, "g", "G"},
    {KeyCode::I, "i", "I"},
    {KeyCode::J, "j", "J"},
    {KeyCode::K, "k", "K"},
    {KeyCode::L, "l", "L"},
    {KeyCode::M, "m", "M"},
    {KeyCode::N, "n", "N"},
    {KeyCode::O, "o", "O"},
    {KeyCode::Q, "q", "Q"},
    {KeyCode::T, "t", "T"},
    {KeyCode::U, "u", "U"},
    {KeyCode::V, "v", "V"},
    {KeyCode::X, "x", "X"},
    {KeyCode::Y, "y", "Y"},
    {KeyCode::Z, "z", "Z"},
    {KeyCode::Alpha0, "0", "0"},
    {KeyCode::Alpha1, "1", "1"},
    {KeyCode::Alpha2, "2", "2"},
    {KeyCode::Alpha3, "3", "3"},
    {KeyCode::Alpha4, "4", "4"},
    {KeyCode::Alpha5, "5", "5"},
    {KeyCode::Alpha6, "6", "6"},
    {KeyCode::Alpha7, "7", "7"},
    {KeyCode::Alpha8, "8", "8"},
    {KeyCode::Alpha9, "9", "9"},
    {KeyCode::F2, "f2", "F2"},
    {KeyCode::F3, "f3", "F3"},
    {KeyCode::F4, "f4", "F4"},
    {KeyCode::F5, "f5", "F5"},
    {KeyCode::F6, "f6", "F6"},
    {KeyCode::F7, "f7", "F7"},
    {KeyCode::F8, "f8", "F8"},
    {KeyCode::F9, "f9", "F9"},
    {KeyCode::F10, "f10", "F10"},
    {KeyCode::Tab, "tab", "Tab"},
    {KeyCode::Backspace, "backspace", "Backspace"},
    {KeyCode::Insert, "insert", "Insert"},
    {KeyCode::Delete, "delete", "Delete"},
    {KeyCode::Home, "home", "Home"},
    {KeyCode::End, "end", "End"},
    {KeyCode::PageUp, "pageup", "Page Up"},
    {KeyCode::PageDown, "pagedown", "Page Down"},
    {KeyCode::RightShift, "rshift", "Right Shift"},
    {KeyCode::LeftControl, "lctrl", "Left Ctrl"},
    {KeyCode::RightControl, "rctrl", "Right Ctrl"},
    {KeyCode::LeftAlt, "lalt", "Left Alt"},
    {KeyCode::RightAlt, "ralt", "Right Alt"},
    {KeyCode::Minus, "minus", "-"},
    {KeyCode::Equals, "equals", "="},
    {KeyCode::LeftBracket, "leftbracket", "["},
    {KeyCode::RightBracket, "rightbracket", "]"},
    {KeyCode::Semicolon, "semicolon", ";"},
    {KeyCode::Quote, "quote", "'"},
    {KeyCode::Comma, "comma", ","},
    {KeyCode::Period, "period", "."},
    {KeyCode::Slash, "slash", "/"},
    {KeyCode::Backslash, "backslash", "\\"},
    {KeyCode::BackQuote, "backquote", "`"},
    {KeyCode::Keypad0, "keypad0", "Keypad 0"},
    {KeyCode::Keypad1, "keypad1", "Keypad 1"},
    {KeyCode::Keypad2, "keypad2", "Keypad 2"},
    {KeyCode::Keypad3, "keypad3", "Keypad 3"},
    {KeyCode::Keypad4, "keypad4", "Keypad 4"},
    {KeyCode::Keypad5, "keypad5", "Keypad 5"},
    {KeyCode::Keypad6, "keypad6", "Keypad 6"},
    {KeyCode::Keypad7, "keypad7", "Keypad 7"},
    {KeyCode::Keypad8, "keypad8", "Keypad 8"},
    {KeyCode::Keypad9, "keypad9", "Keypad 9"},
    {KeyCode::KeypadPlus, "keypadplus", "Keypad +"},
    {KeyCode::KeypadMinus, "keypadminus", "Keypad -"},
    {KeyCode::KeypadEnter, "keypadenter", "Keypad Enter"},
};

// The gamepad's counterpart of KeyName, with one row per button. It has to be a separate table
// because the names overlap: "back" is the Escape key above but the pad's Back button here. The
// last six rows, triggers and stick directions, are analogue: ReadPad gives them the distance
// pushed instead of 0 or 1.
struct PadName {
  PadButton button;
  const char* name;
  const char* label;
};
constexpr PadName kPadNames[] = {
    {PadButton::A, "a", "A"},
    {PadButton::B, "b", "B"},
    {PadButton::X, "x", "X"},
    {PadButton::Y, "y", "Y"},
    {PadButton::Back, "back", "Back"},
    {PadButton::Start, "start", "Start"},
    {PadButton::LeftShoulder, "leftshoulder", "LB"},
    {PadButton::RightShoulder, "rightshoulder", "RB"},
    {PadButton::LeftStick, "leftstick", "L3"},
    {PadButton::RightStick, "rightstick", "R3"},
    {PadButton::DPadUp, "dpadup", "D-pad up"},
    {PadButton::DPadDown, "dpaddown", "D-pad down"},
    {PadButton::DPadLeft, "dpadleft", "D-pad left"},
    {PadButton::DPadRight, "dpadright", "D-pad right"},
    {PadButton::LeftTrigger, "lefttrigger", "LT"},
    {PadButton::RightTrigger, "righttrigger", "RT"},
    {PadButton::StickLeft, "stickleft", "Stick left"},
    {PadButton::StickRight, "stickright", "Stick right"},
    {PadButton::StickUp, "stickup", "Stick up"},
    {PadButton::StickDown, "stickdown", "Stick down"},
};

std::string Lower(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for negative values other than EOF, so each char goes in as unsigned
  // char; otherwise a non-ASCII byte could be out of range.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}
}  // namespace

// Matches the whole name in any letter case, without trimming spaces. Text that matches no row
// gives None, which SetKey and PressKey ignore.
KeyCode KeyCodeFromName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const KeyName& k : kKeyNames)
    if (lower == k.name) return k.key;
  return KeyCode::None;
}

// Returns the first row's name, so "esc" read in and written out again becomes "back". A key
// without a row gives "none", which reads back as None; a key that players may bind therefore
// needs a row. The pointer is to a string literal and stays valid.
const char* KeyCodeName(KeyCode key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return "none";
}

// For display only: labels such as "Enter" or "Page Up" are not what KeyCodeFromName reads.
const char* KeyCodeLabel(KeyCode key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.label;
  return "-";
}

PadButton PadButtonFromName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const PadName& p : kPadNames)
    if (lower == p.name) return p.button;
  return PadButton::None;
}

const char* PadButtonName(PadButton button) {
  for (const PadName& p : kPadNames)
    if (p.button == button) return p.name;
  return "none";
}

const char* PadButtonLabel(PadButton button) {
  for (const PadName& p : kPadNames)
    if (p.button == button) return p.label;
  return "-";
}

namespace Input {
// Keyboard axes ease towards the keys at 3 units a second, so a key held for 0.1 s from rest gives
// 0.3 where GetAxisRaw gives 1 at once. In both, an axis held by script comes first, a gamepad
// pushed further than the keys replaces their value, and an unknown name reads 0.
float GetAxis(std::string_view name) { return GetInputSystem().Axis(name, false); }
float GetAxisRaw(std::string_view name) { return GetInputSystem().Axis(name, true); }
bool GetKey(KeyCode key) { return GetInputSystem().Key(key); }
bool GetKeyDown(KeyCode key) { return GetInputSystem().KeyDown(key); }
bool GetKeyUp(KeyCode key) { return GetInputSystem().KeyUp(key); }
// Mouse buttons count as keys here, but gamepad buttons do not.
bool anyKey() { return GetInputSystem().AnyKey(); }
bool anyKeyDown() { return GetInputSystem().AnyKeyDown(); }
// Covers the keyboard only, so after a mouse click anyKeyDown is true while this returns None.
// When several keys go down in one frame, the lowest KeyCode wins.
KeyCode firstKeyDown() { return GetInputSystem().FirstKeyDown(); }
float GetPadValue(PadButton button) { return GetInputSystem().PadValue(button); }
bool GetPadButton(PadButton button) { return GetInputSystem().PadHeld(button); }
bool GetPadButtonDown(PadButton button) { return GetInputSystem().PadDown(button); }
bool GetPadButtonUp(PadButton button) { return GetInputSystem().PadUp(button); }
PadButton firstPadButtonDown() { return GetInputSystem().FirstPadButtonDown(); }
void SetAxisBinding(std::string_view axis, KeyCode positive, KeyCode negative, PadButton padPositive,
                    PadButton padNegative) {
  GetInputSystem().SetAxisBinding(axis, positive, negative, padPositive, padNegative);
}
int touchCount() { return GetInputSystem().TouchCount(); }
// The index is a place in this frame's list, which is rebuilt every frame, so follow a finger by
// its fingerId. An index out of range returns a default Touch.
Touch GetTouch(int index) { return GetInputSystem().GetTouch(index); }
glm::vec2 mousePosition() { return GetInputSystem().MousePosition(); }
bool GetMouseButton(int button) { return GetInputSystem().MouseButton(button); }
bool GetMouseButtonDown(int button) { return GetInputSystem().MouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return GetInputSystem().MouseButtonUp(button); }
float GetMouseScroll() { return GetInputSystem().MouseScroll(); }
// Without a sensor, SetAcceleration stores (0, 0, -1) whatever it is fed, so check
// accelerometerAvailable before reading a tilt from it.
glm::vec3 acceleration() { return GetInputSystem().Acceleration(); }
bool accelerometerAvailable() { return GetInputSystem().AccelerometerAvailable(); }
}  // namespace Input

namespace TouchControls {
// Takes the strongest push among the on-screen widgets, the script and, on phone platforms, the
// mapped keys and gamepad: 0.4 from a widget and -0.7 from a script give -0.7. A layer or axis
// that nobody has set reads 0.
float GetAxis(std::string_view layer, std::string_view axis) { return GetInputSystem().LayerAxis(layer, axis); }
// Reads the on-screen buttons' state directly, not a copy taken in BeginFrame, so it can change
// within a frame. A button never set reads as up.
bool GetButton(std::string_view layer, std::string_view button) { return GetInputSystem().LayerButton(layer, button); }
}  // namespace TouchControls

}  // namespace ml

namespace ml::TextInput {
void Start() { GetInputSystem().SetTextInput(true); }
// Resets the composition along with the flag, so text left half composed does not carry over into
// the next entry; Start does not touch it.
void Stop() {
  GetInputSystem().SetTextInput(false);
  GetInputSystem().SetComposition("");
}
bool active() { return GetInputSystem().textInput(); }
std::string composition() { return GetInputSystem().composition(); }
}  // namespace ml::TextInput
