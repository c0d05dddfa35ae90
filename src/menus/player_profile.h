// The player's profile as the menus show it: the stored name ("playerName") in a label and the
// stored avatar ("userAvatar") in an image. Whatever the preference store holds, the name shown is
// clean and capped, and an avatar number outside the avatar list shows avatar 0.
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml::profile {

// `avatarAll`: the avatar pictures, each an object with an Image, in avatar-number order.
void ShowStoredProfile(const std::vector<Ref<GameObject>>& avatarAll, Image* displayAvatar, Text* displayField);

// The avatar number to show for a stored one: itself when it names an entry of a list of
// `count`, else 0.
int AvatarToShow(int stored, int count);

}  // namespace ml::profile
