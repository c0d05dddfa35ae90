// The panel fill of the self-promotion, native and full-screen handlers: one app drawn at
// random, its icon, and a button to its store page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "promotion/app_items.h"

namespace ml {

// The members of such a panel, as the handler holds them.
struct SingleAppPanelRefs {
  Ref<Image>& PromoImage;   // the chosen app's icon
  Ref<Button>& PlayBtn;     // opens the chosen app's store page
  int& randomNumberofApps;  // index of the chosen app
  std::string& id;          // its store id
};

// Draws an app of `items` and shows it. The game itself is never shown (its icon is hidden, the
// button still opens its page). With no apps, or when the drawn app's icon is not cached
// (`sprite` gives none), there is nothing to show: the picture and the button are hidden until a
// later fill has an app. The button runs only the latest fill's action, bound to `operation`.
void FillSingleAppPanel(const std::vector<IconAppItem>& items,
                        const std::function<std::shared_ptr<Sprite>(int)>& sprite, SingleAppPanelRefs panel,
                        const std::string& operation);

// Shows or hides the object of a widget (nothing when the reference is empty).
void ShowWidget(const RefBase& widget, bool shown);

}  // namespace ml
