// Feeds the InputSystem from SDL: keyboard, mouse, touch fingers, game controllers and the
// accelerometer. The window loop calls OpenSdlInputDevices() once after SDL_Init, hands every
// event to HandleSdlEvent, and calls GetInputSystem().BeginFrame(dt) before the frame runs.
#pragma once

#include <SDL.h>

#include <glm/vec2.hpp>

#include "platform/input.h"

namespace ml {

// Opens the game controllers and the accelerometer present now (more controllers are opened as
// they are plugged in). Needs SDL_INIT_GAMECONTROLLER / SDL_INIT_SENSOR for those devices.
void OpenSdlInputDevices();
void CloseSdlInputDevices();

// `windowSize` in pixels: SDL's top-left mouse and finger coordinates become bottom-left.
void HandleSdlEvent(const SDL_Event& event, glm::ivec2 windowSize);

// The KeyCode for an SDL key, or KeyCode::None.
KeyCode KeyCodeFromSdl(SDL_Keycode key);

}  // namespace ml
