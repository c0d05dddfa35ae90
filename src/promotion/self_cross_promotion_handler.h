// The self-promotion panel: one of the maker's other apps, its icon and a play button.
#pragma once

#include "platform/ui.h"
#include "promotion/icon_promotion_handler.h"
#include "promotion/promo_files.h"

namespace ml {

struct SelfCrossPromoTraits {
  using AppItem = IconAppItem;
  using Utils = SelfCrossPromoUtils;
  static constexpr const char* kPrefix = "SelfCrossPromo: ";
  static constexpr bool kLogsProgress = true;
  static constexpr bool kVideo = false;
};

class SelfCrossPromotionHandler : public IconPromotionHandler<SelfCrossPromoTraits> {
  ML_COMPONENT(SelfCrossPromotionHandler)
 public:
  using CrossPromoDescriptor = Descriptor;

  Ref<Image> PromoImage;
  Ref<Button> PlayBtn;
  Ref<Button> OkBtn;            // wired in the scene only
  Ref<GameObject> PromoWindow;  // wired in the scene only
  int randomNumberofApps = 0;
  std::string id;

  Routine updateMoreAppsPage(std::string responseJson) { return UpdateRoutine(std::move(responseJson)); }
  static std::function<void()> getBtnAction(const std::string& appId);
  void Fields(FieldVisitor& v) override;

 protected:
  void FillPanel() override;
};

}  // namespace ml
