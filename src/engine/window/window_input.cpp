#include "engine/window/window_input.h"

#include "engine/input/input_system.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_layout.h"
#include "platform/pointer_handler.h"
#include "platform/scene.h"

namespace ml {
namespace {
constexpr int kMousePointer = -1;

PointerHandler* HandlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// The nearest enabled component that follows fingers at or above the pressed element.
Component* FindHandler(GameObject* object) {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (c->enabled() && HandlerOf(c.get())) return c.get();
  return nullptr;
}

glm::vec2 CentreOf(Component& c) {
  UiNode node;
  return LayoutOf(c.gameObject(), node) ? node.bounds.center() : glm::vec2(0.0f);
}
}  // namespace

WindowInput::~WindowInput() {
  if (pad_) SDL_GameControllerClose(pad_);
}

void WindowInput::SetGeometry(glm::vec2 toPixels, glm::ivec2 drawable, float uiScale) {
  toPixels_ = toPixels;
  drawable_ = drawable;
  uiScale_ = uiScale > 0 ? uiScale : 1.0f;
}

KeyCode WindowInput::MapKey(SDL_Scancode code, SDL_Keycode sym) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_F2: return KeyCode::F2;
    case SDL_SCANCODE_F11: return KeyCode::F11;
    case SDL_SCANCODE_F12: return KeyCode::F12;
    default: break;
  }
  // Letters by their position (WASD stays WASD on any layout).
  switch (code) {
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_D: return KeyCode::D;
    case SDL_SCANCODE_C: return KeyCode::C;
    case SDL_SCANCODE_P: return KeyCode::P;
    case SDL_SCANCODE_H: return KeyCode::H;
    case SDL_SCANCODE_R: return KeyCode::R;
    default: break;
  }
  (void)sym;
  return KeyCode::None;
}

void WindowInput::Key(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;
  bool down = e.type == SDL_KEYDOWN;
  UiEventSystem& ui = GetUiEvents();
  if (down && ui.focusedField()) {
    if (e.keysym.scancode == SDL_SCANCODE_BACKSPACE) ui.Backspace();
    if (e.keysym.scancode == SDL_SCANCODE_RETURN) ui.Submit();
    return;  // typing into a field does not drive the car
  }
  KeyCode k = MapKey(e.keysym.scancode, e.keysym.sym);
  if (k != KeyCode::None) GetInputSystem().SetKey(k, down);
}

void WindowInput::Text(const SDL_TextInputEvent& e) { GetUiEvents().TextInput(e.text); }

void WindowInput::Editing(const SDL_TextEditingEvent& e) { GetUiEvents().Compose(e.text); }

void WindowInput::PointerDown(int id, glm::vec2 pixels) {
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
  h.toUi = GetUiEvents().PointerDown(id, canvas) || h.handler;
  // In phone mode the mouse is a finger for the game too (a drag off the controls turns the view).
  if (!h.toUi && (id != kMousePointer || InputSystem::PhoneControls())) {
    GetInputSystem().TouchBegan(id, BottomLeft(pixels));
    h.toTouch = true;
  }
  pointers_[id] = h;
}

void WindowInput::PointerMove(int id, glm::vec2 pixels) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Held& h = it->second;
  glm::vec2 canvas = ToCanvas(pixels);
  if (Component* handler = h.handler.get())
    HandlerOf(handler)->OnPointerDrag({id, canvas, ToCanvas(pixels - h.last), CentreOf(*handler)});
  h.last = pixels;
  GetUiEvents().PointerMove(id, canvas);
  if (h.toTouch) GetInputSystem().TouchMoved(id, BottomLeft(pixels));
}

void WindowInput::PointerUp(int id, glm::vec2 pixels, bool cancel) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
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
  int button = e.button == SDL_BUTTON_LEFT     ? 0
               : e.button == SDL_BUTTON_RIGHT  ? 1
               : e.button == SDL_BUTTON_MIDDLE ? 2
                                               : -1;
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  InputSystem& input = GetInputSystem();
  input.SetMousePosition(BottomLeft(pixels));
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
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  GetUiEvents().Scroll(ToCanvas(glm::vec2(x, y) * toPixels_), glm::vec2(e.x, e.y));
}

void WindowInput::Finger(const SDL_TouchFingerEvent& e) {
  glm::vec2 pixels(e.x * drawable_.x, e.y * drawable_.y);
  if (e.type == SDL_FINGERDOWN) {
    int id = nextFinger_++;
    fingerIds_[e.fingerId] = id;
    PointerDown(id, pixels);
    return;
  }
  auto it = fingerIds_.find(e.fingerId);
  if (it == fingerIds_.end()) return;
  if (e.type == SDL_FINGERMOTION) {
    PointerMove(it->second, pixels);
  } else {
    PointerUp(it->second, pixels, false);
    fingerIds_.erase(it);
  }
}

void WindowInput::ControllerAdded(int deviceIndex) {
  if (!pad_ && SDL_IsGameController(deviceIndex)) pad_ = SDL_GameControllerOpen(deviceIndex);
}

void WindowInput::ControllerRemoved(SDL_JoystickID id) {
  if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == id) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    GetInputSystem().SetGamepad(false, {0, 0}, 0, 0);
  }
}

void WindowInput::PollGamepad() {
  if (!pad_) return;
  auto axis = [this](SDL_GameControllerAxis a) {
    float v = SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
    return std::abs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);  // dead zone
  };
  glm::vec2 stick(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY));
  float rt = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  float lt = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  GetInputSystem().SetGamepad(true, stick, rt, lt);
  // The A button is the hand brake, like the space bar.
  GetInputSystem().SetKey(KeyCode::Space, SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A) != 0 ||
                                              SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_SPACE]);
}

void WindowInput::ReleaseAll() {
  std::vector<int> ids;
  for (auto& [id, h] : pointers_) ids.push_back(id);
  for (int id : ids) {
    glm::vec2 last = pointers_[id].last;
    PointerUp(id, last, true);
  }
  fingerIds_.clear();
  GetInputSystem().ReleaseAllKeys();
  for (int b = 0; b < 3; ++b) GetInputSystem().SetMouseButton(b, false);
}

}  // namespace ml
