#include "art/synth.h"

#include <algorithm>
#include <cmath>

namespace ml::synth {

float Noise::Next() {
  // xorshift32: cheap, and good enough to listen to.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::Uniform(float lo, float hi) { return lo + (Next() * 0.5f + 0.5f) * (hi - lo); }

namespace {
float OnePoleCoefficient(float cutoffHz) {
  return 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(kSampleRate));
}
}  // namespace

std::vector<float> LoopingNoise(int frames, float cutoffHz, std::uint32_t seed) {
  Noise noise(seed);
  std::vector<float> white(frames);
  for (float& s : white) s = noise.Next();
  // Running the filter over the buffer twice and keeping the second pass gives (to far below one
  // quantisation step) the output of an endlessly repeated input: its end flows into its start.
  float a = OnePoleCoefficient(cutoffHz);
  float y = 0.0f;
  std::vector<float> out(frames);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < frames; ++i) {
      y += a * (white[i] - y);
      out[i] = y;
    }
  return out;
}

void LowPass(std::vector<float>& samples, float cutoffHz) {
  float a = OnePoleCoefficient(cutoffHz);
  float y = 0.0f;
  for (float& s : samples) {
    y += a * (s - y);
    s = y;
  }
}

void HighPass(std::vector<float>& samples, float cutoffHz) {
  float a = OnePoleCoefficient(cutoffHz);
  float low = 0.0f;
  for (float& s : samples) {
    low += a * (s - low);
    s -= low;
  }
}

void Normalise(std::vector<float>& samples, float peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0.0f) return;
  float k = peak / loudest;
  for (float& s : samples) s *= k;
}

float AttackDecay(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

float ReleaseRamp(float t, float length, float release) {
  if (t >= length) return 0.0f;
  if (t <= length - release) return 1.0f;
  return (length - t) / release;
}

}  // namespace ml::synth
