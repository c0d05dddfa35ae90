#include "platform/ui.h"

namespace ml {

void Toggle::SetIsOnWithoutNotify(bool on) {
  on_ = on;
  // The check mark is only hidden from drawing, so it may sit on the toggle object itself.
  if (Graphic* g = graphic.get()) g->SetEnabled(on_);
}

void Toggle::SetIsOn(bool on) {
  bool changed = on != on_;
  SetIsOnWithoutNotify(on);
  if (changed) onValueChanged.Invoke(on_);
}

void Toggle::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  bool on = on_;
  v.Field("isOn", on);
  if (on != on_) SetIsOn(on);
  v.Field("graphic", graphic);
  VisitListeners(v, "onValueChanged", onValueChanged);
}

}  // namespace ml
