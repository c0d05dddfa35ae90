/*
 * Turns SDL events into calls on the one InputSystem, changing key codes, top-left pixels and raw
 * stick values into the engine's own terms. HandleSdlEvent does this event by event and relies on
 * state kept here: the open controllers, of which the first drives the game, and a map that gives
 * a finger one small id from press to release. Plugging, unplugging and stick motion end in
 * UpdateGamepad, which reads the pad afresh instead of using the event's value. Closing empties
 * that state and reports the devices as gone.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/input/input_system.h"

namespace ml {

namespace {

std::vector<SDL_GameController*> g_controllers;
SDL_Sensor* g_accelerometer = nullptr;
std::map<SDL_FingerID, int> g_fingers;  // SDL finger -> small touch id
// Far above the finger ids, which fill up from 0, so a mouse drag and a finger stay separate
// touches.
constexpr int kMouseTouchId = 1000;     // the mouse standing in for a finger in phone mode

// Gives -1 for an unknown finger unless `create` is set, so a motion or release without a recorded
// press is dropped by HandleSdlEvent.
int FingerId(SDL_FingerID finger, bool create) {
  if (auto it = g_fingers.find(finger); it != g_fingers.end()) return it->second;
  if (!create) return -1;
  // Takes the lowest id not in use: with 0 and 2 held, a new finger gets 1.
  int id = 0;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [f, used] : g_fingers) taken = taken || used == id;
    if (!taken) break;
  }
  g_fingers[finger] = id;
  return id;
}

void UpdateGamepad() {
  InputSystem& in = GetInputSystem();
  // When the front controller is unplugged, CloseController erases it and calls this again, so the
  // next one takes over.
  SDL_GameController* pad = g_controllers.empty() ? nullptr : g_controllers.front();
  if (!pad) {
    in.SetGamepad(false, {}, 0, 0);
    return;
  }
  // Triggers run from 0 to 32767 in SDL, so one read at 16384 comes out near 0.5.
  auto axis = [pad](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad, a) / 32767.0f; };
  // SDL's stick y grows downwards; ours is + up.
  in.SetGamepad(true, {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)},
                axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
}

void OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(index)) g_controllers.push_back(c);
  UpdateGamepad();
}

// `id` is SDL's instance id, which stays with a device while it is connected; OpenController takes
// a device index instead.
void CloseController(SDL_JoystickID id) {
  auto it = std::find_if(g_controllers.begin(), g_controllers.end(), [id](SDL_GameController* c) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
  });
  if (it == g_controllers.end()) return;
  SDL_GameControllerClose(*it);
  g_controllers.erase(it);
  UpdateGamepad();
}

// In a window 720 high, y = 700 near the bottom becomes 20.
glm::vec2 Flip(int x, int y, glm::ivec2 size) { return {float(x), float(size.y - y)}; }

}  // namespace

// A key without a case here reaches SetKey as None, so a new key needs its own line.
KeyCode KeyCodeFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's Back button arrives as AC_BACK
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_w: return KeyCode::W;
    case SDLK_a: return KeyCode::A;
    case SDLK_s: return KeyCode::S;
    case SDLK_d: return KeyCode::D;
    case SDLK_c: return KeyCode::C;
    case SDLK_p: return KeyCode::P;
    case SDLK_h: return KeyCode::H;
    case SDLK_r: return KeyCode::R;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    default: return KeyCode::None;
  }
}

void OpenSdlInputDevices() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
  if (SDL_WasInit(SDL_INIT_SENSOR)) {
    // Stops at the first accelerometer that opens; one that fails leaves the pointer null and the
    // search goes on.
    for (int i = 0; i < SDL_NumSensors() && !g_accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) g_accelerometer = SDL_SensorOpen(i);
  }
  GetInputSystem().SetAcceleration({0.0f, 0.0f, -1.0f}, g_accelerometer != nullptr);
}

// Must run before SDL shuts down, as the handles belong to SDL.
void CloseSdlInputDevices() {
  for (SDL_GameController* c : g_controllers) SDL_GameControllerClose(c);
  g_controllers.clear();
  if (g_accelerometer) SDL_SensorClose(g_accelerometer);
  g_accelerometer = nullptr;
  g_fingers.clear();
  GetInputSystem().SetGamepad(false, {}, 0, 0);
  GetInputSystem().SetAcceleration({0.0f, 0.0f, -1.0f}, false);
}

void HandleSdlEvent(const SDL_Event& e, glm::ivec2 size) {
  InputSystem& in = GetInputSystem();
  const bool phone = InputSystem::PhoneControls();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, so holding a key counts as one press.
      if (!e.key.repeat) in.SetKey(KeyCodeFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
      in.SetMousePosition(Flip(e.motion.x, e.motion.y, size));
      if (phone && (e.motion.state & SDL_BUTTON_LMASK))
        in.TouchMoved(kMouseTouchId, Flip(e.motion.x, e.motion.y, size));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports fingers as a mouse; without this skip one tap would count as both a click
      // and a finger.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      in.SetMouseButton(b, down);
      // On a desktop in phone mode the left button is a finger, so drag controls work.
      if (phone && b == 0) {
        const glm::vec2 p = Flip(e.button.x, e.button.y, size);
        down ? in.TouchBegan(kMouseTouchId, p) : in.TouchEnded(kMouseTouchId, p);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      in.AddMouseScroll(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window: y = 0.25 in a height of 1000 gives 750 from
      // the bottom.
      const glm::vec2 p{e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y};
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN)
        in.TouchBegan(id, p);
      else if (e.type == SDL_FINGERMOTION)
        in.TouchMoved(id, p);
      else {
        in.TouchEnded(id, p);
        // Frees the small id for the next finger, so it comes after TouchEnded has used it.
        g_fingers.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION: UpdateGamepad(); break;
    case SDL_SENSORUPDATE:
      if (g_accelerometer && e.sensor.which == SDL_SensorGetInstanceID(g_accelerometer)) {
        // m/s² in the device frame -> g
        in.SetAcceleration({e.sensor.data[0] / SDL_STANDARD_GRAVITY, e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                            e.sensor.data[2] / SDL_STANDARD_GRAVITY},
                           true);
      }
      break;
    default: break;
  }
}

}  // namespace ml
