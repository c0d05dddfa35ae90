// The game's sounds. It ships no sound files: every clip is synthesised in code (art/sound_recipes.h)
// the first time its samples are read, and is the same to the last sample every time it is made.
#pragma once

#include <span>
#include <string_view>

#include "platform/audio.h"

namespace ml {

// The clip of that name, made once on first request and shared; empty for an unknown name. Only
// its description exists until something reads its samples (a sound device does, the silent one
// never), and once a device holds its own copy the clip lets go of them.
// Names: "engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel" (seamless
// engine loops; the low ones at idle revs, the high ones at four times that), "click", "music"
// (seamless loop), "splash", "glass_break", "crash_thud".
AudioClipPtr GeneratedClip(std::string_view name);
// Every name GeneratedClip knows, in the order above.
std::span<const char* const> GeneratedClipNames();
// Starts making every generated clip on a worker thread (PrepareClipsAhead), so the first scene that
// asks for the music or the engine loops finds them ready instead of waiting ~0.3 s. Call at
// start-up, once a window (and so the sound device) is up; later calls do nothing, and with the
// silent backend nothing is made at all. GeneratedClip is safe to call meanwhile.
void PrepareGeneratedClips();

}  // namespace ml
