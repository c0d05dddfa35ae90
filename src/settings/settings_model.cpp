/*
 * Turns raw values from the preference store into ones the game can use. Each reader fetches by
 * key and passes the result through a clamp, which writes nothing back. Only the first-run step
 * stores defaults, and it then reads the volume through the same reader.
 */
#include "settings/settings_model.h"

#include <algorithm>
#include <cmath>

#include "core/pref_keys.h"
#include "platform/prefs.h"

namespace ml::settings {

float Range::Clamp(float v) const {
  // std::clamp gives NaN back unchanged, because every comparison with it is false, so NaN is
  // mapped to the minimum first.
  if (std::isnan(v)) return min;
  return std::clamp(v, min, max);
}

std::string GraphicsName(int level) {
  static constexpr std::array<const char*, 3> kNames{"Low", "Medium", "High"};
  if (level < kGraphicsMin || level > kGraphicsMax) return {};
  return kNames[static_cast<std::size_t>(level)];
}

int ClampGraphics(int stored) { return std::clamp(stored, kGraphicsMin, kGraphicsMax); }
int ClampControls(int stored) { return std::clamp(stored, 0, kSchemeCount - 1); }
float ClampVolume(float stored) { return kVolume.Clamp(stored); }

float ClickVolume() { return ClampVolume(Prefs().GetFloat(keys::ClickChange)); }
float MusicVolume() { return ClampVolume(Prefs().GetFloat(keys::MusicChange)); }
int GraphicsLevel() { return ClampGraphics(Prefs().GetInt(keys::Graphics)); }
int ControlScheme() { return ClampControls(Prefs().GetInt(keys::Controls)); }

bool InGameSettingsSaved() { return Prefs().HasKey(keys::ControlGravity); }

InGameStart StartBeforeInGameDefaults() {
  PreferenceStore& prefs = Prefs();
  // Both writes must come before the volume is read, which then gives 0.5.
  if (prefs.GetInt(keys::FirstRunSet) == 0) {
    prefs.SetFloat(keys::MusicChange, kDefaultMusicVolume);
    prefs.SetInt(keys::Controls, kFirstRunControls);
    return {MusicVolume(), std::nullopt};
  }
  return {MusicVolume(), ControlScheme()};
}

}  // namespace ml::settings
