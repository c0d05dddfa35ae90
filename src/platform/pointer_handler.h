// Mudlark platform seam: widgets that follow a finger.
//
// Buttons only need press and release (ui.h). A control that follows the finger while it is
// held, such as the on-screen steering wheel, also derives from `PointerHandler`: the window
// sends it the press that lands on its object (or a child), every move of that same finger, and
// the release, with positions in canvas units (1280 x 720 design space, origin top-left, y down).
// Several fingers can hold several controls at once; each finger stays with the control it
// pressed until it lifts, even when it slides off.
#pragma once

#include <glm/vec2.hpp>

namespace ml {

struct PointerEventData {
  int pointerId = 0;              // the finger (or -1 for the mouse)
  glm::vec2 position{0.0f};       // canvas units
  glm::vec2 delta{0.0f};          // canvas units moved since the last event of this finger
  glm::vec2 elementCentre{0.0f};  // centre of the control's rectangle on the canvas
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) {}
  virtual void OnPointerDrag(const PointerEventData& e) {}
  // Also sent when the finger is cancelled (the window lost focus, the scene changed).
  virtual void OnPointerUp(const PointerEventData& e) {}
};

}  // namespace ml
