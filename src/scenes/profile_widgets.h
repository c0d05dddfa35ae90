// The player's profile on the menu screens: the badge on a top bar (avatar and name), the avatar
// pictures, and the profile dialog of the main menu (a name page and an avatar page).
#pragma once

#include <memory>
#include <vector>

#include "scenes/widgets.h"

namespace ml {

class loginScript;
class user_Pref;

namespace profile_widgets {

// The picture of avatar `index`, shared by every image that shows it.
std::shared_ptr<Sprite> AvatarSprite(int index);

struct Badge {
  GameObject* bar = nullptr;
  Image* avatar = nullptr;
  Text* name = nullptr;
};
// A panel named "ProfileBar" with the avatar on the left and the name beside it.
Badge BuildBadge(GameObject* parent, glm::vec2 anchor, glm::vec2 pos);

// A user_Pref that shows the stored profile on `badge` (its avatar pictures are a hidden group
// under the badge).
user_Pref* ShowStoredProfile(const Badge& badge);
// The badge on the top bar of a menu screen other than the main menu, left of the cash bar.
user_Pref* BuildProfileOnTopBar(GameObject* canvas);

// The profile dialog "loginDialogue" under `canvas` and its loginScript on a hidden object named
// "loginScript" (shown once the privacy step is done, when it opens the dialog for a new
// player). `badge` is where the stored profile shows.
loginScript* BuildProfileDialog(GameObject* canvas, const Badge& badge, AudioSource* click);

}  // namespace profile_widgets

}  // namespace ml
