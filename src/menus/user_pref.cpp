/*
 * On start, passes the avatar objects, image and label to the profile code, which fills them in.
 */
#include "menus/user_pref.h"

#include "menus/player_profile.h"

namespace ml {

void user_Pref::Fields(FieldVisitor& v) {
  v.Field("avatarAll", avatarAll);
  v.Field("displayAvatar", displayAvatar);
  v.Field("displayField", displayField);
}

void user_Pref::Start() { profile::ShowStoredProfile(avatarAll, displayAvatar.get(), displayField.get()); }

}  // namespace ml
