#include "core/pref_keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace ml::keys {

std::string Car(int index) { return "Car" + std::to_string(index); }

std::optional<PrefKind> KindOf(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, PrefKind>, 31> kTable{{
      {"Earning", PrefKind::Int},
      {"UnlockedLevel", PrefKind::Int},
      {"Level", PrefKind::Int},
      {"Vehicle", PrefKind::Int},
      {"Tutorial", PrefKind::Int},
      {"GameOver", PrefKind::String},
      {"TotalEarning", PrefKind::Int},
      {"Time", PrefKind::Int},
      {"ClickChange", PrefKind::Float},
      {"MusicChange", PrefKind::Float},
      {"Graphics", PrefKind::Int},
      {"Controls", PrefKind::Int},
      {"DistanceChange", PrefKind::Float},
      {"DashBoardChange", PrefKind::Float},
      {"TiltSensChange", PrefKind::Float},
      {"ArrowSensChange", PrefKind::Float},
      {"ControlGravity", PrefKind::Float},
      {"FirstRunSet", PrefKind::Int},
      {"FirstSave", PrefKind::Int},
      {"GhostHidden", PrefKind::Int},
      {"Privacy", PrefKind::Int},
      {"RateStatus", PrefKind::Int},
      {"RateUs", PrefKind::Int},
      {"FreeCash", PrefKind::Int},
      {"IsFreeCash", PrefKind::String},
      {"NotificationsSent", PrefKind::Int},
      {"login", PrefKind::Int},
      {"playerName", PrefKind::String},
      {"userAvatar", PrefKind::Int},
      {"GamePlay", PrefKind::String},
      {"wasUserLogin", PrefKind::Int},
  }};
  // The Controls page's keys: "ControlKeyThrottle" = "up", "ControlPadThrottle" = "righttrigger".
  if (key.starts_with("ControlKey") || key.starts_with("ControlPad")) return PrefKind::String;
  if (key.size() > 3 && key.substr(0, 3) == "Car") {
    bool digits = true;
    for (char c : key.substr(3)) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return PrefKind::Int;
  }
  for (auto& [k, kind] : kTable)
    if (k == key) return kind;
  return std::nullopt;
}

}  // namespace ml::keys
