// The preference keys of the game and their types. Every value that outlives a scene lives under
// one of these keys; scenes hand data to each other only through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ml::keys {

enum class PrefKind { Int, Float, String };

// Progress and economy
inline constexpr const char* Earning = "Earning";
inline constexpr const char* UnlockedLevel = "UnlockedLevel";
inline constexpr const char* Level = "Level";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* Tutorial = "Tutorial";
// "Car" + vehicle index: 1 = owned.
std::string Car(int index);
// "LevelStars" + level number (1-based): the most stars a finish of that level has won (1 to 3);
// absent = never finished. The level cards show it.
std::string LevelStars(int level);
// Level result
inline constexpr const char* GameOver = "GameOver";
inline constexpr const char* TotalEarning = "TotalEarning";
inline constexpr const char* Time = "Time";
// Settings
inline constexpr const char* ClickChange = "ClickChange";
inline constexpr const char* MusicChange = "MusicChange";
inline constexpr const char* Graphics = "Graphics";
inline constexpr const char* Controls = "Controls";
inline constexpr const char* DistanceChange = "DistanceChange";
inline constexpr const char* DashBoardChange = "DashBoardChange";
inline constexpr const char* TiltSensChange = "TiltSensChange";
inline constexpr const char* ArrowSensChange = "ArrowSensChange";
inline constexpr const char* ControlGravity = "ControlGravity";
inline constexpr const char* FirstRunSet = "FirstRunSet";
inline constexpr const char* FirstSave = "FirstSave";
// 1 = the best run's ghost is hidden (the pause menu's toggle); 0 or absent = it drives.
inline constexpr const char* GhostHidden = "GhostHidden";
// Menus and player services
inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* RateStatus = "RateStatus";
inline constexpr const char* RateUs = "RateUs";
inline constexpr const char* FreeCash = "FreeCash";
inline constexpr const char* IsFreeCash = "IsFreeCash";
inline constexpr const char* NotificationsSent = "NotificationsSent";
inline constexpr const char* Login = "login";
inline constexpr const char* PlayerName = "playerName";
inline constexpr const char* UserAvatar = "userAvatar";
// Written, never read
inline constexpr const char* GamePlay = "GamePlay";
inline constexpr const char* WasUserLogin = "wasUserLogin";

// The type a known key is written and read with; nullopt for keys the game does not use.
std::optional<PrefKind> KindOf(std::string_view key);

}  // namespace ml::keys
