// Window events to the game: keys, mouse, touches and gamepads to the input system; presses to
// the UI event system (a press the UI takes does not also reach the game's touch input) and to
// the controls that follow a finger (platform/pointer_handler.h).
#pragma once

#include <map>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/object.h"

namespace ml {

class Component;

class WindowInput {
 public:
  // `toPixels` turns window coordinates into drawable pixels; `uiScale` pixels per canvas unit.
  void SetGeometry(glm::vec2 toPixels, glm::ivec2 drawable, float uiScale);
  void Key(const SDL_KeyboardEvent& e);
  void MouseButton(const SDL_MouseButtonEvent& e, bool panelHasIt);
  void MouseMotion(const SDL_MouseMotionEvent& e, bool panelHasIt);
  void MouseWheel(const SDL_MouseWheelEvent& e, bool panelHasIt);
  void Finger(const SDL_TouchFingerEvent& e);
  void Text(const SDL_TextInputEvent& e);
  void Editing(const SDL_TextEditingEvent& e);  // an input method's composition
  void ControllerAdded(int deviceIndex);
  void ControllerRemoved(SDL_JoystickID id);
  // Reads the gamepad once per pump.
  void PollGamepad();
  // Lets go of everything (focus lost, scene switch).
  void ReleaseAll();
  ~WindowInput();

  static KeyCode MapKey(SDL_Scancode code, SDL_Keycode sym);

 private:
  void PointerDown(int id, glm::vec2 pixels);
  void PointerMove(int id, glm::vec2 pixels);
  void PointerUp(int id, glm::vec2 pixels, bool cancel);
  glm::vec2 ToCanvas(glm::vec2 pixels) const { return pixels / uiScale_; }
  glm::vec2 BottomLeft(glm::vec2 pixels) const { return {pixels.x, drawable_.y - pixels.y}; }

  struct Held {
    Ref<Component> handler;  // a PointerHandler component, if the press landed on one
    glm::vec2 last{0};
    bool toUi = false;     // the UI took the press
    bool toTouch = false;  // the game's touch input has it
  };
  std::map<int, Held> pointers_;
  std::map<SDL_FingerID, int> fingerIds_;
  int nextFinger_ = 0;
  glm::vec2 toPixels_{1, 1};
  glm::ivec2 drawable_{1280, 720};
  float uiScale_ = 1.0f;
  SDL_GameController* pad_ = nullptr;
};

}  // namespace ml
