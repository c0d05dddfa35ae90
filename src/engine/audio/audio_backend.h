// The sound device behind AudioSource and AudioListener.
//
// The components keep the playback state (playing, paused, time); a backend only mirrors it to a
// device. Voices are small integer handles; -1 means "no voice", and every call accepts it and does
// nothing, so a source whose device ran out of voices still keeps its state.
// All calls on the main thread.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/audio.h"

namespace ml::audio {

// What a voice should sound like this frame.
struct VoiceSettings {
  float gain = 1.0f;   // 0..1, already multiplied by mute and the one-shot scale
  float pitch = 1.0f;  // > 0
  bool loop = false;
  bool spatial = false;  // placed in the world (otherwise heard at the listener)
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};  // already scaled by the source's Doppler level
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
};

struct ListenerSettings {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float gain = 1.0f;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // A new voice, or -1 when the device has none left.
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  // Starts `clip` on `voice` at `offsetSeconds`.
  virtual void Start(int voice, const AudioClipPtr& clip, float offsetSeconds, const VoiceSettings& settings) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual void Seek(int voice, float offsetSeconds) = 0;
  virtual void Update(int voice, const VoiceSettings& settings) = 0;
  virtual void SetListener(const ListenerSettings& listener) = 0;
  // Voices currently allocated (for tests and the inspector).
  virtual int voiceCount() const = 0;
};

// The backend in use. The first call opens the sound device (OpenAL Soft) unless the silent backend
// was asked for, by UseSilentBackend() or by the environment variable MUDLARK_AUDIO=silent; when no
// device opens it falls back to the silent backend and says so once in the log.
Backend& CurrentBackend();
// Switches to the silent backend (headless runs, tests). Call before any sound plays: voices made by
// the previous backend are not carried over.
void UseSilentBackend();
// Opens the sound device and plays through it from now on; false (and nothing changes) when no
// device opens. The same caveat as UseSilentBackend about voices made before.
bool UseOpenAlBackendIfPossible();
// Name of the backend in use ("openal" or "silent").
const char* BackendName();

// Pitch as a device can play it: the magnitude of `pitch`, kept within what OpenAL accepts.
float DevicePitch(float pitch);

}  // namespace ml::audio
