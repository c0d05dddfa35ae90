// AdsLoader: the full-screen cross-promotions. The screens ask the scheduler, as they ask it for
// ads; it finds the scene's handler and starts the video or opens the window.
#include "ads/ads_loader.h"
#include "platform/log.h"

namespace ml {

bool AdsLoader::FindVideoCrossPromoObject() {
  if (!EnableVideoCrossPromotion) return false;
  if (auto* handler = FindObjectOfType<VideoCrossPromotionHandler>()) {
    videoCrossPromotionHandler = handler;
    return true;
  }
  Log::Error(
      "<color=red>VideoCrossPromotion Prefab Not Found</color> Add CrossPromotionFullScreen prefab in scene from "
      "Ads/Prefabs folder.");
  return false;
}

bool AdsLoader::FindFullscreenCrosspromo() {
  if (!EnableFullscreenCrossPromotion) return false;
  if (auto* handler = FindObjectOfType<FullscreenCrossPromotionHandler>()) {
    fullscreenCrossPromotion = handler;
    return true;
  }
  Log::Error(
      "<color=red>Fullscreen Crosspromotion.</color> Add CrossPromotionFullScreen prefab in scene from Ads/Prefabs "
      "folder.");
  return false;
}

void AdsLoader::ShowVideoCrosspromotion() {
  if (FindVideoCrossPromoObject()) videoCrossPromotionHandler->PlayFullScreenPromoVideo();
}

void AdsLoader::ShowFullScreenCrosspromotional() {
  if (FindFullscreenCrosspromo()) fullscreenCrossPromotion->OpenPromotion();
}

}  // namespace ml
