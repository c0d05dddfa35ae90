// VireoAdsHelper: the adapter of ad network 2, whose ads are placements: "video" (an interstitial
// video, which never pays) and "rewardedVideo". The network loads them by itself; a show reports
// how it ended to HandleShowResult, which pays for a finished "rewardedVideo".
//
// Everything but the start-up is static, as the network itself is one per app: the scheduler
// calls _ShowAd without needing the adapter object.
#pragma once

#include <functional>
#include <string>

#include "platform/ad_network.h"
#include "platform/scene.h"

namespace ml {

class VireoAdsHelper : public Component {
  ML_COMPONENT(VireoAdsHelper)

 public:
  bool enableTestMode = false;  // handed to the network when it initialises

  // True from a "video" show attempt until a finished result clears it: that placement pays nothing.
  inline static bool isNative = false;
  // Called by HandleShowResult when set by ShowAd (the game sets none).
  inline static std::function<void()> _handleFinished;
  inline static std::function<void()> _handleSkipped;
  inline static std::function<void()> _handleFailed;
  inline static std::function<void()> _onContinue;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  bool WantsFrameCalls() const override { return false; }

  // The scheduler's show attempt: true when the placement was ready and its showing started.
  static bool _ShowAd(const std::string& zoneID);
  // Shows the placement ("" = the default one) when ready, remembering the callbacks.
  static void ShowAd(const std::string& zoneID = "", std::function<void()> handleFinished = {},
                     std::function<void()> handleSkipped = {}, std::function<void()> handleFailed = {},
                     std::function<void()> onContinue = {});
  static bool IsReady(const std::string& zoneID);
  static bool IsReady();
  static bool isShowing();
  static bool isSupported();
  static bool isInitialized();
  static void HandleShowResult(AdShowResult result);

 private:
  Routine ReportWhenInitialized();
};

}  // namespace ml
