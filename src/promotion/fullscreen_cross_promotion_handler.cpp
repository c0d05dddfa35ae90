/*
 * Shows one promoted app in a window: FillPanel passes the descriptor's apps and the scene's
 * widgets to FillSingleAppPanel, while opening and closing only switch PromoWindow on or off,
 * leaving the descriptor as it is.
 */
#include "promotion/fullscreen_cross_promotion_handler.h"

#include "promotion/single_app_panel.h"
#include "promotion/store_action.h"

namespace ml {

std::function<void()> FullscreenCrossPromotionHandler::getBtnAction(const std::string& appId) {
  return StoreAction(appId);
}

void FullscreenCrossPromotionHandler::OpenPromotion() {
  if (PromoWindow) PromoWindow->SetActive(true);
}

void FullscreenCrossPromotionHandler::CloseFullscreenCrosspormotion() {
  Invoke("Close", 0.55f, [this] { Close(); });
}

void FullscreenCrossPromotionHandler::Close() {
  if (PromoWindow) PromoWindow->SetActive(false);
}

bool FullscreenCrossPromotionHandler::HasApp() const {
  // The tests run left to right, so Items and PlayBtn are used only once known to be set; the
  // listener name must stay equal to the one FillPanel passes.
  return _currentDesc && !_currentDesc->Items.empty() && PlayBtn && PlayBtn->gameObject().activeSelf() &&
         PlayBtn->onClick.Has("FullscreenCrossPromotionHandler.getBtnAction", std::nullopt);
}

void FullscreenCrossPromotionHandler::FillPanel() {
  // Needs _currentDesc to be set already.
  FillSingleAppPanel(_currentDesc->Items, Utils::GetSprite, {PromoImage, PlayBtn, randomNumberofApps, id},
                     "FullscreenCrossPromotionHandler.getBtnAction");
}

void FullscreenCrossPromotionHandler::Fields(FieldVisitor& v) {
  IconPromotionHandler::Fields(v);
  v.Field("PromoImage", PromoImage);
  v.Field("PlayBtn", PlayBtn);
  v.Field("PromoWindow", PromoWindow);
  v.Field("randomNumberofApps", randomNumberofApps);
  v.Field("id", id);
}

}  // namespace ml
