/*
 * Builds the numbered preference keys and tells which type a key is stored with. KindOf tries the
 * prefixes of the Controls page, then the numbered families, then an exact, case-sensitive match
 * in a fixed table. A key added to the header needs an entry here as well, or KindOf answers
 * nullopt for it.
 */
#include "core/pref_keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace ml::keys {

std::string Car(int index) { return "Car" + std::to_string(index); }
std::string LevelStars(int level) { return "LevelStars" + std::to_string(level); }

namespace {

// `key` is `prefix` followed by one or more digits ("Car3", "LevelStars12").
bool IsNumbered(std::string_view key, std::string_view prefix) {
  // At least one digit must follow the prefix: "Car3" passes, "Car" and "Car3x" do not.
  if (key.size() <= prefix.size() || !key.starts_with(prefix)) return false;
  for (char c : key.substr(prefix.size()))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::optional<PrefKind> KindOf(std::string_view key) {
  // The array size must match the entries: a place left unfilled would hold an empty name, and an
  // empty key would then be found as an Int.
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
  if (IsNumbered(key, "Car") || IsNumbered(key, "LevelStars")) return PrefKind::Int;
  // "Controls" and "ControlGravity" match neither prefix above, so they get their types here.
  for (auto& [k, kind] : kTable)
    if (k == key) return kind;
  return std::nullopt;
}

}  // namespace ml::keys
