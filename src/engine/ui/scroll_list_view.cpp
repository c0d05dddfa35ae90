// A list of items made from a template: icon, label and a button, stacked under the content.
#include <algorithm>

#include "platform/log.h"
#include "platform/ui.h"

namespace ml {
namespace {

// The icon of an item: an Image on a child named "Icon", else the first Image below the root.
Image* FindIcon(GameObject& item) {
  // An "Icon" child that has no Image falls through to the search below.
  if (Transform* icon = item.transform().Find("Icon"))
    if (Image* image = icon->gameObject().GetComponent<Image>()) return image;
  for (Image* image : item.GetComponentsInChildren<Image>(true))
    if (&image->gameObject() != &item) return image;
  // The root's own Image is the last resort, taken when no child has one.
  return item.GetComponent<Image>();
}

}  // namespace

GameObject* ScrollListView::AddItem(std::shared_ptr<Sprite> icon, const std::string& label,
                                    std::function<void()> action, const std::string& operation) {
  GameObject* tmpl = itemTemplate.get();
  RectTransform* list = content.get();
  if (!tmpl || !list) {
    Log::Error("ScrollListView " + gameObject().Path() + ": item template or content missing");
    return nullptr;
  }
  // Entries whose object is gone are dropped first, so the number in the name is a count, not a
  // unique id: after 0, 1 and 2, with 0 gone, the next is 2 again.
  std::erase_if(items_, [](const Ref<GameObject>& r) { return !r; });
  GameObject* item = Instantiate(*tmpl, &list->transform());
  item->name = tmpl->name + " " + std::to_string(items_.size());
  item->SetActive(true);
  // Relayout spaces items by sizeDelta, which ignores scale; a scaled item would overlap its
  // neighbour or leave a gap.
  item->transform().localScale = glm::vec3(1.0f);
  // A null icon clears the sprite that came with the template.
  if (Image* image = FindIcon(*item)) image->sprite = std::move(icon);
  if (Text* text = FindLabel(*item)) text->text = label;
  if (Button* button = item->GetComponentInChildren<Button>(true)) {
    // Listeners the copy may carry from the template would otherwise run beside `action`.
    button->onClick.RemoveAllListeners();
    if (action) button->onClick.AddListener(operation, std::move(action));
  }
  items_.push_back(item);
  Relayout();
  return item;
}

// Places the items one after another from offset 0. Three items 100 high with spacing 10 land at
// 0, 110 and 220, and the total is 320.
void ScrollListView::Relayout() {
  RectTransform* list = content.get();
  if (!list) return;
  float offset = 0.0f;
  for (auto& ref : items_) {
    GameObject* item = ref.get();
    // A vanished item takes no room, so the later ones close up.
    if (!item) continue;
    RectTransform* rt = item->GetComponent<RectTransform>();
    if (!rt) rt = item->AddComponent<RectTransform>();
    glm::vec2 size = rt->sizeDelta;
    if (horizontalLayout) {
      rt->Place({0.0f, 0.5f}, {offset, 0.0f}, size, {0.0f, 0.5f});
      offset += size.x + itemSpacing;
    } else {
      rt->Place({0.5f, 0.0f}, {0.0f, offset}, size, {0.5f, 0.0f});
      offset += size.y + itemSpacing;
    }
  }
  // Takes off the spacing after the last item; for an empty list that would be negative, hence the
  // floor at 0.
  float total = std::max(0.0f, offset - itemSpacing);
  // Content with a fixed size along the list grows with it, so the scroll view can reach the end.
  if (horizontalLayout && list->anchorMin.x == list->anchorMax.x) list->sizeDelta.x = total;
  if (!horizontalLayout && list->anchorMin.y == list->anchorMax.y) list->sizeDelta.y = total;
}

void ScrollListView::Clear() {
  for (auto& ref : items_)
    if (GameObject* item = ref.get()) Destroy(item);
  // Forgotten at once, so Relayout shrinks fixed-size content to 0 without waiting for the objects
  // to go.
  items_.clear();
  Relayout();
}

int ScrollListView::itemCount() const {
  // An item may still be reachable after its destruction was requested; it no longer counts.
  return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                        [](const Ref<GameObject>& r) { return r && !r->DestroyRequested(); }));
}

void ScrollListView::Fields(FieldVisitor& v) {
  v.Field("itemTemplate", itemTemplate);
  v.Field("content", content);
  v.Field("itemSpacing", itemSpacing);
  v.Field("horizontalLayout", horizontalLayout);
  // A local copy, so editing the shown count changes nothing.
  int count = itemCount();
  v.Field("itemCount", count);
}

}  // namespace ml
