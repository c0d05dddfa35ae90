// The more-apps list: a scroll list of the maker's other apps, first from the build's static
// list, then from the downloaded descriptor, and the button that leads to it, shown once the list
// has items. The handler's object carries the list view (ScrollListView) and, optionally, the
// static list (StaticAppList).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"
#include "promotion/icon_promotion_handler.h"
#include "promotion/promo_files.h"

namespace ml {

struct MoreAppsTraits {
  using AppItem = IconAppItem;
  using Utils = MoreAppsUtils;
  static constexpr const char* kPrefix = "MoreAppsPage: ";
  static constexpr bool kLogsProgress = true;
  static constexpr bool kVideo = false;
};

class MoreAppsHandler : public IconPromotionHandler<MoreAppsTraits> {
  ML_COMPONENT(MoreAppsHandler)
 public:
  using MoreAppsDescriptor = Descriptor;

  // What one item of the list shows and does.
  struct ItemContainer {
    std::shared_ptr<Sprite> sprite;
    std::string appName;
    std::function<void()> btnAction;
  };

  Ref<Button> _moreAppsBtn;  // leads to the list; hidden until the list has an item

  // Adds the static list's apps (all but this game) and shows the button if any; the static list
  // goes 0.1 s later.
  void loadStaticItems();
  Routine updateMoreAppsPage(std::string responseJson) { return UpdateRoutine(std::move(responseJson)); }
  static std::function<void()> getBtnAction(const std::string& appId);
  void Fields(FieldVisitor& v) override;

 protected:
  bool StartUp() override;
  void RefreshBegins() override;
  void IconRefreshed(int index, bool ok) override;
  void FillPanel() override;

 private:
  void AddItem(const ItemContainer& item);
  void ShowButtonIfListHasItems();
  bool cleared_ = false;  // the list of this refresh has been cleared of earlier items
};

}  // namespace ml
