// The player's settings: their keys' ranges, the graphics level names and the clamps applied
// wherever a stored value is used.
//
// Stored values are outside input (an old build, a hand-edited store): a volume of 3 or -1, a
// graphics level of 7 or a control scheme of -1 must never reach the audio, the renderer or an
// index. Each reading below maps such a value to the nearest valid one; a later save then stores
// the clamped value, exactly as an in-game slider does with a value outside its range.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace ml::settings {

struct Range {
  float min;
  float max;
  float Clamp(float v) const;
};

// In-game slider ranges (fixed by code, given to the sliders at each opening).
inline constexpr Range kViewDistance{1000.0f, 1500.0f};  // metres of far clipping
inline constexpr Range kDashboardSize{1.0f, 1.2f};       // uniform scale of the driving buttons
inline constexpr Range kTiltSensitivity{1.0f, 5.0f};
inline constexpr Range kArrowSensitivity{3.0f, 6.0f};
inline constexpr Range kGravity{5.0f, 7.0f};  // m/s^2 pulling the world down
inline constexpr Range kVolume{0.0f, 1.0f};

// The word the settings screens give back when Save has stored the choices.
inline constexpr const char* kSavedToast = "Settings saved";

// First-run values of the menus.
inline constexpr float kDefaultClickVolume = 1.0f;
inline constexpr float kDefaultMusicVolume = 0.5f;
inline constexpr int kFirstRunControls = 1;

inline constexpr int kGraphicsMin = 0;
inline constexpr int kGraphicsMax = 2;
inline constexpr int kSchemeCount = 3;  // 0 buttons, 1 wheel, 2 the third choice

// "Low", "Medium", "High" by graphics level; empty for a value outside 0..2.
std::string GraphicsName(int level);
int ClampGraphics(int stored);
int ClampControls(int stored);
float ClampVolume(float stored);

// Stored settings read with their clamps.
float ClickVolume();
float MusicVolume();
int GraphicsLevel();
int ControlScheme();

// Whether the player has saved the in-game settings once: a save from the pause menu writes every
// in-game key, while the first opening of the pause menu only captures the scene's own view
// distance and dashboard size (the sensitivity and gravity keys stay absent until a save).
bool InGameSettingsSaved();

// What the in-game screens start from before the in-game defaults exist ("FirstSave" 0): on a
// game that never showed its menu first run, the first-run music volume and scheme are written
// first. `scheme` is the stored scheme, absent on that first run (the screens keep their own).
struct InGameStart {
  float music = 0.0f;
  std::optional<int> scheme;
};
InGameStart StartBeforeInGameDefaults();

}  // namespace ml::settings
