/*
 * Checks the words of the ad and connection commands, carries them out, and reports which ads are
 * showing. The Check functions take the whole line with the command word at index 0, while the Run
 * functions take the arguments behind it, so w[1] in a check is c.args[0] in a run. The Run
 * functions read their arguments unchecked and need a command that passed its check first.
 */
#include "app/automation/ads_commands.h"

#include <charconv>

#include "engine/ads/ad_service.h"
#include "engine/device/device_engine.h"
#include "platform/ad_network.h"

namespace ml::automation {

namespace {
// The whole word must be one number: "2x" stops the parse before its end and is refused, and "-1"
// parses but falls to the range test.
bool NetworkId(const std::string& word, int& id) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
  return ec == std::errc{} && end == word.data() + word.size() && id >= 0 && id < AdNetworks::kCount;
}
bool IsNumber(const std::string& word) {
  double v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  return ec == std::errc{} && end == word.data() + word.size();
}
}  // namespace

std::string CheckAdsCommand(const std::vector<std::string>& w) {
  const char* usage =
      "expected: ads N fill on|off, ads N ends finished|skipped|failed, ads N reward AMOUNT [CURRENCY], or ads close";
  // Tested before the size check below, as this form has two words where the others have at least
  // four.
  if (w.size() == 2 && w[1] == "close") return "";
  if (w.size() < 3) return usage;
  int id = 0;
  if (!NetworkId(w[1], id)) return "ads needs a network 0 to 3, got '" + w[1] + "'";
  if (w[2] == "fill") return w.size() == 4 && (w[3] == "on" || w[3] == "off") ? "" : "expected: ads N fill on|off";
  if (w[2] == "ends")
    return w.size() == 4 && (w[3] == "finished" || w[3] == "skipped" || w[3] == "failed")
               ? ""
               : "expected: ads N ends finished|skipped|failed";
  if (w[2] == "reward") {
    // The size test comes first because w[3] is read right after it.
    if (w.size() != 4 && w.size() != 5) return "expected: ads N reward AMOUNT [CURRENCY]";
    // Network 1 reports its reward as text, which may be anything; the others report a number.
    if (id != 1 && !IsNumber(w[3])) return "network " + w[1] + " reports a number as its reward, got '" + w[3] + "'";
    return "";
  }
  return usage;
}

std::string CheckExpectAd(const std::vector<std::string>& w) {
  if (w.size() != 4 || w[2] != "showing") return "expected: expect ad showing interstitial|rewarded|banner|none";
  const std::string& what = w[3];
  if (what != "interstitial" && what != "rewarded" && what != "banner" && what != "none")
    return "expect ad showing takes interstitial, rewarded, banner or none, got '" + what + "'";
  return "";
}

std::string CheckNetworkCommand(const std::vector<std::string>& w) {
  return w.size() == 2 && (w[1] == "online" || w[1] == "offline") ? "" : "expected: network online|offline";
}

// Fails when no ad service is running, and for close also when no full-screen ad is up; the
// remaining forms change the simulated network and succeed.
bool RunAdsCommand(const Command& c, std::string& error) {
  adsim::AdService* service = adsim::AdService::Current();
  if (!service) {
    error = "no ad networks run in this game";
    return false;
  }
  if (c.args[0] == "close") {
    if (!service->FullScreenUp()) {
      error = "no full-screen ad is showing";
      return false;
    }
    service->CloseFullScreen();
    return true;
  }
  int id = 0;
  // The result is ignored because CheckAdsCommand refuses a bad network number with the same
  // function.
  NetworkId(c.args[0], id);
  adsim::SimulatedNetwork& net = service->network(id);
  const std::string& what = c.args[1];
  if (what == "fill") {
    net.SetFill(c.args[2] == "on");
  } else if (what == "ends") {
    net.SetNextEnd(c.args[2] == "finished"  ? AdShowResult::Finished
                   : c.args[2] == "skipped" ? AdShowResult::Skipped
                                            : AdShowResult::Failed);
  } else {
    net.SetReward(c.args[2], c.args.size() > 3 ? c.args[3] : "");
  }
  return true;
}

void RunNetworkCommand(const Command& c) {
  OverrideReachability(c.args[0] == "online" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                             : NetworkReachability::NotReachable);
}

// A banner can be up together with a full-screen ad, so the list may hold two names; "none"
// appears only on its own.
std::vector<std::string> AdsShowing() {
  std::vector<std::string> out;
  if (auto ad = AdNetworks::FullScreen()) out.push_back(ad->format == AdFormat::Rewarded ? "rewarded" : "interstitial");
  if (!AdNetworks::Banners().empty()) out.push_back("banner");
  if (out.empty()) out.push_back("none");
  return out;
}

}  // namespace ml::automation
