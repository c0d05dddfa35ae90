// The game's sounds by name, each made from its recipe the first time its samples are read.
#include "art/sounds.h"

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "art/sound_recipes.h"
#include "art/synth.h"

namespace ml {

namespace {

using synth::kSampleRate;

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
    return Recipe{kSampleRate, [](int n) { return recipes::EngineLoop({30, 14, 0.8f, 0.35f, 900.0f, 0.30f, 101}, n); }};
  if (name == "engine_low_decel")
    return Recipe{kSampleRate, [](int n) { return recipes::EngineLoop({30, 8, 1.5f, 0.12f, 500.0f, 0.15f, 102}, n); }};
  if (name == "engine_high_accel")
    return Recipe{kSampleRate, [](int n) {
                    return recipes::EngineLoop({120, 16, 0.7f, 0.45f, 2500.0f, 0.20f, 103}, n);
                  }};
  if (name == "engine_high_decel")
    return Recipe{kSampleRate, [](int n) {
                    return recipes::EngineLoop({120, 10, 1.3f, 0.20f, 1500.0f, 0.10f, 104}, n);
                  }};
  if (name == "click") return Recipe{FramesOf(0.04f), recipes::Click};
  if (name == "music") return Recipe{recipes::MusicFrames(), recipes::Music};
  if (name == "splash") return Recipe{FramesOf(1.4f), recipes::Splash};
  if (name == "glass_break") return Recipe{FramesOf(1.2f), recipes::GlassBreak};
  if (name == "crash_thud") return Recipe{FramesOf(1.0f), recipes::CrashThud};
  return std::nullopt;
}

// A clip that makes its samples the first time they are read. Synthesis is deterministic, so once
// a sound device has them the clip can let go and make the very same ones again if asked.
AudioClipPtr MakeClip(std::string_view name, const Recipe& recipe) {
  auto make = [recipe] { return AudioClip::Quantise(recipe.make(recipe.frames)); };
  return std::make_shared<const AudioClip>(std::string(name), recipe.frames, 1, kSampleRate, std::move(make));
}

// The clips handed out so far, and whether they went to a worker to be made ahead of their first play.
struct ClipStore {
  std::mutex mutex;
  std::map<std::string, AudioClipPtr, std::less<>> clips;
  bool handedToWorker = false;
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

void PrepareGeneratedClips() {
  std::vector<AudioClipPtr> clips;
  for (const char* name : kNames) clips.push_back(GeneratedClip(name));
  ClipStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  // Not marked while the silent backend plays, so a device opened later still gets its head start.
  if (!store.handedToWorker) store.handedToWorker = PrepareClipsAhead(std::move(clips));
}

}  // namespace ml
