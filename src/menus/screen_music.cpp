/*
 * Reads the music volume once, in Awake, so later changes are not followed.
 */
#include "menus/screen_music.h"

#include "platform/audio.h"
#include "settings/settings_model.h"

namespace ml {

void ScreenMusic::Awake() {
  if (auto* music = GetComponent<AudioSource>()) music->volume = settings::MusicVolume();
}

}  // namespace ml
