// The promotion panels where a player meets them, built with the widget kit. Each handler sits on
// an object of its own outside the canvas (a hidden panel would stop its downloads), reads its
// descriptor address from content/app.toml [promotion], and fills the widgets built here:
//  - the more-apps list, a dialog behind the main menu's MORE APPS button (the handler's
//    _moreAppsBtn), with the static apps of the content first;
//  - the small video panel on the main menu, and the full-screen promotion video over everything;
//  - the self-promotion panel beside the result card;
//  - the native panel in the pause dialog;
//  - the full-screen window of the result screen.
// The full-screen video and window open only when the ad scheduler asks (ShowVideoCrosspromotion,
// ShowFullScreenCrosspromotional).
#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "promotion/fullscreen_cross_promotion_handler.h"
#include "promotion/more_apps_handler.h"
#include "promotion/native_ads_handler.h"
#include "promotion/self_cross_promotion_handler.h"
#include "promotion/video_cross_promotion_handler.h"

namespace ml::promotion_panels {

// The list dialog (on `canvas`) opened by `moreAppsButton`, whose CLOSE hides it and whose ALL
// OUR GAMES runs `allOurGames` (the store's developer page).
MoreAppsHandler* BuildMoreAppsList(Scene& scene, GameObject* canvas, Button* moreAppsButton, AudioSource* click,
                                   std::function<void()> allOurGames);

// The small panel under `parent` at `anchor` + `pos`, and the full-screen video on a canvas of its own.
VideoCrossPromotionHandler* BuildVideoPromotion(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                                                AudioSource* click);

SelfCrossPromotionHandler* BuildSelfPromotionPanel(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 pos);
NativeAdsHandler* BuildNativeAdPanel(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 pos);
// The window on a canvas of its own, over the screen.
FullscreenCrossPromotionHandler* BuildFullscreenPromotion(Scene& scene, AudioSource* click);

}  // namespace ml::promotion_panels
