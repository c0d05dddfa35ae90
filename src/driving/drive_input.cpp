#include "driving/drive_input.h"

#include <algorithm>
#include <cmath>

#include "core/controls.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace ml {

namespace {

// Slider ranges of the settings screens; an absent key reads 0 and means "the slider's minimum".
constexpr float kTiltSensMin = 1.0f, kTiltSensMax = 5.0f;
constexpr float kArrowSensMin = 3.0f, kArrowSensMax = 6.0f;

float TiltSteer() {
  float sensitivity = std::clamp(Prefs().GetFloat("TiltSensChange"), kTiltSensMin, kTiltSensMax);
  // Holding the phone in landscape, tilting it to the right gives +x in g. Without an
  // accelerometer (desktop phone mode) the gamepad stick, which feeds the button layer, stands in.
  float tilt = Input::accelerometerAvailable() ? Input::acceleration().x
                                               : TouchControls::GetAxis(TouchControls::kButtonLayer, "Horizontal");
  return std::clamp(tilt * sensitivity, -1.0f, 1.0f);
}

}  // namespace

float EaseTowards(float current, float target, float rate, float dt) {
  if (target != 0.0f && current != 0.0f && (target > 0.0f) != (current > 0.0f)) current = 0.0f;
  float step = rate * std::max(0.0f, dt);
  if (std::fabs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

bool PlatformTakesDriveInput(RuntimePlatform platform) {
  return platform == RuntimePlatform::Editor || platform == RuntimePlatform::Android ||
         platform == RuntimePlatform::IPhonePlayer;
}

bool ReadPlayerDriveInput(DriveInput& out, float& buttonSteer) {
  out = DriveInput{};
  if (!PlatformTakesDriveInput(Application::platform())) return false;
  switch (Application::platform()) {
    case RuntimePlatform::Editor:
      out.throttle = Input::GetAxis("Vertical");
      out.steer = Input::GetAxis("Horizontal");
      break;
    case RuntimePlatform::Android:
    case RuntimePlatform::IPhonePlayer: {
      out.throttle = TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical");
      int scheme = Prefs().GetInt("Controls");
      if (scheme == static_cast<int>(ControlScheme::Buttons)) {
        float rate = std::clamp(Prefs().GetFloat("ArrowSensChange"), kArrowSensMin, kArrowSensMax);
        float target = TouchControls::GetAxis(TouchControls::kButtonLayer, "Horizontal");
        buttonSteer = EaseTowards(buttonSteer, target, rate, Time::deltaTime());
        out.steer = buttonSteer;
      } else if (scheme == static_cast<int>(ControlScheme::Wheel)) {
        out.steer = TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal");
      } else if (scheme == static_cast<int>(ControlScheme::Tilt)) {
        out.steer = TiltSteer();
      } else {
        out.steers = false;
      }
      break;
    }
    default: return false;
  }
  // The space key of the phone build's desktop editor, or whichever key the player gave the hand brake.
  out.brake = controls::Held(controls::Action::HandBrake);
  return true;
}

}  // namespace ml
