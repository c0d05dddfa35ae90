/*
 * Shows one randomly drawn app of the current descriptor through the panel fill shared with other
 * handlers. The fill runs after the file refresh of updateUI, so it reads icons from the cache and
 * downloads nothing itself.
 */
#include "promotion/native_ads_handler.h"

#include "promotion/single_app_panel.h"
#include "promotion/store_action.h"

namespace ml {

std::function<void()> NativeAdsHandler::getBtnAction(const std::string& appId) { return StoreAction(appId); }

void NativeAdsHandler::FillPanel() {
  // The last two members are passed as references, so the drawn index and id land in this
  // handler's fields.
  FillSingleAppPanel(_currentDesc->Items, Utils::GetSprite, {PromoImage, PlayBtn, randomNumberofApps, id},
                     "NativeAdsHandler.getBtnAction");
}

void NativeAdsHandler::Fields(FieldVisitor& v) {
  IconPromotionHandler::Fields(v);
  v.Field("PromoImage", PromoImage);
  v.Field("PlayBtn", PlayBtn);
  v.Field("randomNumberofApps", randomNumberofApps);
  v.Field("id", id);
}

}  // namespace ml
