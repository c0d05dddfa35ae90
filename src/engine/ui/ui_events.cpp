// Pointer events to widget events. A press belongs to the widget it started on until release:
// a hold button stays held while the finger slides off it (as a pedal should), and the click
// only fires when the release is over the same button.
#include "engine/ui/ui_events.h"

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_layout.h"
#include "platform/input.h"

namespace ml {
namespace {

// Moves a canvas-space drag into the content parent's local units (undoes scale and rotation).
glm::vec2 DragInContentUnits(ScrollRect& scroll, glm::vec2 canvasDelta) {
  RectTransform* content = scroll.content.get();
  Transform* parent = content ? content->transform().parent() : nullptr;
  UiNode node;
  if (!parent || !LayoutOf(parent->gameObject(), node)) return canvasDelta;
  bool ok = false;
  UiMatrix inv = node.toCanvas.Inverse(ok);
  if (!ok) return {0, 0};
  return inv.col0 * canvasDelta.x + inv.col1 * canvasDelta.y;
}

}  // namespace

bool UiEventSystem::PointerDown(int pointerId, glm::vec2 p) {
  if (pointers_.count(pointerId)) PointerCancel(pointerId);
  UiHit hit = UiHitTest(p);
  // A press anywhere but on the focused field ends its editing.
  if (focused_ && hit.selectable != focused_.get()) Focus(nullptr);
  if (!hit.object) return false;
  PointerState& s = pointers_[pointerId];
  s.start = s.last = p;
  s.scroll = hit.scroll;
  if (Selectable* widget = hit.selectable) {
    s.pressed = widget;
    ++widget->pressCount_;
    if (auto* button = dynamic_cast<Button*>(widget)) button->onDown.Invoke();
    if (auto* slider = dynamic_cast<Slider*>(widget)) DragSlider(*slider, p);
  }
  return true;
}

void UiEventSystem::PointerMove(int pointerId, glm::vec2 p) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerState& s = it->second;
  glm::vec2 delta = p - s.last;
  s.last = p;
  if (auto* slider = dynamic_cast<Slider*>(s.pressed.get())) {
    if (slider->IsInteractable()) DragSlider(*slider, p);
    return;
  }
  ScrollRect* scroll = s.scroll.get();
  if (!scroll || !scroll->isActiveAndEnabled()) return;
  if (!s.dragging) {
    glm::vec2 moved = p - s.start;
    if (std::hypot(moved.x, moved.y) < kDragThreshold) return;
    s.dragging = true;
    s.clickable = false;
    delta = moved;  // the first movement counts too
  }
  scroll->ScrollBy(DragInContentUnits(*scroll, delta));
}

void UiEventSystem::PointerUp(int pointerId, glm::vec2 p) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerState s = it->second;
  pointers_.erase(it);
  Selectable* widget = s.pressed.get();
  if (!widget) return;
  if (auto* slider = dynamic_cast<Slider*>(widget); slider && slider->IsInteractable()) DragSlider(*slider, p);
  Release(s);
  // Listeners of the release may have hidden or destroyed the widget: check again.
  if (!s.clickable || !s.pressed || !widget->IsInteractable()) return;
  if (UiHitTest(p).selectable != widget) return;
  if (auto* button = dynamic_cast<Button*>(widget))
    button->onClick.Invoke();
  else if (auto* toggle = dynamic_cast<Toggle*>(widget))
    toggle->SetIsOn(!toggle->isOn());
  else if (auto* field = dynamic_cast<InputField*>(widget))
    Focus(field);
}

void UiEventSystem::PointerCancel(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerState s = it->second;
  pointers_.erase(it);
  Release(s);
}

void UiEventSystem::Release(PointerState& s) {
  Selectable* widget = s.pressed.get();
  if (!widget) return;
  if (widget->pressCount_ > 0) --widget->pressCount_;
  // The release always reaches a hold button, so a brake is never left on.
  if (auto* button = dynamic_cast<Button*>(widget)) button->onUp.Invoke();
}

void UiEventSystem::DragSlider(Slider& slider, glm::vec2 p) {
  UiNode node;
  if (!LayoutOf(slider.gameObject(), node)) return;
  bool ok = false;
  UiMatrix inv = node.toCanvas.Inverse(ok);
  if (!ok) return;
  glm::vec2 local = inv.Apply(p);
  const UiRect& r = node.localRect;
  float t = 0.0f;
  switch (slider.direction) {
    case SliderDirection::LeftToRight: t = r.width > 0 ? (local.x - r.x) / r.width : 0; break;
    case SliderDirection::RightToLeft: t = r.width > 0 ? 1 - (local.x - r.x) / r.width : 0; break;
    case SliderDirection::TopToBottom: t = r.height > 0 ? (local.y - r.y) / r.height : 0; break;
    case SliderDirection::BottomToTop: t = r.height > 0 ? 1 - (local.y - r.y) / r.height : 0; break;
  }
  slider.SetNormalizedValue(t);
}

void UiEventSystem::Scroll(glm::vec2 p, glm::vec2 steps) {
  UiHit hit = UiHitTest(p);
  ScrollRect* scroll = hit.scroll;
  if (!scroll) return;
  // A wheel step up shows what lies above: the content moves down.
  glm::vec2 delta{-steps.x * scroll->scrollSensitivity, steps.y * scroll->scrollSensitivity};
  scroll->ScrollBy(delta);
}

void UiEventSystem::Focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) {
    if (!field) ml::TextInput::Stop();  // a field that went away left text input on
    return;
  }
  focused_ = field;
  ml::TextInput::Stop();
  if (old) {
    old->focused_ = false;
    old->Refresh();
    old->onEndEdit.Invoke(old->text());
  }
  if (field) {
    field->focused_ = true;
    ml::TextInput::Start();
    field->Refresh();
  }
}

InputField* UiEventSystem::focusedField() {
  InputField* field = focused_.get();
  if (field && !field->IsInteractable()) {
    Focus(nullptr);
    return nullptr;
  }
  if (!field && ml::TextInput::active()) Focus(nullptr);
  return field;
}

void UiEventSystem::TextInput(const std::string& utf8) {
  InputField* field = focusedField();
  if (!field) return;
  GetInputSystem().SetComposition("");  // a committed text ends the composition
  field->SetText(field->text() + utf8);
}

void UiEventSystem::Compose(const std::string& utf8) {
  InputField* field = focusedField();
  if (!field) return;
  GetInputSystem().SetComposition(utf8);
  field->Refresh();
}

void UiEventSystem::Backspace() {
  InputField* field = focusedField();
  if (!field || field->text().empty()) return;
  std::string t = field->text();
  std::size_t cut = t.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // whole character
  field->SetText(t.substr(0, cut));
}

void UiEventSystem::Submit() { Focus(nullptr); }

void UiEventSystem::Reset() {
  std::vector<int> ids;
  for (auto& [id, state] : pointers_) ids.push_back(id);
  for (int id : ids) PointerCancel(id);
  Focus(nullptr);
}

UiEventSystem& GetUiEvents() {
  static UiEventSystem events;
  return events;
}

}  // namespace ml
