// Which backend plays: OpenAL when a device opens, the silent one otherwise.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/silent_backend.h"
#include "platform/log.h"

namespace ml::audio {

namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

bool SilentRequestedByEnvironment() {
  const char* v = std::getenv("MUDLARK_AUDIO");
  return v && std::string_view(v) == "silent";
}

}  // namespace

Backend& CurrentBackend() {
  auto& slot = Slot();
  if (!slot) {
    if (!SilentRequestedByEnvironment()) {
      slot = OpenAlBackend::Open();
      if (!slot) Log::Warning("Audio: no sound device could be opened; playing silently");
    }
    if (!slot) slot = std::make_unique<SilentBackend>();
  }
  return *slot;
}

void UseSilentBackend() {
  auto& slot = Slot();
  if (slot && std::string_view(slot->name()) == "silent") return;
  slot = std::make_unique<SilentBackend>();
}

bool UseOpenAlBackendIfPossible() {
  auto& slot = Slot();
  if (slot && std::string_view(slot->name()) == "openal") return true;
  auto device = OpenAlBackend::Open();
  if (!device) return false;
  slot = std::move(device);
  return true;
}

const char* BackendName() { return CurrentBackend().name(); }

float DevicePitch(float pitch) {
  // OpenAL wants a positive pitch and OpenAL Soft resamples up to about 255x; very small speeds are
  // held at 1 % so a source never freezes on one sample.
  return std::clamp(std::fabs(pitch), 0.01f, 255.0f);
}

}  // namespace ml::audio
