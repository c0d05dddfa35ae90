// The native panel: one of the maker's other apps, styled like a native ad.
#pragma once

#include "platform/ui.h"
#include "promotion/icon_promotion_handler.h"
#include "promotion/promo_files.h"

namespace ml {

struct NativeAdsTraits {
  using AppItem = IconAppItem;
  using Utils = NativeAdsUtils;
  static constexpr const char* kPrefix = "NativeAds: ";
  // Progress lines still need logOn set on the handler.
  static constexpr bool kLogsProgress = true;
  // With false, DownloadJsonDescriptor does not return early when configFileUrl is empty.
  static constexpr bool kVideo = false;
};

class NativeAdsHandler : public IconPromotionHandler<NativeAdsTraits> {
  ML_COMPONENT(NativeAdsHandler)
 public:
  using CrossPromoDescriptor = Descriptor;

  Ref<Image> PromoImage;
  Ref<Button> PlayBtn;
  // Index into the descriptor's Items of the last app drawn; a fill with an empty list leaves it
  // unchanged.
  int randomNumberofApps = 0;
  // Written together with the index, even when that app's icon turns out not to be cached.
  std::string id;

  Routine updateNativeAds(std::string responseJson) { return UpdateRoutine(std::move(responseJson)); }
  static std::function<void()> getBtnAction(const std::string& appId);
  void Fields(FieldVisitor& v) override;

 protected:
  void FillPanel() override;
};

}  // namespace ml
