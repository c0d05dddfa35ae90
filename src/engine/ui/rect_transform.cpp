#include "engine/ui/ui_fields.h"
#include "engine/ui/ui_layout.h"
#include "platform/ui.h"

namespace ml {

void RectTransform::Fields(FieldVisitor& v) {
  VisitVec2(v, "anchorMin", anchorMin);
  VisitVec2(v, "anchorMax", anchorMax);
  VisitVec2(v, "anchoredPosition", anchoredPosition);
  VisitVec2(v, "sizeDelta", sizeDelta);
  VisitVec2(v, "pivot", pivot);
}

glm::vec2 RectTransform::rectSize() const {
  UiNode node;
  if (LayoutOf(gameObject(), node)) return {node.localRect.width, node.localRect.height};
  // Not on a canvas: only the fixed part of the size is known.
  return sizeDelta;
}

}  // namespace ml
