#include "engine/ui/ui_hit_test.h"

#include "engine/ui/ui_layout.h"

namespace ml {
namespace {

template <class T>
T* EnabledComponent(const GameObject& g) {
  for (T* c : g.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// Whether an element takes part in hit-testing at all.
bool CatchesTouches(const UiNode& n) {
  if (!n.blocksRaycasts || n.canvas == nullptr || n.object == &n.canvas->gameObject()) return false;
  for (Graphic* g : n.object->GetComponents<Graphic>())
    if (g->enabled() && g->raycastTarget) return true;
  return EnabledComponent<Selectable>(*n.object) || EnabledComponent<ScrollRect>(*n.object);
}

}  // namespace

UiHit UiHitTest(glm::vec2 p) {
  const UiNode* top = nullptr;
  std::vector<UiNode> nodes = LayoutUi();
  // Draw order is bottom first, so the last element containing the point is the top-most one.
  for (const UiNode& n : nodes)
    if (CatchesTouches(n) && n.Contains(p)) top = &n;
  UiHit hit;
  if (!top) return hit;
  hit.object = top->object;
  Transform* canvasTransform = &top->canvas->transform();
  bool widgetSeen = false;
  for (Transform* t = &top->object->transform(); t; t = t->parent()) {
    GameObject& g = t->gameObject();
    if (!widgetSeen) {
      if (Selectable* s = EnabledComponent<Selectable>(g)) {
        widgetSeen = true;
        // A widget that takes no input keeps the touch from what lies below it.
        if (s->IsInteractable()) hit.selectable = s;
      }
    }
    if (!hit.scroll) hit.scroll = EnabledComponent<ScrollRect>(g);
    if (t == canvasTransform) break;
  }
  return hit;
}

}  // namespace ml
