// The backend on OpenAL Soft: one AL source per voice, one AL buffer per clip (made on first use).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_pool.h"

namespace ml::audio {

class OpenAlBackend final : public Backend {
 public:
  // Opens the default device; null when there is none (the caller then goes silent).
  static std::unique_ptr<OpenAlBackend> Open();
  ~OpenAlBackend() override;

  const char* name() const override { return "openal"; }
  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Start(int voice, const AudioClipPtr& clip, float offsetSeconds, const VoiceSettings& settings) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Seek(int voice, float offsetSeconds) override;
  void Update(int voice, const VoiceSettings& settings) override;
  void SetListener(const ListenerSettings& listener) override;
  int voiceCount() const override { return pool_.liveCount(); }

  // What the device reports for a voice (for tests): read back from OpenAL.
  struct DeviceState {
    bool playing = false;
    float offsetSeconds = 0.0f;
    float gain = 0.0f;
    float pitch = 0.0f;
    glm::vec3 position{0.0f};  // in OpenAL's right-handed space
  };
  DeviceState QueryVoice(int voice) const;

 private:
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned int id = 0;
  };
  OpenAlBackend(void* device, void* context) : device_(device), context_(context) {}
  unsigned int BufferFor(const AudioClipPtr& clip);
  void SweepBuffers();
  unsigned int SourceOf(int voice) const;

  void* device_;   // ALCdevice*
  void* context_;  // ALCcontext*
  VoicePool pool_;
  std::vector<unsigned int> sources_;       // by voice index
  std::vector<AudioClipPtr> playingClips_;  // by voice index: keeps a started clip's buffer alive
  // What each voice was last told, so a frame sends the device only what changed (each AL call
  // takes the context's lock).
  struct Sent {
    bool valid = false;
    VoiceSettings settings;
  };
  std::vector<Sent> sent_;
  std::unordered_map<std::uint64_t, Buffer> buffers_;
};

}  // namespace ml::audio
