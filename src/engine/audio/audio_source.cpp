// AudioSource: the playback state lives here, the device only mirrors it (see audio_backend.h).
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace ml {

using audio::CurrentBackend;
using audio::VoiceSettings;

// Copies the settings only. Voice, playback state and running one-shots stay with the original;
// with a shared handle, both destructors would destroy the same voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      dopplerLevel(other.dopplerLevel) {}

AudioSource::~AudioSource() { ReleaseVoices(); }

void AudioSource::Fields(FieldVisitor& v) {
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("mute", mute);
  v.Field("spatialBlend", spatialBlend);
  v.Field("minDistance", minDistance);
  v.Field("maxDistance", maxDistance);
  v.Field("dopplerLevel", dopplerLevel);
}

void AudioSource::OnEnable() {
  if (!playOnAwake) return;
  // Sources added from code get their clip after AddComponent has enabled them: try again at Start.
  if (clip)
    Play();
  else
    playOnStart_ = true;
}

void AudioSource::Start() {
  // Play and Stop clear playOnStart_, so an explicit call made before Start is not overridden
  // here.
  if (playOnStart_ && clip && state_ == State::Stopped) Play();
  playOnStart_ = false;
}

void AudioSource::OnDisable() {
  Stop();
  ReleaseVoices();
}

void AudioSource::LateUpdate() { Sync(Time::unscaledDeltaTime()); }

int AudioSource::EnsureVoice() {
  if (voice_ < 0) voice_ = CurrentBackend().CreateVoice();
  return voice_;
}

void AudioSource::ReleaseVoices() {
  if (voice_ >= 0) CurrentBackend().DestroyVoice(voice_);
  voice_ = -1;
  for (OneShot& shot : oneShots_) CurrentBackend().DestroyVoice(shot.voice);
  oneShots_.clear();
}

// Sends this frame's sound to a voice: with startClip it starts that clip at offset, without one
// it only updates the running voice. Volume 0.5 with a one-shot scale of 0.8 gives a gain of 0.4;
// mute gives 0 while time runs on.
void AudioSource::PushSettings(int voice, float gainScale, bool looping, const AudioClipPtr& startClip,
                               float offset) const {
  if (voice < 0) return;
  VoiceSettings s;
  s.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * gainScale;
  s.pitch = pitch;
  s.loop = looping;
  s.spatial = spatialBlend >= 0.5f;
  s.position = lastPosition_;
  s.velocity = velocity_ * std::max(0.0f, dopplerLevel);
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  if (startClip)
    CurrentBackend().Start(voice, startClip, offset, s);
  else
    CurrentBackend().Update(voice, s);
}

void AudioSource::Play() {
  playOnStart_ = false;
  if (!clip) return;
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  if (state_ == State::Playing) time_ = 0.0f;  // playing again restarts the clip
  // A stopped source keeps a time set through SetTime, so playback can begin mid-clip; only a time
  // at or past the end, after a change of clip for example, rewinds.
  if (time_ >= clip->length()) time_ = 0.0f;
  // Before the first Sync no position is known, and the voice would start at the wrong place.
  if (!hasLastPosition_) {
    lastPosition_ = transform().position();
    hasLastPosition_ = true;
  }
  state_ = State::Playing;
  PushSettings(EnsureVoice(), 1.0f, loop, clip, time_);
}

// The voice is kept for the next Play, and running one-shots go on; ReleaseVoices ends both.
void AudioSource::Stop() {
  playOnStart_ = false;
  if (voice_ >= 0) CurrentBackend().Stop(voice_);
  state_ = State::Stopped;
  time_ = 0.0f;
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (voice_ >= 0) CurrentBackend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (voice_ >= 0) CurrentBackend().Resume(voice_);
}

void AudioSource::SetTime(float seconds) {
  float length = clip ? clip->length() : 0.0f;
  // Kept just below the length, because Play rewinds and Sync ends or wraps the clip once time_
  // reaches it.
  time_ = length > 0.0f ? std::clamp(seconds, 0.0f, std::nextafter(length, 0.0f)) : 0.0f;
  if (voice_ >= 0 && state_ != State::Stopped) CurrentBackend().Seek(voice_, time_);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot || oneShot->length() <= 0.0f) return;
  if (!hasLastPosition_) {
    lastPosition_ = transform().position();
    hasLastPosition_ = true;
  }
  // Each shot gets its own voice, so shots overlap each other and the main clip. Without a free
  // voice the entry holds -1 and still runs out by time.
  int voice = CurrentBackend().CreateVoice();
  oneShots_.push_back(OneShot{oneShot, std::max(0.0f, volumeScale), 0.0f, voice});
  PushSettings(voice, oneShots_.back().volumeScale, false, oneShot, 0.0f);
}

bool AudioSource::HeldByAppPause() {
  // Every frame of the pause, not once: a clip started meanwhile must hold too.
  if (AudioListener::pause) {
    if (voice_ >= 0 && state_ == State::Playing) CurrentBackend().Pause(voice_);
    for (const OneShot& shot : oneShots_) CurrentBackend().Pause(shot.voice);
    heldByPause_ = true;
    return true;
  }
  if (heldByPause_) {
    heldByPause_ = false;
    // Only a source that is Playing was held by the app pause; one paused through Pause() must
    // stay silent.
    if (voice_ >= 0 && state_ == State::Playing) CurrentBackend().Resume(voice_);
    for (const OneShot& shot : oneShots_) CurrentBackend().Resume(shot.voice);
  }
  return false;
}

void AudioSource::Sync(float realSeconds) {
  glm::vec3 position = transform().position();
  if (hasLastPosition_ && realSeconds > 0.0f) velocity_ = (position - lastPosition_) / realSeconds;
  lastPosition_ = position;
  hasLastPosition_ = true;

  // Position is recorded before this return, so movement during the pause does not turn into one
  // huge velocity afterwards. The clip times below stand still meanwhile.
  if (HeldByAppPause()) return;

  // Time runs with real time: a paused game (time scale ~0) still hears its music and engine.
  float advance = std::max(0.0f, realSeconds) * std::fabs(pitch);
  if (state_ == State::Playing && clip) {
    float length = clip->length();
    time_ += advance;
    if (length <= 0.0f) {
      Stop();
    } else if (time_ >= length) {
      if (loop) {
        // Keeps the overshoot: a 2 s loop at 2.03 s goes on at 0.03 s instead of losing time at
        // each wrap.
        time_ = std::fmod(time_, length);
      } else {
        Stop();
      }
    }
  }
  if (state_ != State::Stopped) PushSettings(voice_, 1.0f, loop);

  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    it->time += advance;
    // Checked against the time kept here, so shots without a voice are removed as well.
    if (it->time >= it->clip->length()) {
      CurrentBackend().DestroyVoice(it->voice);
      it = oneShots_.erase(it);
    } else {
      PushSettings(it->voice, it->volumeScale, false);
      ++it;
    }
  }
}

}  // namespace ml
