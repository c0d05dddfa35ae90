// The backend used when no sound device opens (headless runs, CI): it hears nothing but remembers
// what each voice was told, so engine tests can look at it.
#pragma once

#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_pool.h"

namespace ml::audio {

class SilentBackend final : public Backend {
 public:
  struct VoiceRecord {
    AudioClipPtr clip;
    VoiceSettings settings;
    bool playing = false;
    bool paused = false;
    float startOffset = 0.0f;
  };

  const char* name() const override { return "silent"; }
  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Start(int voice, const AudioClipPtr& clip, float offsetSeconds, const VoiceSettings& settings) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Seek(int voice, float offsetSeconds) override;
  void Update(int voice, const VoiceSettings& settings) override;
  void SetListener(const ListenerSettings& l) override { listener_ = l; }
  int voiceCount() const override { return pool_.liveCount(); }

  // What `voice` was last told, or null for a handle this backend does not know.
  const VoiceRecord* Record(int voice) const;
  // The first live voice that is playing `clip`, or null.
  const VoiceRecord* RecordPlaying(const AudioClipPtr& clip) const;
  const ListenerSettings& listener() const { return listener_; }

 private:
  VoiceRecord* Find(int voice);
  VoicePool pool_;
  std::vector<VoiceRecord> records_;
  ListenerSettings listener_;
};

}  // namespace ml::audio
