#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

namespace ml::audio {

namespace {

// The game's world is left-handed (X right, Y up, Z forward); OpenAL's is right-handed. Mirroring Z
// keeps left and right where the player expects them.
ALfloat Mirror(float z) { return -z; }

// The clip's frames as the device takes them: mono and stereo as they are, more channels folded to
// mono. Returns the channel count of `out`; `out` is left empty when the clip's own samples serve.
int FoldForDevice(const AudioClip& clip, const AudioClip::Pcm& in, AudioClip::Pcm& out) {
  int ch = clip.channels();
  if (ch == 1 || ch == 2) return ch;
  const std::size_t frames = in.size() / static_cast<std::size_t>(ch);
  out.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < ch; ++c) sum += in[f * ch + c];
    out[f] = static_cast<std::int16_t>(sum / ch);
  }
  return 1;
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // Inverse distance, clamped between the reference (min) and max distance: full volume up close,
  // a natural fade outwards that stops changing beyond the max distance.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1.0f);
  alSpeedOfSound(343.3f);
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

OpenAlBackend::~OpenAlBackend() {
  for (int i = 0; i < pool_.capacity(); ++i) {
    if (pool_.IndexOf(pool_.HandleAt(i)) < 0) continue;
    alSourceStop(sources_[i]);
    alDeleteSources(1, &sources_[i]);
  }
  for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned int OpenAlBackend::SourceOf(int voice) const {
  int index = pool_.IndexOf(voice);
  return index < 0 ? 0u : sources_[index];
}

int OpenAlBackend::CreateVoice() {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) return -1;  // the device has no voices left
  int handle = pool_.Acquire();
  int index = pool_.IndexOf(handle);
  if (index < 0) {
    alDeleteSources(1, &source);
    return -1;
  }
  if (index >= static_cast<int>(sources_.size())) {
    sources_.resize(index + 1, 0);
    playingClips_.resize(index + 1);
    sent_.resize(index + 1);
  }
  sources_[index] = source;
  playingClips_[index].reset();
  sent_[index] = Sent{};
  return handle;
}

void OpenAlBackend::DestroyVoice(int voice) {
  int index = pool_.IndexOf(voice);
  if (index < 0) return;
  alSourceStop(sources_[index]);
  alDeleteSources(1, &sources_[index]);
  sources_[index] = 0;
  playingClips_[index].reset();
  pool_.Release(voice);
}

unsigned int OpenAlBackend::BufferFor(const AudioClipPtr& clip) {
  auto it = buffers_.find(clip->id());
  if (it != buffers_.end()) return it->second.id;
  SweepBuffers();
  std::shared_ptr<const AudioClip::Pcm> samples = clip->pcm();
  AudioClip::Pcm folded;
  int channels = FoldForDevice(*clip, *samples, folded);
  const AudioClip::Pcm& pcm = folded.empty() ? *samples : folded;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_[clip->id()] = Buffer{clip, buffer};
  // OpenAL copied the samples into its buffer; the clip need not keep a second copy.
  samples.reset();
  clip->ReleaseSamples();
  return buffer;
}

// Clips made at run time come and go; their buffers go once nothing holds the clip. A voice keeps
// its started clip in playingClips_, so no buffer that is still attached can expire.
void OpenAlBackend::SweepBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlBackend::Start(int voice, const AudioClipPtr& clip, float offsetSeconds, const VoiceSettings& settings) {
  int index = pool_.IndexOf(voice);
  if (index < 0 || !clip) return;
  ALuint source = sources_[index];
  ALuint buffer = BufferFor(clip);
  if (buffer == 0) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  playingClips_[index] = clip;
  Update(voice, settings);
  alSourceRewind(source);
  alSourcef(source, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
  alSourcePlay(source);
}

void OpenAlBackend::Stop(int voice) {
  int index = pool_.IndexOf(voice);
  if (index < 0) return;
  alSourceStop(sources_[index]);
  alSourcei(sources_[index], AL_BUFFER, 0);
  playingClips_[index].reset();
}

void OpenAlBackend::Pause(int voice) {
  if (ALuint s = SourceOf(voice)) alSourcePause(s);
}

void OpenAlBackend::Resume(int voice) {
  if (ALuint s = SourceOf(voice)) alSourcePlay(s);
}

void OpenAlBackend::Seek(int voice, float offsetSeconds) {
  if (ALuint s = SourceOf(voice)) alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
}

void OpenAlBackend::Update(int voice, const VoiceSettings& v) {
  int index = pool_.IndexOf(voice);
  if (index < 0) return;
  ALuint s = sources_[index];
  Sent& last = sent_[index];
  const VoiceSettings& was = last.settings;
  const bool all = !last.valid;
  if (all || v.gain != was.gain) alSourcef(s, AL_GAIN, std::clamp(v.gain, 0.0f, 1.0f));
  if (all || v.pitch != was.pitch) alSourcef(s, AL_PITCH, DevicePitch(v.pitch));
  if (all || v.loop != was.loop) alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  const bool placement = all || v.spatial != was.spatial;
  if (v.spatial) {
    if (placement) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    }
    if (placement || v.position != was.position)
      alSource3f(s, AL_POSITION, v.position.x, v.position.y, Mirror(v.position.z));
    if (placement || v.velocity != was.velocity)
      alSource3f(s, AL_VELOCITY, v.velocity.x, v.velocity.y, Mirror(v.velocity.z));
    if (placement || v.minDistance != was.minDistance || v.maxDistance != was.maxDistance) {
      alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, v.minDistance));
      alSourcef(s, AL_MAX_DISTANCE, std::max(v.minDistance, v.maxDistance));
    }
  } else if (placement) {
    // Heard at the listener: no distance fade and no Doppler.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
  last.valid = true;
  last.settings = v;
}

void OpenAlBackend::SetListener(const ListenerSettings& l) {
  alListener3f(AL_POSITION, l.position.x, l.position.y, Mirror(l.position.z));
  alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, Mirror(l.velocity.z));
  const ALfloat orientation[6] = {l.forward.x, l.forward.y, Mirror(l.forward.z), l.up.x, l.up.y, Mirror(l.up.z)};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::clamp(l.gain, 0.0f, 1.0f));
}

}  // namespace ml::audio

namespace ml::audio {

OpenAlBackend::DeviceState OpenAlBackend::QueryVoice(int voice) const {
  DeviceState state;
  ALuint s = SourceOf(voice);
  if (!s) return state;
  ALint sourceState = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &sourceState);
  state.playing = sourceState == AL_PLAYING;
  alGetSourcef(s, AL_SEC_OFFSET, &state.offsetSeconds);
  alGetSourcef(s, AL_GAIN, &state.gain);
  alGetSourcef(s, AL_PITCH, &state.pitch);
  alGetSource3f(s, AL_POSITION, &state.position.x, &state.position.y, &state.position.z);
  return state;
}

}  // namespace ml::audio
