/*
 * Copies the stored name and avatar sprite into the targets passed in. A null target is skipped,
 * so a caller can show just one.
 */
#include "menus/player_profile.h"

#include "core/player_name.h"
#include "core/pref_keys.h"
#include "platform/prefs.h"

namespace ml::profile {

int AvatarToShow(int stored, int count) { return stored >= 0 && stored < count ? stored : 0; }

void ShowStoredProfile(const std::vector<Ref<GameObject>>& avatarAll, Image* displayAvatar, Text* displayField) {
  if (displayField) displayField->text = names::CleanPlayerName(Prefs().GetString(keys::PlayerName));
  if (!displayAvatar || avatarAll.empty()) return;
  // The list is not empty here, so fallback 0 is a valid index: with 6 pictures, 5 stays while 6
  // and -1 become 0.
  const int shown = AvatarToShow(Prefs().GetInt(keys::UserAvatar), static_cast<int>(avatarAll.size()));
  GameObject* picture = avatarAll[static_cast<std::size_t>(shown)].get();
  if (Image* image = picture ? picture->GetComponent<Image>() : nullptr) displayAvatar->sprite = image->sprite;
}

}  // namespace ml::profile
