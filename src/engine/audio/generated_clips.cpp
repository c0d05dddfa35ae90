// The game's sounds, made from code the first time each is asked for.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_synth.h"
#include "platform/audio.h"

namespace ml {

namespace {

using namespace audio::synth;

float Seconds(int frame) { return static_cast<float>(frame) / static_cast<float>(kSampleRate); }
float MidiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// ---- engine loops ----

struct EngineRecipe {
  int baseHz;         // firing frequency at pitch 1; even, so the half-rate wobble loops too
  int harmonics;      // partials of the firing frequency
  float rolloff;      // partial k has amplitude 1 / k^rolloff
  float noiseAmount;  // combustion and intake noise, relative to the tone
  float noiseCutoffHz;
  float roughness;  // uneven firing between cylinder pairs, 0..1
  std::uint32_t seed;
};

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

// ---- short effects ----

std::vector<float> Click(int frames) {
  Noise rng(11);
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
    out[i] = std::sin(kTwoPi * 1800.0f * t) * AttackDecay(t, 0.0005f, 0.006f) +
             0.5f * rng.Next() * AttackDecay(t, 0.0002f, 0.002f);
  }
  Normalise(out, 0.7f);
  return out;
}

std::vector<float> Splash(int frames) {
  Noise rng(23);
  std::vector<float> body(frames);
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
    for (int i = static_cast<int>(start * kSampleRate); i < frames; ++i) {
      float tau = Seconds(i) - start;
      if (tau > 0.2f) break;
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
    float start = 0.5f * u * u;
    float f = rng.Uniform(2500.0f, 7000.0f);
    float decay = rng.Uniform(0.05f, 0.2f);
    float amp = 0.35f * (1.0f - u * 0.7f);
    for (int i = static_cast<int>(start * kSampleRate); i < frames; ++i) {
      float tau = Seconds(i) - start;
      float env = AttackDecay(tau, 0.0005f, decay);
      if (tau > 6.0f * decay) break;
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
  Normalise(crunch, 1.0f);
  const std::array<float, 4> clank{310.0f, 523.0f, 787.0f, 1130.0f};
  std::vector<float> out(frames);
  float phase = 0.0f;
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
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

// ---- music ----

// A gentle four-bar loop, I-V-vi-IV in C at 96 beats a minute: a soft pad, a plucked bass on the
// beats, an arpeggio in eighths and a quiet shaker on the off-beats. Every note is computed in its
// own time and fades to zero before its slot ends, and the pad chords cross-fade cyclically, so the
// end of the loop runs into its start without a seam.
namespace music {
constexpr float beat = 60.0f / 96.0f;
constexpr float bar = 4.0f * beat;
constexpr int bars = 4;
constexpr float loopLength = bars * bar;
int Frames() { return static_cast<int>(std::lround(loopLength * kSampleRate)); }
}  // namespace music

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

constexpr std::array<const char*, 9> kNames{
    "engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel", "click", "music",
    "splash",           "glass_break",      "crash_thud"};

// How long each clip is and how it is made; the length is known without making the sound.
struct Recipe {
  int frames;
  std::vector<float> (*make)(int frames);
};

int FramesOf(float seconds) { return static_cast<int>(seconds * kSampleRate); }

std::optional<Recipe> RecipeFor(std::string_view name) {
  // Low revs idle at 30 firings a second; the high-rev loops sit at four times that, which is
  // what the engine sound's 0.25 high-pitch factor expects. Engine loops are one second long.
  if (name == "engine_low_accel")
    return Recipe{kSampleRate, [](int n) { return EngineLoop({30, 14, 0.8f, 0.35f, 900.0f, 0.30f, 101}, n); }};
  if (name == "engine_low_decel")
    return Recipe{kSampleRate, [](int n) { return EngineLoop({30, 8, 1.5f, 0.12f, 500.0f, 0.15f, 102}, n); }};
  if (name == "engine_high_accel")
    return Recipe{kSampleRate, [](int n) { return EngineLoop({120, 16, 0.7f, 0.45f, 2500.0f, 0.20f, 103}, n); }};
  if (name == "engine_high_decel")
    return Recipe{kSampleRate, [](int n) { return EngineLoop({120, 10, 1.3f, 0.20f, 1500.0f, 0.10f, 104}, n); }};
  if (name == "click") return Recipe{FramesOf(0.04f), Click};
  if (name == "music") return Recipe{music::Frames(), Music};
  if (name == "splash") return Recipe{FramesOf(1.4f), Splash};
  if (name == "glass_break") return Recipe{FramesOf(1.2f), GlassBreak};
  if (name == "crash_thud") return Recipe{FramesOf(1.0f), CrashThud};
  return std::nullopt;
}

// A clip that makes its samples the first time they are read. Synthesis is deterministic, so once
// a sound device has them the clip can let go and make the very same ones again if asked.
AudioClipPtr MakeClip(std::string_view name, const Recipe& recipe) {
  auto make = [recipe] { return AudioClip::Quantise(recipe.make(recipe.frames)); };
  return std::make_shared<const AudioClip>(std::string(name), recipe.frames, 1, kSampleRate, std::move(make));
}

// The clips handed out so far, and the thread that makes their samples ahead of the first play.
// One object, so at exit the thread is joined before the table is destroyed.
struct ClipStore {
  std::mutex mutex;
  std::map<std::string, AudioClipPtr, std::less<>> clips;
  std::thread preparer;
  ~ClipStore() {
    if (preparer.joinable()) preparer.join();
  }
};

ClipStore& Store() {
  static ClipStore store;
  return store;
}

}  // namespace

std::span<const char* const> GeneratedClipNames() { return kNames; }

AudioClipPtr GeneratedClip(std::string_view name) {
  std::optional<Recipe> recipe = RecipeFor(name);
  if (!recipe) return nullptr;
  ClipStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  auto it = store.clips.find(name);
  if (it == store.clips.end()) it = store.clips.emplace(std::string(name), MakeClip(name, *recipe)).first;
  return it->second;
}

namespace audio {

void PrepareGeneratedClips() {
  // The silent backend never reads a sample, so there is nothing to make ahead for it.
  if (std::string_view(CurrentBackend().name()) == "silent") return;
  std::vector<AudioClipPtr> clips;
  for (const char* name : kNames) clips.push_back(GeneratedClip(name));
  ClipStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (store.preparer.joinable()) return;
  // A clip makes its samples under its own lock, so the main thread asking for one meanwhile waits
  // for that clip only, and it is never made twice; one already played and released stays so.
  store.preparer = std::thread([clips = std::move(clips)] {
    for (const AudioClipPtr& clip : clips) clip->PrepareSamples();
  });
}

}  // namespace audio

}  // namespace ml
