/*
 * Keeps one record per voice of the clip, settings and flags it was last given, and makes no
 * sound. Handles come from the voice pool, and a call that takes a voice first turns its handle
 * into a record index, so a stale or foreign handle changes nothing. No time passes here: a
 * started voice counts as playing until it is stopped or destroyed.
 */
#include "engine/audio/silent_backend.h"

namespace ml::audio {

int SilentBackend::CreateVoice() {
  int handle = pool_.Acquire();
  int index = pool_.IndexOf(handle);
  if (index < 0) return -1;
  if (index >= static_cast<int>(records_.size())) records_.resize(index + 1);
  records_[index] = VoiceRecord{};
  return handle;
}

void SilentBackend::DestroyVoice(int voice) {
  // Cleared while the handle still resolves: after Release, Find would return null and the record
  // would keep its hold on the clip.
  if (VoiceRecord* r = Find(voice)) *r = VoiceRecord{};
  pool_.Release(voice);
}

SilentBackend::VoiceRecord* SilentBackend::Find(int voice) {
  int index = pool_.IndexOf(voice);
  return index < 0 ? nullptr : &records_[index];
}

const SilentBackend::VoiceRecord* SilentBackend::Record(int voice) const {
  int index = pool_.IndexOf(voice);
  return index < 0 ? nullptr : &records_[index];
}

const SilentBackend::VoiceRecord* SilentBackend::RecordPlaying(const AudioClipPtr& clip) const {
  // HandleAt builds a handle for a free slot too, so IndexOf has to confirm that the slot is live.
  // A paused voice still matches.
  for (int i = 0; i < pool_.capacity(); ++i)
    if (pool_.IndexOf(pool_.HandleAt(i)) >= 0 && records_[i].playing && records_[i].clip == clip) return &records_[i];
  return nullptr;
}

void SilentBackend::Start(int voice, const AudioClipPtr& clip, float offsetSeconds, const VoiceSettings& settings) {
  if (VoiceRecord* r = Find(voice)) {
    r->clip = clip;
    r->settings = settings;
    r->playing = true;
    r->paused = false;
    r->startOffset = offsetSeconds;
  }
}

void SilentBackend::Stop(int voice) {
  if (VoiceRecord* r = Find(voice)) {
    r->playing = false;
    r->paused = false;
    r->clip.reset();
  }
}

void SilentBackend::Pause(int voice) {
  if (VoiceRecord* r = Find(voice)) r->paused = true;
}

void SilentBackend::Resume(int voice) {
  if (VoiceRecord* r = Find(voice)) r->paused = false;
}

void SilentBackend::Seek(int voice, float offsetSeconds) {
  if (VoiceRecord* r = Find(voice)) r->startOffset = offsetSeconds;
}

void SilentBackend::Update(int voice, const VoiceSettings& settings) {
  if (VoiceRecord* r = Find(voice)) r->settings = settings;
}

}  // namespace ml::audio
