// The panels that show one of our other games: beside the result card, in the pause dialog, and
// the full-screen window of the result screen. In each the whole panel is the play button, so
// hiding the button (no app to show) hides the panel.
#include "scenes/promotion_config.h"
#include "scenes/promotion_panels.h"
#include "scenes/widgets.h"

namespace ml::promotion_panels {

namespace {
using namespace widgets;

// The icon is made without a picture; each builder hands it to its handler as PromoImage. It
// ignores presses so that they reach the panel behind it, which is the button.
Image* MakeAppIcon(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, float size) {
  auto* icon = MakeRect(parent, "PromoImage", anchor, pos, {size, size})->AddComponent<Image>();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  return icon;
}

// Each handler gets a scene object of its own, outside the panel it controls, so hiding the panel
// does not deactivate the handler that has to show it again. Any Handler type used here must have
// the configFileUrl and logOn fields; the caller connects the widgets afterwards.
template <class Handler>
Handler* MakeHandler(Scene& scene, const char* name, const char* addressKey) {
  auto* handler = scene.CreateObject(name)->AddComponent<Handler>();
  handler->configFileUrl = DescriptorAddress(addressKey);
  handler->logOn = PromotionLogOn();
  return handler;
}
}  // namespace

SelfCrossPromotionHandler* BuildSelfPromotionPanel(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 pos) {
  Image* face = MakePanel(parent, "PlayBtn", anchor, pos, {170, 290}, colour::kCard, 22.0f);
  GameObject* panel = &face->gameObject();
  MakeLabel(panel, "Title", "TRY THIS", kTop, {0, 32}, {170, 40}, 24, colour::kGold)->bold = true;
  Image* icon = MakeAppIcon(panel, kCentre, {0, -5}, 140);
  // This looks like a button but is just a plate: the Button component is on the whole panel, so
  // the plate must let presses through to it.
  MakePanel(panel, "Play", kBottom, {0, -38}, {140, 52}, colour::kButton, 20.0f)->raycastTarget = false;
  MakeLabel(panel, "Caption", "PLAY", kBottom, {0, -38}, {140, 52}, 26);
  auto* button = panel->AddComponent<Button>();
  button->targetGraphic = face;
  // The panel and the play button are one object, so the handler needs no separate reference to
  // the panel: showing PlayBtn shows the icon, title and caption with it.
  panel->SetActive(false);  // until a fill has an app

  auto* handler = MakeHandler<SelfCrossPromotionHandler>(scene, "SelfCrossPromotion", "self");
  handler->PromoImage = icon;
  handler->PlayBtn = button;
  return handler;
}

// The same arrangement as the self-promotion panel, laid out as a low strip: icon on the left, two
// lines of text beside it and the ad mark in the corner. The strip is hidden until the handler
// shows its button.
NativeAdsHandler* BuildNativeAdPanel(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 pos) {
  Image* face = MakePanel(parent, "PlayBtn", anchor, pos, {250, 84}, colour::kButtonAlt, 18.0f);
  GameObject* panel = &face->gameObject();
  Image* icon = MakeAppIcon(panel, kLeft, {44, 0}, 64);
  // The mark takes no presses, so a tap on that corner still counts as a tap on the panel.
  MakePanel(panel, "Badge", kTopRight, {-26, 16}, {40, 22}, colour::kGold, 8.0f)->raycastTarget = false;
  MakeLabel(panel, "AdLabel", "AD", kTopRight, {-26, 16}, {40, 22}, 16, colour::kBackdrop)->bold = true;
  MakeLabel(panel, "Sponsored", "Sponsored", kLeft, {150, -14}, {150, 30}, 20, colour::kTextDim);
  MakeLabel(panel, "Caption", "PLAY FREE", kLeft, {150, 16}, {150, 34}, 24, colour::kText)->bold = true;
  auto* button = panel->AddComponent<Button>();
  button->targetGraphic = face;
  panel->SetActive(false);

  auto* handler = MakeHandler<NativeAdsHandler>(scene, "NativeAds", "native");
  handler->PromoImage = icon;
  handler->PlayBtn = button;
  return handler;
}

// The window has an overlay canvas of its own, so it takes no parent from the caller. Unlike the
// two panels, it separates the window from the play button: the handler gets the window's root as
// PromoWindow and the large face inside it as PlayBtn.
FullscreenCrossPromotionHandler* BuildFullscreenPromotion(Scene& scene, AudioSource* click) {
  GameObject* canvas = MakeCanvas(scene, "FullscreenCrossPromotion", CanvasLayer::Overlay);
  Dialog window = MakeDialog(canvas, "PromoWindow", {760, 600}, "FROM OUR STUDIO");
  Image* face = MakePanel(window.card, "PlayBtn", kCentre, {0, 30}, {420, 420}, colour::kButtonAlt, 26.0f);
  Image* icon = MakeAppIcon(&face->gameObject(), kCentre, {0, -30}, 300);
  MakeLabel(&face->gameObject(), "Caption", "PLAY NOW", kBottom, {0, -40}, {380, 56}, 36)->bold = true;
  auto* button = face->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  // This hides the face with its icon and caption, not the window around it.
  face->gameObject().SetActive(false);

  auto* handler = MakeHandler<FullscreenCrossPromotionHandler>(scene, "FullscreenCrossPromotionHandler", "fullscreen");
  // Bound once the handler exists, since the call needs it as its target. The button sits on the
  // card and not on the face, so the window can be closed even while the face is hidden, and a
  // press on it does not count as a press on the app.
  Bind(MakeIconButton(window.card, "Close", IconShape::Close, kTopRight, {-44, 44}, 64, colour::kButtonAlt),
       "FullscreenCrossPromotionHandler.CloseFullscreenCrosspormotion", click,
       Call(handler, &FullscreenCrossPromotionHandler::CloseFullscreenCrosspormotion));
  handler->PromoImage = icon;
  handler->PlayBtn = button;
  handler->PromoWindow = window.root;
  return handler;
}

}  // namespace ml::promotion_panels
