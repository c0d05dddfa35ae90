// The video promotion: a small panel looping one of our games' videos, and the full-screen video
// over everything, with its skip and close buttons. The players sit with the handler on its own
// root object, so an empty address hides them with it; the panels start hidden and show once
// filled.
#include "scenes/promotion_config.h"
#include "scenes/promotion_panels.h"
#include "scenes/widgets.h"

namespace ml::promotion_panels {

namespace {
using namespace widgets;

constexpr glm::vec2 kSmallPanel{256, 144};
// The pictures are scaled into textures of these sizes on the decoding worker: the small panel's
// at its size, the full screen's at the size the promotion videos come in (the screen scales it).
constexpr int kSmallTextureWidth = 320, kSmallTextureHeight = 180;
constexpr int kFullTextureWidth = 848, kFullTextureHeight = 480;

VideoPlayer* MakePlayer(GameObject* root, const char* name, int width, int height, bool looping) {
  auto* player = root->scene().CreateObject(name, root)->AddComponent<VideoPlayer>();
  player->targetTexture = std::make_shared<Texture>(width, height);
  player->targetTexture->name = name;
  player->isLooping = looping;
  return player;
}

// The small panel: the video with an "AD" badge; pressing it opens the store page.
RawImage* BuildSmallPanel(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, VideoPlayer* player) {
  GameObject* object = MakeRect(parent, "PromoVideoImage", anchor, pos, kSmallPanel);
  auto* video = object->AddComponent<RawImage>();
  video->texture = player->texture();
  object->AddComponent<Button>();
  MakePanel(object, "Badge", kTopLeft, {28, 20}, {40, 22}, colour::kGold, 8.0f)->raycastTarget = false;
  MakeLabel(object, "AdLabel", "AD", kTopLeft, {28, 20}, {40, 22}, 16, colour::kBackdrop)->bold = true;
  object->SetActive(false);
  return video;
}

// The full-screen video: black behind the picture, the picture, and the two buttons.
void BuildFullScreen(Scene& scene, VideoCrossPromotionHandler* handler, AudioSource* click) {
  GameObject* canvas = MakeCanvas(scene, "VideoCrossPromotionScreen", CanvasLayer::Overlay);
  Image* black = MakeBackdrop(canvas, "FullScreenVideoPromoImage", {0, 0, 0, 1});
  GameObject* screen = &black->gameObject();
  handler->FullScreenVideoPromoImage = screen->AddComponent<RawImage>();
  screen->AddComponent<Button>();
  Button* skip =
      MakeButton(screen, "FullScreenPromoSkipButton", "SKIP", kTopRight, {-110, 60}, {180, 64}, colour::kButtonAlt, 28);
  Bind(skip, "VideoCrossPromotionHandler.StopFullScreenVideoPromo", click,
       Call(handler, &VideoCrossPromotionHandler::StopFullScreenVideoPromo));
  skip->gameObject().SetActive(false);
  Button* close =
      MakeIconButton(screen, "FullScreenAdCloseButton", IconShape::Close, kTopRight, {-60, 60}, 72, colour::kButtonAlt);
  Bind(close, "VideoCrossPromotionHandler.CloseFullScreenAd", click,
       Call(handler, &VideoCrossPromotionHandler::CloseFullScreenAd));
  close->gameObject().SetActive(false);
  handler->FullScreenPromoSkipButton = skip;
  handler->FullScreenAdCloseButton = close;
  screen->SetActive(false);
}
}  // namespace

VideoCrossPromotionHandler* BuildVideoPromotion(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                                                AudioSource* click) {
  GameObject* root = scene.CreateObject("VideoCrossPromotion");
  auto* handler = root->AddComponent<VideoCrossPromotionHandler>();
  handler->configFileUrl = DescriptorAddress("video");
  handler->logOn = PromotionLogOn();
  handler->CrossPromoVideoPlayer =
      MakePlayer(root, "CrossPromoVideoPlayer", kSmallTextureWidth, kSmallTextureHeight, true);
  handler->FullScreenPromoPlayer =
      MakePlayer(root, "FullScreenPromoPlayer", kFullTextureWidth, kFullTextureHeight, false);
  handler->PromoVideoImage = BuildSmallPanel(parent, anchor, pos, handler->CrossPromoVideoPlayer.get());
  BuildFullScreen(scene, handler, click);
  return handler;
}

}  // namespace ml::promotion_panels
