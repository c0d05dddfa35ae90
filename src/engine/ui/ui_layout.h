// Layout of the UI model: where each element lies on its canvas, in design units (origin top-left,
// y down; see platform/ui.h). Shared by hit-testing, the renderer and tests.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui.h"

namespace ml {

// 2D affine map: canvas = m * local + t.
struct UiMatrix {
  glm::vec2 col0{1, 0};
  glm::vec2 col1{0, 1};
  glm::vec2 t{0, 0};
  glm::vec2 Apply(glm::vec2 p) const { return col0 * p.x + col1 * p.y + t; }
  UiMatrix operator*(const UiMatrix& o) const;
  // Inverse; `ok` false when the map is degenerate (a zero scale).
  UiMatrix Inverse(bool& ok) const;
};

// An axis-aligned rectangle in design units.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// One element placed on its canvas.
struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  UiMatrix toCanvas;                           // local (pivot at the origin) to canvas units
  UiRect localRect;                            // the element's rectangle in its local units
  std::array<glm::vec2, 4> corners;            // canvas corners: top-left, top-right, bottom-right, bottom-left
  UiRect bounds;                               // canvas-space bounding box of the corners
  float alpha = 1.0f;                          // product of the CanvasGroup alphas above it
  bool interactable = true;                    // no CanvasGroup above switches input off
  bool blocksRaycasts = true;                  // no CanvasGroup above lets touches through
  int depth = 0;                               // draw order over all canvases: higher draws on top
  bool Contains(glm::vec2 canvasPoint) const;  // inside the (possibly rotated/scaled) rectangle
};

// Size of every canvas in design units (the window may widen it to the screen's aspect ratio,
// keeping the height at 720).
glm::vec2 UiCanvasSize();
void SetUiCanvasSize(glm::vec2 size);
// For the window: fits the canvas to a screen of `pixels` so the whole 1280 x 720 design area
// shows: a wider screen widens the canvas (height stays 720), a narrower one makes it taller
// (width stays 1280); edge-anchored elements follow the edges. Returns pixels per design unit.
float FitUiCanvasToScreen(glm::vec2 pixels);
// A screen pixel position (origin top-left) as a canvas point, for the canvas fitted above.
glm::vec2 ScreenToCanvas(glm::vec2 pixel, glm::vec2 screenPixels);

// Root canvases of the active and surviving scenes, bottom first (sort order, then creation).
std::vector<Canvas*> SortedCanvases();
// Every active element of every canvas in draw order (bottom first), parents before children.
std::vector<UiNode> LayoutUi();
// Places one object (inactive ones too): its node as if drawn, false when it is on no canvas.
bool LayoutOf(GameObject& object, UiNode& out);
// Canvas rectangle (bounding box) of an object; empty rect when it is on no canvas.
UiRect CanvasRectOf(GameObject& object);

// The local rectangle and placement of a child inside a parent rectangle (pure layout maths).
struct UiPlacement {
  UiRect localRect;    // relative to the child's pivot, before its scale
  glm::vec2 pivotPos;  // pivot position in the parent's local units
};
UiPlacement PlaceInParent(const RectTransform* rt, const UiRect& parentRect);

}  // namespace ml
