// The full-screen cross-promotion window: one of the maker's other apps over the whole screen,
// opened by the ad scheduler (OpenPromotion) and closed by its close button.
#pragma once

#include "platform/ui.h"
#include "promotion/icon_promotion_handler.h"
#include "promotion/promo_files.h"

namespace ml {

struct FullscreenCrossPromoTraits {
  using AppItem = IconAppItem;
  using Utils = FullscreenCrossPromoUtils;
  static constexpr const char* kPrefix = "SelfCrossPromo: ";
  static constexpr bool kLogsProgress = false;
  static constexpr bool kVideo = false;
};

class FullscreenCrossPromotionHandler : public IconPromotionHandler<FullscreenCrossPromoTraits> {
  ML_COMPONENT(FullscreenCrossPromotionHandler)
 public:
  using CrossPromoDescriptor = Descriptor;

  Ref<Image> PromoImage;
  Ref<Button> PlayBtn;
  Ref<GameObject> PromoWindow;  // the full-screen window
  int randomNumberofApps = 0;
  std::string id;

  // Shows the window with whatever the panel holds now.
  void OpenPromotion();
  // The close button: hides the window 0.55 s (game time) later.
  void CloseFullscreenCrosspormotion();
  void Close();

  Routine updateMoreAppsPage(std::string responseJson) { return UpdateRoutine(std::move(responseJson)); }
  static std::function<void()> getBtnAction(const std::string& appId);
  // Whether the panel holds an app to show (a filled panel with its button shown).
  bool HasApp() const;
  void Fields(FieldVisitor& v) override;

 protected:
  void FillPanel() override;
};

}  // namespace ml
