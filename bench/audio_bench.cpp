// Per-frame cost of the sound: a vehicle's four engine sources plus ten one-shot sources, each
// pushing its settings and position to the device once a frame (target: under 20 µs a frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "art/sounds.h"
#include "engine/audio/audio_backend.h"
#include "engine/scene/runtime.h"
#include "platform/audio.h"

namespace ml {
namespace {

struct SoundScene {
  SoundScene() {
    car = CreateGameObject("Car");
    for (const char* name : {"engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel"}) {
      auto* s = car->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->clip = GeneratedClip(name);
      s->loop = true;
      s->spatialBlend = 1.0f;
      s->Play();
      sources.push_back(s);
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* prop = CreateGameObject("Prop");
      prop->transform().SetPosition({static_cast<float>(i) * 3.0f, 0.0f, 10.0f});
      auto* s = prop->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->spatialBlend = 1.0f;
      s->PlayOneShot(GeneratedClip("splash"));
      oneShots.push_back(s);
      sources.push_back(s);
    }
  }
  void Frame(float dt, float t) {
    // The vehicle moves and its engine blend changes every frame, as they do while driving.
    car->transform().SetPosition({0.0f, 0.0f, t * 20.0f});
    for (int i = 0; i < 4; ++i) {
      sources[i]->pitch = 1.0f + t * 0.1f;
      sources[i]->volume = 0.25f * static_cast<float>(i + 1);
    }
    for (AudioSource* s : oneShots)
      if (s->oneShotsPlaying() == 0) s->PlayOneShot(GeneratedClip("splash"));
    for (AudioSource* s : sources) s->Sync(dt);
  }
  Runtime rt;
  GameObject* car = nullptr;
  std::vector<AudioSource*> sources;
  std::vector<AudioSource*> oneShots;
};

void RunFrames(benchmark::State& state) {
  SoundScene scene;
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    scene.Frame(1.0f / 60.0f, t);
  }
  state.SetLabel(audio::BackendName());
}

void BM_AudioFrameSilent(benchmark::State& state) {
  audio::UseSilentBackend();
  RunFrames(state);
}
BENCHMARK(BM_AudioFrameSilent)->Unit(benchmark::kMicrosecond);

// The same on OpenAL Soft's null device: the real backend's calls, without a sound card.
void BM_AudioFrameOpenAl(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  audio::UseOpenAlBackendIfPossible();
  unsetenv("ALSOFT_DRIVERS");
  if (std::string_view(audio::BackendName()) != "openal") {
    state.SkipWithError("no OpenAL device");
    return;
  }
  RunFrames(state);
  audio::UseSilentBackend();
}
BENCHMARK(BM_AudioFrameOpenAl)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ml
