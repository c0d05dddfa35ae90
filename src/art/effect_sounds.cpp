// Short effects: the button click, a splash into water, breaking glass and a crash.
#include <array>
#include <cmath>
#include <vector>

#include "art/sound_recipes.h"
#include "art/synth.h"

namespace ml::recipes {

using namespace synth;

// A short 1800 Hz ping gives the click its pitch, and an even shorter burst of noise gives it a
// hard front edge.
std::vector<float> Click(int frames) {
  Noise rng(11);
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
    out[i] = std::sin(kTwoPi * 1800.0f * t) * AttackDecay(t, 0.0005f, 0.006f) +
             0.5f * rng.Next() * AttackDecay(t, 0.0002f, 0.002f);
  }
  // Tone and noise together can pass 1, so the level is set once they are summed.
  Normalise(out, 0.7f);
  return out;
}

std::vector<float> Splash(int frames) {
  Noise rng(23);
  std::vector<float> body(frames);
  // This takes one random number a frame, so a different `frames` also changes the droplets drawn
  // from `rng` afterwards.
  for (float& s : body) s = rng.Next();
  LowPass(body, 3000.0f);
  HighPass(body, 200.0f);
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) out[i] = body[i] * AttackDecay(Seconds(i), 0.02f, 0.35f);
  // Droplets: short rising chirps scattered over the first second.
  for (int d = 0; d < 25; ++d) {
    float start = rng.Uniform(0.05f, 0.9f);
    float f0 = rng.Uniform(500.0f, 1500.0f);
    float phase = 0.0f;
    // A droplet that starts past the end of a short buffer adds nothing.
    for (int i = static_cast<int>(start * kSampleRate); i < frames; ++i) {
      float tau = Seconds(i) - start;
      if (tau > 0.2f) break;
      // The pitch rises, so phase is summed step by step; multiplying the current frequency by
      // `tau` would make the rise twice as steep. From 1000 Hz it reaches 3400 Hz at 0.2 s.
      phase += kTwoPi * f0 * (1.0f + 12.0f * tau) / kSampleRate;
      out[i] += 0.3f * std::sin(phase) * AttackDecay(tau, 0.002f, 0.03f);
    }
  }
  Normalise(out, 0.8f);
  return out;
}

std::vector<float> GlassBreak(int frames) {
  Noise rng(37);
  std::vector<float> crack(frames);
  for (float& s : crack) s = rng.Next();
  HighPass(crack, 2000.0f);
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) out[i] = crack[i] * AttackDecay(Seconds(i), 0.001f, 0.06f);
  // Shards: bright inharmonic pings, most of them right after the crack.
  for (int p = 0; p < 40; ++p) {
    float u = rng.Uniform(0.0f, 1.0f);
    // Squaring crowds the starts towards zero: u = 0.5 gives 0.125 s, so about half the shards
    // fall in the first eighth of a second. Later ones are also quieter, from 0.35 down to 0.105.
    float start = 0.5f * u * u;
    float f = rng.Uniform(2500.0f, 7000.0f);
    float decay = rng.Uniform(0.05f, 0.2f);
    float amp = 0.35f * (1.0f - u * 0.7f);
    for (int i = static_cast<int>(start * kSampleRate); i < frames; ++i) {
      float tau = Seconds(i) - start;
      float env = AttackDecay(tau, 0.0005f, decay);
      if (tau > 6.0f * decay) break;
      // The second partial is not a whole multiple of the first, which makes the ping sound like
      // glass and not like a note.
      out[i] += amp * env * (std::sin(kTwoPi * f * tau) + 0.4f * std::sin(kTwoPi * f * 2.76f * tau));
    }
  }
  Normalise(out, 0.8f);
  return out;
}

std::vector<float> CrashThud(int frames) {
  Noise rng(41);
  std::vector<float> crunch(frames);
  for (float& s : crunch) s = rng.Next();
  LowPass(crunch, 1200.0f);
  // Filtering changes the noise's level, so it is reset here to keep the 0.6 share in the mix
  // below meaningful.
  Normalise(crunch, 1.0f);
  const std::array<float, 4> clank{310.0f, 523.0f, 787.0f, 1130.0f};
  std::vector<float> out(frames);
  float phase = 0.0f;
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
    // The thump starts at 70 Hz, is near 51 Hz after 0.15 s and settles towards 40 Hz.
    float f = 40.0f + 30.0f * std::exp(-t / 0.15f);  // the body's thump sags as it settles
    phase += kTwoPi * f / kSampleRate;
    float s = std::sin(phase) * AttackDecay(t, 0.003f, 0.18f);
    s += 0.6f * crunch[i] * AttackDecay(t, 0.001f, 0.08f);
    for (float c : clank) s += 0.15f * std::sin(kTwoPi * c * t) * AttackDecay(t, 0.001f, 0.25f);
    out[i] = s;
  }
  Normalise(out, 0.9f);
  return out;
}

}  // namespace ml::recipes
