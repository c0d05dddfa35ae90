// Internet reachability: whether the system has a route to the outside.
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/device/device_engine.h"

namespace ml {

namespace {
constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

// /proc/net/route: "Iface Destination Gateway Flags ..." with hex fields; the default route has
// destination and mask 0.
bool HasIpv4DefaultRoute() {
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(fields >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    unsigned f = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
    if (iface != "lo" && dest == "00000000" && mask == "00000000" && (f & kRouteUp)) return true;
  }
  return false;
}

// /proc/net/ipv6_route: "dest plen src splen nexthop metric refcnt use flags iface"; the default
// route is ::/0. The kernel's unreachable ::/0 entry sits on lo and is skipped.
bool HasIpv6DefaultRoute() {
  std::ifstream in("/proc/net/ipv6_route");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string dest, plen, src, splen, nexthop, metric, refcnt, use, flags, iface;
    if (!(fields >> dest >> plen >> src >> splen >> nexthop >> metric >> refcnt >> use >> flags >> iface)) continue;
    unsigned f = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
    if (iface != "lo" && plen == "00" && dest == std::string(32, '0') && (f & kRouteUp)) return true;
  }
  return false;
}

struct ReachabilityState {
  std::mutex mutex;
  std::optional<NetworkReachability> override;
  NetworkReachability cached = NetworkReachability::NotReachable;
  std::chrono::steady_clock::time_point checkedAt{};
  bool checked = false;
};

ReachabilityState& State() {
  static ReachabilityState state;
  return state;
}
}  // namespace

NetworkReachability DetectReachability() {
  try {
    if (HasIpv4DefaultRoute() || HasIpv6DefaultRoute()) return NetworkReachability::ReachableViaLocalAreaNetwork;
  } catch (const std::exception&) {
    // A malformed routing table line: say what we can prove, which is nothing.
  }
  return NetworkReachability::NotReachable;
}

void OverrideReachability(std::optional<NetworkReachability> reachability) {
  std::lock_guard lock(State().mutex);
  State().override = reachability;
}

NetworkReachability Application::internetReachability() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.override) return *s.override;
  auto now = std::chrono::steady_clock::now();
  if (!s.checked || now - s.checkedAt > std::chrono::seconds(1)) {
    s.cached = DetectReachability();
    s.checkedAt = now;
    s.checked = true;
  }
  return s.cached;
}

}  // namespace ml
