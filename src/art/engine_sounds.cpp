// Engine loops: a firing tone with its harmonics, uneven between cylinder pairs, over combustion
// and intake noise that pulses with the firing.
#include <cmath>
#include <vector>

#include "art/sound_recipes.h"
#include "art/synth.h"

namespace ml::recipes {

using namespace synth;

// One second long: every partial is a whole number of hertz, so it ends exactly where it began and
// the loop has no seam; the noise is a looping buffer of the same length.
std::vector<float> EngineLoop(const EngineRecipe& r, int frames) {
  Noise rng(r.seed);
  std::vector<float> phase(r.harmonics + 1), amplitude(r.harmonics + 1);
  for (float& p : phase) p = rng.Uniform(0.0f, kTwoPi);
  for (int k = 1; k <= r.harmonics; ++k) amplitude[k] = 1.0f / std::pow(static_cast<float>(k), r.rolloff);
  std::vector<float> noise = LoopingNoise(frames, r.noiseCutoffHz, r.seed * 7u + 3u);
  Normalise(noise, 1.0f);
  const float f = static_cast<float>(r.baseHz);
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
    float tone = 0.0f;
    for (int k = 1; k <= r.harmonics; ++k) tone += amplitude[k] * std::sin(kTwoPi * f * k * t + phase[k]);
    float firing = 0.5f + 0.5f * std::sin(kTwoPi * f * t);
    float uneven = 1.0f + r.roughness * std::sin(kTwoPi * f * 0.5f * t + phase[0]);
    out[i] = tone * uneven + r.noiseAmount * noise[i] * (0.3f + firing * firing);
  }
  Normalise(out, 0.8f);
  return out;
}

}  // namespace ml::recipes
