// The game's music, one loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art/sound_recipes.h"
#include "art/synth.h"

namespace ml::recipes {

using namespace synth;

namespace {

float MidiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// A gentle four-bar loop, I-V-vi-IV in C at 96 beats a minute: a soft pad, a plucked bass on the
// beats, an arpeggio in eighths and a quiet shaker on the off-beats. Every note is computed in its
// own time and fades to zero before its slot ends, and the pad chords cross-fade cyclically, so the
// end of the loop runs into its start without a seam.
namespace music {
constexpr float beat = 60.0f / 96.0f;
constexpr float bar = 4.0f * beat;
constexpr int bars = 4;
constexpr float loopLength = bars * bar;
}  // namespace music

}  // namespace

int MusicFrames() { return static_cast<int>(std::lround(music::loopLength * kSampleRate)); }

std::vector<float> Music(int frames) {
  using namespace music;
  const std::array<std::array<int, 3>, bars> pad{{{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}}};
  const std::array<int, bars> bass{36, 43, 45, 41};
  const std::array<std::array<int, 4>, bars> arp{
      {{72, 76, 79, 84}, {71, 74, 79, 83}, {72, 76, 81, 84}, {72, 77, 81, 84}}};
  const std::array<int, 8> arpPattern{0, 1, 2, 3, 2, 1, 2, 1};
  constexpr float fade = 0.04f;

  Noise rng(53);
  std::vector<float> shaker(static_cast<int>(beat * 0.5f * kSampleRate));
  for (float& s : shaker) s = rng.Next();
  HighPass(shaker, 6000.0f);

  // Note frequencies once, not per sample.
  std::array<std::array<float, 3>, bars> padHz{};
  std::array<float, bars> bassHz{};
  std::array<std::array<float, 4>, bars> arpHz{};
  for (int c = 0; c < bars; ++c) {
    for (int k = 0; k < 3; ++k) padHz[c][k] = MidiHz(pad[c][k]);
    bassHz[c] = MidiHz(bass[c]);
    for (int k = 0; k < 4; ++k) arpHz[c][k] = MidiHz(arp[c][k]);
  }

  std::vector<float> out(frames, 0.0f);
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
    float s = 0.0f;
    // Pad: each chord's own time runs from its bar start, wrapping around the loop.
    for (int c = 0; c < bars; ++c) {
      float tau = std::fmod(t - c * bar + loopLength + fade, loopLength) - fade;
      if (tau < -fade || tau > bar + fade) continue;
      float w = std::clamp(std::min(tau + fade, bar + fade - tau) / (2.0f * fade), 0.0f, 1.0f);
      for (float f : padHz[c])
        s += w * 0.22f *
             (std::sin(kTwoPi * f * tau) + 0.6f * std::sin(kTwoPi * f * 1.003f * tau) +
              0.15f * std::sin(kTwoPi * 2.0f * f * tau));
    }
    int chord = std::min(bars - 1, static_cast<int>(t / bar));
    // Bass, one pluck a beat.
    float beatTime = std::fmod(t, beat);
    float fb = bassHz[chord];
    s += 0.5f * AttackDecay(beatTime, 0.005f, 0.25f) * ReleaseRamp(beatTime, beat, 0.02f) *
         (std::sin(kTwoPi * fb * beatTime) + 0.3f * std::sin(kTwoPi * 2.0f * fb * beatTime));
    // Arpeggio in eighths.
    float eighth = beat * 0.5f;
    int step = static_cast<int>(t / eighth) % 8;
    float et = std::fmod(t, eighth);
    float fa = arpHz[chord][arpPattern[step]];
    s += 0.18f * AttackDecay(et, 0.003f, 0.12f) * ReleaseRamp(et, eighth, 0.01f) *
         (std::sin(kTwoPi * fa * et) + 0.2f * std::sin(kTwoPi * 3.0f * fa * et));
    // Shaker on the off-beats.
    if (step % 2 == 1) {
      int k = std::min(static_cast<int>(shaker.size()) - 1, static_cast<int>(et * kSampleRate));
      s += 0.06f * shaker[k] * AttackDecay(et, 0.001f, 0.03f) * ReleaseRamp(et, eighth, 0.01f);
    }
    out[i] = s;
  }
  Normalise(out, 0.6f);
  return out;
}

}  // namespace ml::recipes
