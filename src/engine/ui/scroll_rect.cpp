// Scroll view: the content is moved inside the view's rectangle and held so that it never
// leaves a gap at the edge it is scrolled to. Content smaller than the view stays at the top-left.
#include <algorithm>

#include "engine/ui/ui_layout.h"
#include "platform/ui.h"

namespace ml {
namespace {

struct ScrollFrame {
  UiRect view;     // the view rectangle, in the content parent's local units
  UiRect content;  // the content rectangle (with its scale), same units
};

// Both rectangles in the local units of the content's parent. The content is expected to be a
// child of the viewport (or of the scroll view's own object).
bool Measure(const ScrollRect& s, ScrollFrame& f) {
  RectTransform* content = s.content.get();
  if (!content) return false;
  Transform* parent = content->transform().parent();
  if (!parent) return false;
  UiNode parentNode;
  if (!LayoutOf(parent->gameObject(), parentNode)) return false;
  f.view = parentNode.localRect;
  UiPlacement place = PlaceInParent(content, parentNode.localRect);
  glm::vec2 scale(content->transform().localScale);
  f.content = {place.pivotPos.x + place.localRect.x * scale.x, place.pivotPos.y + place.localRect.y * scale.y,
               place.localRect.width * scale.x, place.localRect.height * scale.y};
  return true;
}

// Left/top edge positions allowed for the content along one axis.
void Range(float viewMin, float viewSize, float contentSize, float& lo, float& hi) {
  hi = viewMin;
  lo = contentSize > viewSize ? viewMin + viewSize - contentSize : viewMin;
}

}  // namespace

glm::vec2 ScrollRect::normalizedPosition() const {
  ScrollFrame f;
  if (!Measure(*this, f)) return {0, 1};
  glm::vec2 out{0, 1};
  float extraX = f.content.width - f.view.width, extraY = f.content.height - f.view.height;
  if (extraX > 0) out.x = std::clamp((f.view.x - f.content.x) / extraX, 0.0f, 1.0f);
  if (extraY > 0) out.y = 1.0f - std::clamp((f.view.y - f.content.y) / extraY, 0.0f, 1.0f);
  return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  ScrollFrame f;
  if (!Measure(*this, f)) return;
  p = glm::clamp(p, glm::vec2(0), glm::vec2(1));
  glm::vec2 target{f.content.x, f.content.y};
  if (horizontal) target.x = f.view.x - p.x * std::max(0.0f, f.content.width - f.view.width);
  if (vertical) target.y = f.view.y - (1.0f - p.y) * std::max(0.0f, f.content.height - f.view.height);
  content->anchoredPosition += target - glm::vec2(f.content.x, f.content.y);
}

void ScrollRect::ScrollBy(glm::vec2 delta) {
  ScrollFrame f;
  if (!Measure(*this, f)) return;
  glm::vec2 target{f.content.x, f.content.y};
  float lo, hi;
  if (horizontal) {
    Range(f.view.x, f.view.width, f.content.width, lo, hi);
    target.x = std::clamp(f.content.x + delta.x, lo, hi);
  }
  if (vertical) {
    Range(f.view.y, f.view.height, f.content.height, lo, hi);
    target.y = std::clamp(f.content.y + delta.y, lo, hi);
  }
  content->anchoredPosition += target - glm::vec2(f.content.x, f.content.y);
}

void ScrollRect::Fields(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("scrollSensitivity", scrollSensitivity);
}

}  // namespace ml
