// Small building blocks for the sounds the game makes from code: oscillators, noise that loops
// without a seam, envelopes, and normalising. Mono float buffers at kSampleRate.
#pragma once

#include <cstdint>
#include <vector>

namespace ml::synth {

constexpr int kSampleRate = 44100;
constexpr float kTwoPi = 6.283185307f;

// Seconds from the start of a buffer to frame `frame`.
inline float Seconds(int frame) { return static_cast<float>(frame) / static_cast<float>(kSampleRate); }

// Deterministic noise source: the same sounds every run, so tests and recordings repeat.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next();  // uniform in -1..1
  float Uniform(float lo, float hi);

 private:
  std::uint32_t state_;
};

// White noise run through a one-pole low-pass at `cutoffHz`, computed as the filter's periodic
// steady state, so the buffer loops with no click where its end meets its start.
std::vector<float> LoopingNoise(int frames, float cutoffHz, std::uint32_t seed);
// One-pole high-pass in place (not for loops).
void HighPass(std::vector<float>& samples, float cutoffHz);
// One-pole low-pass in place (not for loops).
void LowPass(std::vector<float>& samples, float cutoffHz);
// Scales so the loudest sample has magnitude `peak`.
void Normalise(std::vector<float>& samples, float peak);
// Exponential decay envelope with a short linear attack: 0 -> 1 over `attack` s, then e^(-t/decay).
float AttackDecay(float t, float attack, float decay);
// A fade-out ramp over the last `release` seconds of a note of `length` seconds (1 before it).
float ReleaseRamp(float t, float length, float release);

}  // namespace ml::synth
