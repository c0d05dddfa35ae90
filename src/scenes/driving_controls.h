// The on-screen driving controls, built with the widget kit: the left and right buttons, the
// steering wheel, the pedals and the hold buttons, each carrying its touch component, and the
// look area (a drag anywhere else turns the orbit views) on their root (driving/touch_controls.h). The gameplay screen
// builds them and shows `leftAndRight` or `steering` by the control scheme; the render test scene shows them too.
#pragma once

#include "driving/touch_controls.h"

namespace ml {

// What BuildDrivingControls made; every object is a child of `allControls`.
struct DrivingControls {
  GameObject* allControls = nullptr;   // name "AllControls"
  GameObject* leftAndRight = nullptr;  // "LeftAndRightButton": the left and right buttons
  GameObject* steering = nullptr;      // "Steering": the wheel
  Button* left = nullptr;
  Button* right = nullptr;
  Button* gas = nullptr;        // "Race" pedal, Vertical +1
  Button* brake = nullptr;      // "Brake" pedal, Vertical -1
  Button* handBrake = nullptr;  // hold buttons for the level controller to bind (Space holds this one too)
  Button* reverse = nullptr;
  Button* waterSplash = nullptr;
  Button* camera = nullptr;
};

// Builds the controls under `canvasParent` (an object on a canvas). The pedals and the left and
// right buttons are bound to "TouchControls.Gas", "TouchControls.Brake", "TouchControls.Left"
// and "TouchControls.Right"; the other four buttons are left for the level controller to bind.
DrivingControls BuildDrivingControls(GameObject* canvasParent);

}  // namespace ml
