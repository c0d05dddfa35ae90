// The one object through which the game asks for advertising.
//
// Screens never talk to an ad network: they name an event (the pause menu opened, Home on the
// result screen, ...) and the scheduler decides which network to try. The scheduler itself is not
// built yet, so this header only fixes the operations the screens call and the static `instance`
// they reach it through. `instance` stays null until a scheduler exists; every caller checks it
// first and simply skips the ad:
//
//   if (AdsLoader::instance) AdsLoader::instance->HideBanner();
//
// The operations are pure virtual on purpose: there is no do-nothing body that could pretend an ad
// was shown. The scheduler that lands later derives from (or replaces) this declaration.
#pragma once

#include "platform/scene.h"

namespace ml {

class AdsLoader : public Component {
 public:
  // The single live scheduler; null while none exists.
  inline static AdsLoader* instance = nullptr;

  // Per-event interstitial / rewarded-video requests.
  virtual void MainMenu_Ads() = 0;
  virtual void PauseMenuAds() = 0;
  virtual void Pause_RestartAds() = 0;
  virtual void Pause_HomeAds() = 0;
  virtual void GameOver_HomeAds() = 0;
  virtual void GameOver_NextAds() = 0;
  virtual void GameOver_RestartAds() = 0;
  virtual void FreeCash() = 0;

  // Banner operations.
  virtual void ShowBanner_Top() = 0;
  virtual void ShowBanner_TopLeft() = 0;
  virtual void ShowBanner_TopRight() = 0;
  virtual void ShowBanner_Bottom() = 0;
  virtual void ShowBanner_BottomLeft() = 0;
  virtual void ShowBanner_BottomRight() = 0;
  virtual void ShowBanner_Center() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanners() = 0;
};

}  // namespace ml
