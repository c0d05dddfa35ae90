// The controls of one vehicle for one frame, as plain data.
//
// The drive controller does not care who drives: the keyboard in the editor, the touch layers or
// the tilt on a phone, the level autopilot or a test all fill a DriveInput, and the controller
// turns it into wheel torques and steer angles the same way.
#pragma once

#include "platform/device.h"

namespace ml {

struct DriveInput {
  float throttle = 0.0f;   // -1 (full reverse) .. 1 (full forward): the axis "Vertical"
  float steer = 0.0f;      // -1 (full left) .. 1 (full right): the axis "Horizontal"
  bool steers = true;      // false: leave the steer angles where they are (no steering source)
  bool brake = false;      // brake pedal held (the space key)
  bool handbrake = false;  // hand brake held, in addition to the hand-brake button
};

// Control schemes stored under "Controls".
enum class ControlScheme { Buttons = 0, Wheel = 1, Tilt = 2 };

// Whether the player's controls reach the vehicles on `platform`: the editor's keyboard, or the
// touch layers of a phone (fed by the keyboard and a gamepad too in the desktop's phone mode).
// Any other platform (the plain desktop) shows every screen but cannot drive.
bool PlatformTakesDriveInput(RuntimePlatform platform);

// Reads the player's controls for this frame from the input facility, by platform:
//  - editor: keyboard axes "Vertical" and "Horizontal";
//  - phones: "Vertical" from the touch-button layer; steering by "Controls": 0 the left/right
//    buttons (eased at "ArrowSensChange" units a second), 1 the on-screen wheel, 2 the tilt of the
//    device times "TiltSensChange" (a gamepad stick where there is no accelerometer); any other
//    value gives no steering;
//  - on both, the space key held is the brake pedal (the hand brake's key of the Controls page,
//    Space unless the player moved it).
// Returns false on any other platform: the player has no controls there.
// `buttonSteer` carries the eased button value from frame to frame (one per vehicle).
bool ReadPlayerDriveInput(DriveInput& out, float& buttonSteer);

// Button steering eased like a keyboard axis: moves towards `target` at `rate` units per second,
// and jumps through 0 when the direction reverses.
float EaseTowards(float current, float target, float rate, float dt);

}  // namespace ml
