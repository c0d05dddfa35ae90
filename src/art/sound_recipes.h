// How each of the game's sounds is made: mono float samples at synth::kSampleRate, deterministic,
// so a clip made again is the same to the last sample. art/sounds.cpp names them and makes clips.
#pragma once

#include <cstdint>
#include <vector>

namespace ml::recipes {

// What an engine loop sounds like.
struct EngineRecipe {
  int baseHz;         // firing frequency at pitch 1; even, so the half-rate wobble loops too
  int harmonics;      // partials of the firing frequency
  float rolloff;      // partial k has amplitude 1 / k^rolloff
  float noiseAmount;  // combustion and intake noise, relative to the tone
  float noiseCutoffHz;
  float roughness;  // uneven firing between cylinder pairs, 0..1
  std::uint32_t seed;
};

// An engine loop `frames` long; it joins without a seam when that is one second (synth::kSampleRate).
std::vector<float> EngineLoop(const EngineRecipe& r, int frames);

// Short effects, `frames` long, fading to silence by their end.
std::vector<float> Click(int frames);
std::vector<float> Splash(int frames);
std::vector<float> GlassBreak(int frames);
std::vector<float> CrashThud(int frames);

// The music of the menus and the drive: a seamless loop of MusicFrames() frames.
int MusicFrames();
std::vector<float> Music(int frames);

}  // namespace ml::recipes
