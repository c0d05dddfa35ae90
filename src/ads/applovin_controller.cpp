/*
 * Shows the ads of network 1 and turns its text messages into rewards. Start registers the scene
 * object as the message receiver and asks for one ad of each format; the show methods then either
 * start a ready ad or request a load and answer false, so that the scheduler can try another
 * network. A reward never follows from showing a video: it is granted only when an approval
 * message comes back through OnAdNetworkMessage and passes the checks in onAppLovinEventReceived.
 */
#include "ads/applovin_controller.h"

#include <vector>

#include "ads/dev_log.h"
#include "ads/on_rewarded_complete.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ml {

namespace {
AdNetwork& Network() { return AdNetworks::Get(1); }

// A decimal number: an optional sign, digits, and at most one point among them.
bool IsDecimalNumber(const std::string& text) {
  // A sign is skipped only in first place. "-3", ".5" and "12." pass, while an empty text, "+",
  // "." and "1e3" do not.
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Empty fields are kept, so a text always gives one field more than it has bars.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}
}  // namespace

bool IsApprovedRewardMessage(const std::string& ev) {
  std::vector<std::string> fields = SplitAtBars(ev);
  // "REWARDAPPROVEDINFO|100|" passes, because its third field exists though it is empty;
  // "REWARDAPPROVEDINFO|100" has two fields and fails.
  return fields.size() >= 3 && IsDecimalNumber(fields[1]);
}

void ApplovinController::Start() {
  if (!instance)
    instance = this;
  else
    Destroy(&gameObject());
  Network().Initialize(SdkKey);
  Network().SetMessageReceiver(gameObject().name);
  Network().SetUserName("demo_user");
  Network().Load(AdFormat::Interstitial);
  Network().Load(AdFormat::Rewarded);
}

void ApplovinController::OnDestroy() {
  // Only the copy that holds the slot clears it, so the removal of a duplicate leaves the live
  // adapter reachable.
  if (instance == this) instance = nullptr;
}

bool ApplovinController::_ShowInterstitial() {
  try {
    if (Network().IsReady(AdFormat::Interstitial)) {
      Network().Show(AdFormat::Interstitial);
      return true;
    }
    // The load serves a later request; this one still answers false.
    Network().Load(AdFormat::Interstitial);
    DevLog("AppLovin interstitial not available yet.");
    return false;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return false;
  }
}

bool ApplovinController::_ShowRewardedInterstitial() {
  try {
    if (Network().IsReady(AdFormat::Rewarded)) {
      Network().Show(AdFormat::Rewarded);
      return true;
    }
    Network().Load(AdFormat::Rewarded);
    return false;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return false;
  }
}

void ApplovinController::OnAdNetworkMessage(int network, const std::string& text) {
  if (network == 1) onAppLovinEventReceived(text);
}

void ApplovinController::onAppLovinEventReceived(const std::string& ev) {
  DevLog("AppLoving Ads Event - " + ev);
  // The connection is tested before the text is examined, so an approval that arrives offline is
  // logged above but pays nothing and is not kept.
  if (Application::internetReachability() == NetworkReachability::NotReachable) return;
  if (ev.find("REWARDAPPROVEDINFO") == std::string::npos) return;
  // Field 1 is the amount, field 2 the currency; neither is used, but a message without them is
  // no reward at all.
  if (!IsApprovedRewardMessage(ev)) return;
  DevLog("AppLovin Event Received: " + ev);
  GrantReward();
  // The next video is requested here, after an approved reward, and otherwise only when a show
  // attempt finds none ready.
  Network().Load(AdFormat::Rewarded);
}

}  // namespace ml
