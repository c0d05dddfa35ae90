/*
 * Draws one app, sets its icon and binds the button to its store page. The icon is settled first,
 * because without one the fill ends early and hides both widgets.
 */
#include "promotion/single_app_panel.h"

#include "promotion/promo_random.h"
#include "promotion/store_action.h"

namespace ml {

void ShowWidget(const RefBase& widget, bool shown) {
  // The cast gives null for an empty reference as well as for an object that is not a component,
  // and both are ignored.
  if (auto* c = dynamic_cast<Component*>(widget.GetObject())) c->gameObject().SetActive(shown);
}

void FillSingleAppPanel(const std::vector<IconAppItem>& items,
                        const std::function<std::shared_ptr<Sprite>(int)>& sprite, SingleAppPanelRefs panel,
                        const std::string& operation) {
  if (items.empty()) {
    ShowWidget(panel.PromoImage, false);
    ShowWidget(panel.PlayBtn, false);
    return;
  }
  panel.randomNumberofApps = RandomAppIndex(static_cast<int>(items.size()));
  // The index and id are references to the handler's members, so they are set even if no icon
  // follows.
  panel.id = items[panel.randomNumberofApps].Id;
  if (IsOwnApp(panel.id)) {
    ShowWidget(panel.PromoImage, false);
  } else {
    std::shared_ptr<Sprite> icon = sprite(panel.randomNumberofApps);
    if (!icon) {
      ShowWidget(panel.PromoImage, false);
      ShowWidget(panel.PlayBtn, false);
      return;
    }
    if (panel.PromoImage) panel.PromoImage->sprite = std::move(icon);
    ShowWidget(panel.PromoImage, true);
  }
  if (!panel.PlayBtn) return;
  // Removing first keeps a single listener under this name; otherwise one click after two fills
  // would open two pages.
  panel.PlayBtn->onClick.RemoveListener(operation);
  panel.PlayBtn->onClick.AddListener(operation, StoreAction(panel.id));
  ShowWidget(panel.PlayBtn, true);
}

}  // namespace ml
