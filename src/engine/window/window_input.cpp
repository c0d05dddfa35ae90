/*
 * Turns SDL keyboard, mouse, touch and gamepad events into calls on the UI and the game's input
 * system. Fingers and the left mouse button share one path, PointerDown, PointerMove and
 * PointerUp, with an entry in pointers_ for as long as the press lasts; who receives the press is
 * settled when it begins. Positions depend on the geometry given to SetGeometry, which
 * Window::PumpEvents refreshes before it polls events. The gamepad's sticks and buttons are polled
 * after the events instead of arriving as them. ReleaseAll cancels what is held when the window
 * loses the focus or the scene switches.
 */
#include "engine/window/window_input.h"

#include <utility>

#include "engine/input/input_system.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_layout.h"
#include "platform/pointer_handler.h"
#include "platform/scene.h"

namespace ml {
namespace {
// Pointer id of the left mouse button; finger ids come from nextFinger_ and must never reach this
// value.
constexpr int kMousePointer = -1;

// Casts across from a component to the PointerHandler interface it may also implement; null when
// it does not, or when there is no component.
PointerHandler* HandlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// The nearest enabled component that follows fingers at or above the pressed element.
Component* FindHandler(GameObject* object) {
  // Starts at the pressed object itself and climbs through the parents, so the innermost handler
  // wins; on one object the first in component order does. A null object skips the loop.
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (c->enabled() && HandlerOf(c.get())) return c.get();
  return nullptr;
}

// Centre of the component's laid-out box, sent with each pointer event; (0, 0) when the object has
// no layout.
glm::vec2 CentreOf(Component& c) {
  UiNode node;
  return LayoutOf(c.gameObject(), node) ? node.bounds.center() : glm::vec2(0.0f);
}
}  // namespace

// Must run before SDL's controller subsystem is shut down; Window's destructor drops its Impl
// first for that reason.
WindowInput::~WindowInput() {
  if (pad_) SDL_GameControllerClose(pad_);
}

// On a 1280x720 window with a 2560x1440 drawable, toPixels is (2, 2) and uiScale is 1440 / 720 =
// 2. A uiScale of zero or less is stored as 1.
void WindowInput::SetGeometry(glm::vec2 toPixels, glm::ivec2 drawable, float uiScale) {
  toPixels_ = toPixels;
  drawable_ = drawable;
  uiScale_ = uiScale > 0 ? uiScale : 1.0f;
}

KeyCode WindowInput::MapKey(SDL_Scancode code, SDL_Keycode sym) {
  (void)sym;
  // Letters and digits by their position (WASD stays WASD on any layout).
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    // A table, so the letters need not be consecutive in KeyCode; the index is the distance from
    // SDL_SCANCODE_A, so D gives 3.
    static constexpr KeyCode kLetters[26] = {
        KeyCode::A, KeyCode::B, KeyCode::C, KeyCode::D, KeyCode::E, KeyCode::F, KeyCode::G, KeyCode::H, KeyCode::I,
        KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::M, KeyCode::N, KeyCode::O, KeyCode::P, KeyCode::Q, KeyCode::R,
        KeyCode::S, KeyCode::T, KeyCode::U, KeyCode::V, KeyCode::W, KeyCode::X, KeyCode::Y, KeyCode::Z};
    return kLetters[code - SDL_SCANCODE_A];
  }
  // Needs Alpha1 to Alpha9 to be consecutive in KeyCode: the 5 key gives Alpha1 + 4. SDL places 0
  // after 9, so it is handled on its own below.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
  if (code == SDL_SCANCODE_0) return KeyCode::Alpha0;
  switch (code) {
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    // Android's back button acts as Escape.
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_F2: return KeyCode::F2;
    case SDL_SCANCODE_F3: return KeyCode::F3;
    case SDL_SCANCODE_F4: return KeyCode::F4;
    case SDL_SCANCODE_F5: return KeyCode::F5;
    case SDL_SCANCODE_F6: return KeyCode::F6;
    case SDL_SCANCODE_F7: return KeyCode::F7;
    case SDL_SCANCODE_F8: return KeyCode::F8;
    case SDL_SCANCODE_F9: return KeyCode::F9;
    case SDL_SCANCODE_F10: return KeyCode::F10;
    case SDL_SCANCODE_F11: return KeyCode::F11;
    case SDL_SCANCODE_F12: return KeyCode::F12;
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_1: return KeyCode::Keypad1;
    case SDL_SCANCODE_KP_2: return KeyCode::Keypad2;
    case SDL_SCANCODE_KP_3: return KeyCode::Keypad3;
    case SDL_SCANCODE_KP_4: return KeyCode::Keypad4;
    case SDL_SCANCODE_KP_5: return KeyCode::Keypad5;
    case SDL_SCANCODE_KP_6: return KeyCode::Keypad6;
    case SDL_SCANCODE_KP_7: return KeyCode::Keypad7;
    case SDL_SCANCODE_KP_8: return KeyCode::Keypad8;
    case SDL_SCANCODE_KP_9: return KeyCode::Keypad9;
    // Key drops None, so an unmapped key never reaches the input system.
    default: return KeyCode::None;
  }
}

void WindowInput::Key(const SDL_KeyboardEvent& e) {
  // Auto-repeat is dropped, so a held key counts as one press, for a field's Backspace as well.
  if (e.repeat) return;
  bool down = e.type == SDL_KEYDOWN;
  UiEventSystem& ui = GetUiEvents();
  // Only presses are kept from the game. Releases go on to SetKey, otherwise a key already held
  // when the field took the focus would stay down.
  if (down && ui.focusedField()) {
    if (e.keysym.scancode == SDL_SCANCODE_BACKSPACE) ui.Backspace();
    if (e.keysym.scancode == SDL_SCANCODE_RETURN) ui.Submit();
    return;  // typing into a field does not drive the car
  }
  KeyCode k = MapKey(e.keysym.scancode, e.keysym.sym);
  if (k != KeyCode::None) GetInputSystem().SetKey(k, down);
}

void WindowInput::Text(const SDL_TextInputEvent& e) { GetUiEvents().TextInput(e.text); }

// Text an input method is still composing, which may change until the final characters arrive
// through Text.
void WindowInput::Editing(const SDL_TextEditingEvent& e) { GetUiEvents().Compose(e.text); }

void WindowInput::PointerDown(int id, glm::vec2 pixels) {
  // A second press with an id still held cancels the first, so its handler, the UI and the game
  // each see that press end before a new one starts.
  if (pointers_.count(id)) PointerUp(id, pixels, true);
  Held h;
  h.last = pixels;
  glm::vec2 canvas = ToCanvas(pixels);
  UiHit hit = UiHitTest(canvas);
  if (Component* handler = FindHandler(hit.object)) {
    h.handler = handler;
    PointerEventData e{id, canvas, {0, 0}, CentreOf(*handler)};
    HandlerOf(handler)->OnPointerDown(e);
  }
  // The UI call stands first so that it runs even when a handler was found; the other way round,
  // the || would skip it.
  h.toUi = GetUiEvents().PointerDown(id, canvas) || h.handler;
  // In phone mode the mouse is a finger for the game too (a drag off the controls turns the view).
  if (!h.toUi && (id != kMousePointer || InputSystem::PhoneControls())) {
    // Only a press that neither the UI nor a handler took becomes a game touch. toTouch remembers
    // this, so a touch that began is later moved and then ended or cancelled, wherever the pointer
    // goes.
    GetInputSystem().TouchBegan(id, BottomLeft(pixels));
    h.toTouch = true;
  }
  pointers_[id] = h;
}

// Ignores pointers that are not held, so plain mouse hovering goes no further than the mouse
// position.
void WindowInput::PointerMove(int id, glm::vec2 pixels) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Held& h = it->second;
  glm::vec2 canvas = ToCanvas(pixels);
  // The handler is fetched again on each event and skipped when null. The delta is measured from
  // h.last, so h.last may only be updated afterwards; converting a difference this way also needs
  // ToCanvas to scale without an offset.
  if (Component* handler = h.handler.get())
    HandlerOf(handler)->OnPointerDrag({id, canvas, ToCanvas(pixels - h.last), CentreOf(*handler)});
  h.last = pixels;
  GetUiEvents().PointerMove(id, canvas);
  if (h.toTouch) GetInputSystem().TouchMoved(id, BottomLeft(pixels));
}

void WindowInput::PointerUp(int id, glm::vec2 pixels, bool cancel) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before anyone is told, so a callback that releases the same pointer again
  // finds nothing, and no iterator is used after the map changes.
  Held h = it->second;
  pointers_.erase(it);
  glm::vec2 canvas = ToCanvas(pixels);
  if (Component* handler = h.handler.get())
    HandlerOf(handler)->OnPointerUp({id, canvas, ToCanvas(pixels - h.last), CentreOf(*handler)});
  if (cancel)
    GetUiEvents().PointerCancel(id);
  else
    GetUiEvents().PointerUp(id, canvas);
  if (h.toTouch) {
    if (cancel)
      GetInputSystem().TouchCanceled(id);
    else
      GetInputSystem().TouchEnded(id, BottomLeft(pixels));
  }
}

void WindowInput::MouseButton(const SDL_MouseButtonEvent& e, bool panelHasIt) {
  if (e.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as finger events
  glm::vec2 pixels = glm::vec2(e.x, e.y) * toPixels_;
  // The input system's numbering: 0 left, 1 right, 2 middle; -1 for other buttons, which only
  // update the position.
  int button = e.button == SDL_BUTTON_LEFT     ? 0
               : e.button == SDL_BUTTON_RIGHT  ? 1
               : e.button == SDL_BUTTON_MIDDLE ? 2
                                               : -1;
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  InputSystem& input = GetInputSystem();
  input.SetMousePosition(BottomLeft(pixels));
  // A panel swallows presses but not releases, so a button pressed in the game and let go over a
  // panel does not stick. The PointerUp below follows the same rule and does nothing if no press
  // was recorded.
  if (button >= 0 && !(down && panelHasIt)) input.SetMouseButton(button, down);
  if (button != 0) return;
  // The left button is a finger for the UI, as on a phone.
  if (down && !panelHasIt)
    PointerDown(kMousePointer, pixels);
  else if (!down)
    PointerUp(kMousePointer, pixels, false);
}

void WindowInput::MouseMotion(const SDL_MouseMotionEvent& e, bool panelHasIt) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  glm::vec2 pixels = glm::vec2(e.x, e.y) * toPixels_;
  GetInputSystem().SetMousePosition(BottomLeft(pixels));
  PointerMove(kMousePointer, pixels);
}

void WindowInput::MouseWheel(const SDL_MouseWheelEvent& e, bool panelHasIt) {
  if (panelHasIt) return;
  GetInputSystem().AddMouseScroll(static_cast<float>(e.y));
  // The cursor position is asked for separately and comes in window coordinates, hence the
  // toPixels_ factor before ToCanvas.
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  GetUiEvents().Scroll(ToCanvas(glm::vec2(x, y) * toPixels_), glm::vec2(e.x, e.y));
}

void WindowInput::Finger(const SDL_TouchFingerEvent& e) {
  // SDL gives finger positions as fractions of the window: x = 0.5 on a 1280-pixel-wide drawable
  // is pixel 640.
  glm::vec2 pixels(e.x * drawable_.x, e.y * drawable_.y);
  if (e.type == SDL_FINGERDOWN) {
    // Each touch gets a new id, so an SDL finger id that is used again is not mistaken for the
    // earlier touch.
    int id = nextFinger_++;
    fingerIds_[e.fingerId] = id;
    PointerDown(id, pixels);
    return;
  }
  auto it = fingerIds_.find(e.fingerId);
  // The finger is unknown after ReleaseAll has cleared the map; it is ignored until it is lifted
  // and pressed again.
  if (it == fingerIds_.end()) return;
  if (e.type == SDL_FINGERMOTION) {
    PointerMove(it->second, pixels);
  } else {
    PointerUp(it->second, pixels, false);
    fingerIds_.erase(it);
  }
}

void WindowInput::ControllerAdded(int deviceIndex) {
  // The first controller opened is the one used; others are ignored while it is open.
  if (!pad_ && SDL_IsGameController(deviceIndex)) pad_ = SDL_GameControllerOpen(deviceIndex);
}

void WindowInput::ControllerRemoved(SDL_JoystickID id) {
  // SDL reports a removal by instance id, not by the device index that ControllerAdded receives,
  // so the open pad's own instance id is compared.
  if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == id) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    // Without a pad PollGamepad returns at once, so the last stick, trigger and button values
    // would stand unless they were cleared here.
    GetInputSystem().SetGamepad(false, {0, 0}, 0, 0);
    for (int b = 1; b < static_cast<int>(PadButton::Count); ++b) GetInputSystem().SetPadButton(PadButton(b), false);
  }
}

void WindowInput::PollGamepad() {
  if (!pad_) return;
  auto axis = [this](SDL_GameControllerAxis a) {
    // SDL axes run from -32768 to 32767, so the lowest value divides to just under -1 and the
    // clamp brings it back.
    float v = SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
    // Raw 4000 is about 0.12 and reads as 0; raw 8000 is about 0.24 and passes unscaled.
    return std::abs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);  // dead zone
  };
  // SDL's stick Y grows downwards; negated, pushing up is positive.
  glm::vec2 stick(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY));
  float rt = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  float lt = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  InputSystem& input = GetInputSystem();
  input.SetGamepad(true, stick, rt, lt);
  // What each button does is the game's Controls (the hand brake is A unless the player moved it).
  static constexpr std::pair<SDL_GameControllerButton, PadButton> kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, PadButton::A},
      {SDL_CONTROLLER_BUTTON_B, PadButton::B},
      {SDL_CONTROLLER_BUTTON_X, PadButton::X},
      {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
      {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
      {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
  };
  for (auto [sdl, button] : kButtons) input.SetPadButton(button, SDL_GameControllerGetButton(pad_, sdl) != 0);
}

void WindowInput::ReleaseAll() {
  std::vector<int> ids;
  // The ids are collected first because PointerUp erases from pointers_, which would invalidate a
  // loop running over the map.
  for (auto& [id, h] : pointers_) ids.push_back(id);
  for (int id : ids) {
    glm::vec2 last = pointers_[id].last;
    // Ending at the last known position gives handlers a zero delta, and cancelling keeps the
    // release from being passed on as an ordinary PointerUp or TouchEnded.
    PointerUp(id, last, true);
  }
  fingerIds_.clear();
  GetInputSystem().ReleaseAllKeys();
  for (int b = 0; b < 3; ++b) GetInputSystem().SetMouseButton(b, false);
}

}  // namespace ml
