/*
 * Shows one randomly drawn app of the current descriptor through the shared panel fill, once the
 * file refresh has ended.
 */
#include "promotion/self_cross_promotion_handler.h"

#include "promotion/single_app_panel.h"
#include "promotion/store_action.h"

namespace ml {

std::function<void()> SelfCrossPromotionHandler::getBtnAction(const std::string& appId) { return StoreAction(appId); }

void SelfCrossPromotionHandler::FillPanel() {
  // The fill writes its draw back through these references; the operation name identifies this
  // handler's listener on the button, so that a later fill replaces it.
  FillSingleAppPanel(_currentDesc->Items, Utils::GetSprite, {PromoImage, PlayBtn, randomNumberofApps, id},
                     "SelfCrossPromotionHandler.getBtnAction");
}

void SelfCrossPromotionHandler::Fields(FieldVisitor& v) {
  IconPromotionHandler::Fields(v);
  v.Field("PromoImage", PromoImage);
  v.Field("PlayBtn", PlayBtn);
  v.Field("OkBtn", OkBtn);
  v.Field("PromoWindow", PromoWindow);
  v.Field("randomNumberofApps", randomNumberofApps);
  v.Field("id", id);
}

}  // namespace ml
