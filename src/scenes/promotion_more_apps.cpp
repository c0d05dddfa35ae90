// The more-apps list: a dialog with a row of app cards that scrolls sideways, the button that
// opens it, and a way to the store's page of all our games.
#include "core/dialog_open.h"
#include "promotion/static_app_list.h"
#include "scenes/promotion_config.h"
#include "scenes/promotion_panels.h"
#include "scenes/widgets.h"

namespace ml::promotion_panels {

namespace {
using namespace widgets;

constexpr glm::vec2 kCard{1040, 540};
constexpr glm::vec2 kItem{200, 250};

// The template of one card of the list: the app's icon over its name, all of it a button.
GameObject* BuildItemTemplate(GameObject* parent) {
  Image* face = MakePanel(parent, "Item", kTopLeft, {0, 0}, kItem, colour::kButtonAlt, 20.0f);
  GameObject* item = &face->gameObject();
  auto* icon = MakeRect(item, "Icon", kTop, {0, 90}, {150, 150})->AddComponent<Image>();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  MakeLabel(item, "Name", "", kBottom, {0, -38}, {kItem.x - 16, 56}, 24);
  item->AddComponent<Button>()->targetGraphic = face;
  item->SetActive(false);
  return item;
}

// The scrolling row: a clipping viewport whose content grows to the right with the items.
RectTransform* BuildRow(GameObject* card) {
  GameObject* viewport = MakeRect(card, "Viewport", kCentre, {0, -5}, {kCard.x - 60, kItem.y + 20});
  auto* scroll = viewport->AddComponent<ScrollRect>();
  scroll->vertical = false;
  auto* view = viewport->GetComponent<RectTransform>();
  scroll->viewport = view;
  GameObject* content = MakeRect(viewport, "Content", kLeft, {10, 0}, {0, kItem.y});
  auto* rect = content->GetComponent<RectTransform>();
  rect->pivot = {0.0f, 0.5f};
  scroll->content = rect;
  return rect;
}
}  // namespace

MoreAppsHandler* BuildMoreAppsList(Scene& scene, GameObject* canvas, Button* moreAppsButton, AudioSource* click,
                                   std::function<void()> allOurGames) {
  Dialog dialog = MakeDialog(canvas, "MoreAppsList", kCard, "MORE GAMES");
  RectTransform* content = BuildRow(dialog.card);
  GameObject* itemTemplate = BuildItemTemplate(dialog.card);
  Bind(MakeButton(dialog.card, "AllOurGames", "ALL OUR GAMES", kBottom, {-150, -60}, {280, 72}), "MainMenu.MoreApp",
       click, std::move(allOurGames));
  GameObject* root = dialog.root;
  Bind(MakeButton(dialog.card, "Close", "CLOSE", kBottom, {150, -60}, {240, 72}, colour::kButtonAlt),
       "MoreAppsList.Close", click, [root] { root->SetActive(false); });
  Bind(moreAppsButton, "MoreAppsList.Open", click, [root] {
    root->SetActive(true);
    PunchOpen(*root);
  });

  GameObject* holder = scene.CreateObject("MoreApps");
  auto* list = holder->AddComponent<ScrollListView>();
  list->itemTemplate = itemTemplate;
  list->content = content;
  list->itemSpacing = 20.0f;
  list->horizontalLayout = true;
  auto* statics = holder->AddComponent<StaticAppList>();
  statics->androidApps = StaticApps("android");
  statics->iosApps = StaticApps("ios");
  auto* handler = holder->AddComponent<MoreAppsHandler>();
  handler->configFileUrl = DescriptorAddress("more_apps");
  handler->logOn = PromotionLogOn();
  handler->_moreAppsBtn = moreAppsButton;
  return handler;
}

}  // namespace ml::promotion_panels
