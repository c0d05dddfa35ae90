// The on-screen controls feed the touch-control layers through the seam; the input system keeps
// the values (and mixes in the keyboard and gamepad on phone platforms).
#include <algorithm>

#include "engine/input/input_system.h"
#include "platform/input.h"

namespace ml::TouchControls {

void SetAxis(std::string_view layer, std::string_view axis, float value) {
  GetInputSystem().SetVirtualAxis(layer, axis, std::clamp(value, -1.0f, 1.0f));
}

void SetButton(std::string_view layer, std::string_view button, bool down) {
  GetInputSystem().SetVirtualButton(layer, button, down);
}

}  // namespace ml::TouchControls
