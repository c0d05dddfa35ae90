// Input switches shared by every widget, and the push button.
#include "platform/ui.h"

namespace ml {

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (Transform* t = &transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  }
  return true;
}

void Button::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  VisitListeners(v, "onClick", onClick);
  VisitListeners(v, "onDown", onDown);
  VisitListeners(v, "onUp", onUp);
}

}  // namespace ml
