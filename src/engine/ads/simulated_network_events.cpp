// The events of a simulated network: sent through its thread, handed to subscribers on the main
// thread, and (network 1) written as text messages to its receiver object.
#include "engine/ads/ad_service.h"
#include "engine/ads/simulated_network.h"
#include "platform/log.h"

namespace ml {

std::string AdEvent::ArgumentsText() const {
  std::string out = "network=" + std::to_string(network) + " format=" + kAdFormatNames[static_cast<int>(format)];
  if (!placement.empty()) out += " placement=" + placement;
  if (creative >= 0) out += " creative=" + std::to_string(creative);
  if (!message.empty()) out += " message=\"" + message + "\"";
  if (kind == AdEventKind::Rewarded) out += " amount=" + rewardAmount + " type=" + rewardType;
  if (kind == AdEventKind::AvailabilityChanged) out += std::string(" available=") + (available ? "true" : "false");
  return out;
}

namespace adsim {

namespace {
const char* FormatWord(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Interstitial: return "INTERSTITIAL";
    case AdFormat::Rewarded: return "REWARDED";
  }
  return "";
}
}  // namespace

std::string MessageText(const AdEvent& e) {
  std::string format = FormatWord(e.format);
  switch (e.kind) {
    case AdEventKind::Initialized: return "SDK_INITIALIZED";
    case AdEventKind::Loaded: return format + "_LOADED";
    case AdEventKind::FailedToLoad: return format + "_LOAD_FAILED|" + e.message;
    case AdEventKind::Opened: return e.format == AdFormat::Banner ? "" : format + "_SHOWN";
    case AdEventKind::Started: return "VIDEO_STARTED";
    case AdEventKind::Ended: return "VIDEO_STOPPED";
    case AdEventKind::Rewarded:
      // The currency is its own field, left out when the network reports none.
      return "REWARDAPPROVEDINFO|" + e.rewardAmount + (e.rewardType.empty() ? "" : "|" + e.rewardType);
    case AdEventKind::Closed: return e.format == AdFormat::Banner ? "" : format + "_HIDDEN";
    case AdEventKind::ShowFailed: return format + "_SHOW_FAILED|" + e.message;
    case AdEventKind::Clicked: return format + "_CLICKED";
    case AdEventKind::LeftApplication:
    case AdEventKind::AvailabilityChanged: return "";
  }
  return "";
}

AdEvent SimulatedNetwork::Event(AdEventKind kind, AdFormat format, const std::string& placement) const {
  AdEvent e;
  e.network = id_;
  e.kind = kind;
  e.format = format;
  e.placement = placement;
  return e;
}

void SimulatedNetwork::Emit(AdEvent event) {
  thread_.Submit(service_.Now(), 0, 0, [this, event = std::move(event)](std::mt19937&) -> NetworkThread::Delivery {
    return [this, event] { Dispatch(event); };
  });
}

void SimulatedNetwork::EmitMessage(std::string text) {
  thread_.Submit(service_.Now(), 0, 0, [this, text = std::move(text)](std::mt19937&) -> NetworkThread::Delivery {
    return [this, text] { DeliverMessage(text); };
  });
}

void SimulatedNetwork::Dispatch(const AdEvent& event) {
  // A handler may unsubscribe itself or others: each id is looked up again before its call.
  std::vector<int> ids;
  for (auto& [id, handler] : handlers_) ids.push_back(id);
  for (int id : ids) {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) continue;
    auto handler = it->second;  // the call may unsubscribe it
    handler(event);
  }
  if (traits_.messages) {
    std::string text = MessageText(event);
    if (!text.empty()) DeliverMessage(text);
  }
}

void SimulatedNetwork::DeliverMessage(const std::string& text) {
  if (receiver_.empty()) return;
  Runtime& rt = service_.runtime();
  // The object that lives across scenes first: a scene's own copy of it is about to remove itself.
  GameObject* target = rt.persistentScene().Find(receiver_);
  if (!target) target = rt.activeScene().Find(receiver_);
  if (!target) return;  // as a message to an object that is gone: nobody hears it
  for (AdMessageReceiver* receiver : target->GetComponents<AdMessageReceiver>())
    receiver->OnAdNetworkMessage(id_, text);
}

int SimulatedNetwork::Subscribe(std::function<void(const AdEvent&)> handler) {
  int id = nextHandler_++;
  handlers_.emplace(id, std::move(handler));
  return id;
}

void SimulatedNetwork::Unsubscribe(int handler) { handlers_.erase(handler); }

}  // namespace adsim
}  // namespace ml
