/*
 * Fills the scroll list twice: at start-up from the static apps, then from the descriptor as each
 * icon of a refresh is reported. The earlier items stay until the first icon succeeds, so a
 * refresh in which no icon can be had leaves the list as it was. Both fills end in the same test,
 * which shows the button once the view holds an item.
 */
#include "promotion/more_apps_handler.h"

#include "promotion/single_app_panel.h"
#include "promotion/static_app_list.h"
#include "promotion/store_action.h"

namespace ml {

namespace {
constexpr const char* kItemOperation = "MoreAppsHandler.getBtnAction";
}

std::function<void()> MoreAppsHandler::getBtnAction(const std::string& appId) { return StoreAction(appId); }

bool MoreAppsHandler::StartUp() {
  ShowWidget(_moreAppsBtn, false);
  loadStaticItems();
  return true;
}

void MoreAppsHandler::loadStaticItems() {
  auto* list = GetComponent<StaticAppList>();
  if (!list) return;
  for (const StaticApp& app : list->androidApps)
    if (!IsOwnApp(app.id)) AddItem({app.icon, app.name, getBtnAction(app.id)});
  ShowButtonIfListHasItems();
  // The component is looked up again when the delay ends, so no pointer to it is kept across the
  // wait.
  Invoke("DestroyStaticList", 0.1f, [this] {
    if (auto* staticList = GetComponent<StaticAppList>()) Destroy(staticList);
  });
}

void MoreAppsHandler::RefreshBegins() { cleared_ = false; }

void MoreAppsHandler::IconRefreshed(int index, bool ok) {
  if (!ok) return;  // an app whose icon failed gets no item
  auto* view = GetComponent<ScrollListView>();
  // Clears once per refresh: if icons 0 and 1 fail and 2 succeeds, the old items go at index 2 and
  // later icons are added after it.
  if (!cleared_) {
    if (view) view->Clear();
    cleared_ = true;
  }
  const IconAppItem& app = _currentDesc->Items[index];
  if (!IsOwnApp(app.Id)) AddItem({Utils::GetSprite(index), app.AppTitle, getBtnAction(app.Id)});
}

void MoreAppsHandler::FillPanel() { ShowButtonIfListHasItems(); }

void MoreAppsHandler::AddItem(const ItemContainer& item) {
  if (auto* view = GetComponent<ScrollListView>())
    view->AddItem(item.sprite, item.appName, item.btnAction, kItemOperation);
}

void MoreAppsHandler::ShowButtonIfListHasItems() {
  auto* view = GetComponent<ScrollListView>();
  if (view && view->itemCount() >= 1) ShowWidget(_moreAppsBtn, true);
}

void MoreAppsHandler::Fields(FieldVisitor& v) {
  IconPromotionHandler::Fields(v);
  v.Field("_moreAppsBtn", _moreAppsBtn);
}

}  // namespace ml
