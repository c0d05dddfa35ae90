/*
 * Passes the active listener's position, velocity, orientation and volume to the sound backend
 * once a frame; the one enabled last is active, and disabling it leaves none until another is
 * enabled.
 */
#include "engine/audio/audio_backend.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace ml {

namespace {
AudioListener* g_active = nullptr;
}

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

AudioListener* AudioListener::active() { return g_active; }

AudioListener::~AudioListener() {
  if (g_active == this) g_active = nullptr;
}

void AudioListener::OnEnable() { g_active = this; }

void AudioListener::OnDisable() {
  if (g_active == this) g_active = nullptr;
}

void AudioListener::LateUpdate() {
  if (g_active != this) return;
  Transform& t = transform();
  audio::ListenerSettings l;
  l.position = t.position();
  float dt = Time::unscaledDeltaTime();
  // Velocity stays zero on the first update, which has no earlier position to compare with.
  if (hasLastPosition_ && dt > 0.0f) l.velocity = (l.position - lastPosition_) / dt;
  lastPosition_ = l.position;
  hasLastPosition_ = true;
  l.forward = t.forward();
  l.up = t.up();
  l.gain = volume;
  audio::CurrentBackend().SetListener(l);
}

}  // namespace ml
