// The game services' own screens, drawn with the widget kit over whatever screen asked for them:
// the leaderboards (the player's best per level, with the profile's name and avatar) and the
// achievements (locked or unlocked, with progress bars). Each is an overlay canvas with a
// ServiceScreen that closes it; a new request replaces one still open.
#pragma once

namespace ml {

// Hands the two screens to the game services (GameServices::SetScreens).
void InstallServiceScreens();

// Builds a screen in the current scene now (what the service calls when it shows one).
void ShowLeaderboardScreen();
void ShowAchievementsScreen();

}  // namespace ml
