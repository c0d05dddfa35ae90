// Which widget a touch at a canvas point reaches.
#pragma once

#include <glm/vec2.hpp>

#include "platform/ui.h"

namespace ml {

struct UiHit {
  GameObject* object = nullptr;      // top-most element under the point that catches touches
  Selectable* selectable = nullptr;  // the widget that takes the touch (object or a parent)
  ScrollRect* scroll = nullptr;      // a scroll view at or above it that takes drags
  // A widget was reached that takes input now.
  bool hitsWidget() const { return selectable != nullptr || scroll != nullptr; }
};

// The top-most element under `canvasPoint` (later siblings above earlier ones, higher canvas
// sort orders above lower ones, active objects only). Elements that catch touches: graphics with
// raycastTarget, widgets and scroll views. The touch goes to the nearest widget at or above the
// element; a non-interactable widget or a blocking panel without a widget swallows it (empty
// result). Scroll views below a widget are reported too, so a drag on a list item scrolls.
UiHit UiHitTest(glm::vec2 canvasPoint);

}  // namespace ml
