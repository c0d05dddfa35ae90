// platform/input.h on the InputSystem.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/input/input_system.h"

namespace ml {

namespace {
struct KeyName {
  KeyCode key;
  const char* name;
};
// The names the automation writes; the first name of a key is the one printed.
constexpr KeyName kKeyNames[] = {
    {KeyCode::Escape, "back"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Escape, "esc"},
    {KeyCode::Space, "space"},
    {KeyCode::Return, "return"},
    {KeyCode::Return, "enter"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::W, "w"},
    {KeyCode::A, "a"},
    {KeyCode::S, "s"},
    {KeyCode::D, "d"},
    {KeyCode::C, "c"},
    {KeyCode::P, "p"},
    {KeyCode::H, "h"},
    {KeyCode::R, "r"},
    {KeyCode::F1, "f1"},
    {KeyCode::F2, "f2"},
    {KeyCode::F11, "f11"},
    {KeyCode::F12, "f12"},
    {KeyCode::LeftShift, "shift"},
};
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const KeyName& k : kKeyNames)
    if (lower == k.name) return k.key;
  return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return "none";
}

namespace Input {
float GetAxis(std::string_view name) { return GetInputSystem().Axis(name, false); }
float GetAxisRaw(std::string_view name) { return GetInputSystem().Axis(name, true); }
bool GetKey(KeyCode key) { return GetInputSystem().Key(key); }
bool GetKeyDown(KeyCode key) { return GetInputSystem().KeyDown(key); }
bool GetKeyUp(KeyCode key) { return GetInputSystem().KeyUp(key); }
bool anyKey() { return GetInputSystem().AnyKey(); }
bool anyKeyDown() { return GetInputSystem().AnyKeyDown(); }
int touchCount() { return GetInputSystem().TouchCount(); }
Touch GetTouch(int index) { return GetInputSystem().GetTouch(index); }
glm::vec2 mousePosition() { return GetInputSystem().MousePosition(); }
bool GetMouseButton(int button) { return GetInputSystem().MouseButton(button); }
bool GetMouseButtonDown(int button) { return GetInputSystem().MouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return GetInputSystem().MouseButtonUp(button); }
float GetMouseScroll() { return GetInputSystem().MouseScroll(); }
glm::vec3 acceleration() { return GetInputSystem().Acceleration(); }
bool accelerometerAvailable() { return GetInputSystem().AccelerometerAvailable(); }
}  // namespace Input

namespace TouchControls {
float GetAxis(std::string_view layer, std::string_view axis) { return GetInputSystem().LayerAxis(layer, axis); }
bool GetButton(std::string_view layer, std::string_view button) { return GetInputSystem().LayerButton(layer, button); }
}  // namespace TouchControls

}  // namespace ml

namespace ml::TextInput {
void Start() { GetInputSystem().SetTextInput(true); }
void Stop() {
  GetInputSystem().SetTextInput(false);
  GetInputSystem().SetComposition("");
}
bool active() { return GetInputSystem().textInput(); }
std::string composition() { return GetInputSystem().composition(); }
}  // namespace ml::TextInput
