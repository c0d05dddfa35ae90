// Mudlark platform seam: sound.
//
// What it offers:
//  - `AudioClip`: a block of 16-bit PCM samples (interleaved by channel). A clip is made from
//    samples (float or 16-bit), or from a generator that makes them the first time they are read:
//    until then the clip costs only its description, and the silent backend never reads them.
//    A clip that can make its samples again lets go of them once a sound device holds its own
//    copy, and makes the very same ones again if anyone asks.
//  - `PrepareClipsAhead`: runs the generators of a set of clips on a worker thread, so that their
//    first play does not wait for them; only for a real sound device.
//  - `AudioSource`: a component that plays a clip from its object's position. Game code sets the
//    public fields (volume, pitch, loop, distances, Doppler level) directly, like every other
//    component field; the engine picks them up every frame after LateUpdate, together with the
//    object's world position and velocity.
//  - `AudioListener`: a component on the main camera; where the player's ears are.
//
// Backends: OpenAL Soft when a sound device opens, otherwise (headless runs, CI) a silent backend.
// Both keep exactly the same state, because the state lives here and not in the device: `isPlaying`,
// `time` (advancing with real time x |pitch|, so pausing the game does not pause the sound), the
// end of a clip that does not loop, one-shots. Tests read what would be heard.
//
// Units: seconds, metres (distances), volumes 0..1 (values above 1 are played as 1).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace ml {

// Immutable PCM audio. Share it with `std::shared_ptr<const AudioClip>`; sources hold it while they play.
// Samples are 16-bit signed, what every sound device plays; frame i of channel c is
// pcm()[i * channels + c]. Name, channels, frequency and length never change, samples or not.
class AudioClip {
 public:
  using Pcm = std::vector<std::int16_t>;
  // Makes the samples again, exactly as they were; lets a clip give up its copy.
  using Remake = std::function<Pcm()>;

  // From float samples in -1..1 (values beyond are clamped), quantised to 16 bits.
  AudioClip(std::string name, const std::vector<float>& samples, int channels, int frequency);
  // From 16-bit samples. A clip with `remake` may release its samples (see ReleaseSamples).
  AudioClip(std::string name, Pcm samples, int channels, int frequency, Remake remake = {});
  // A clip of `frames` frames whose samples `make` produces (frames x channels of them) the first
  // time they are needed; until then it costs nothing but its description.
  AudioClip(std::string name, int frames, int channels, int frequency, Remake make);
  // Float samples in -1..1 as 16-bit ones, the way the float constructor stores them.
  static Pcm Quantise(std::span<const float> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // sample frames per second
  int samples() const { return frames_; }       // sample frames per channel
  float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
  // The samples; the returned pointer keeps them alive however long it is held. Not made yet, or
  // released, they are made here (on the calling thread, as long as synthesis takes) and kept
  // until the next release.
  std::shared_ptr<const Pcm> pcm() const;
  // Makes the samples now unless they were made before (a released clip stays released), so a
  // later pcm() need not wait; for a thread that prepares sounds ahead of their first play.
  void PrepareSamples() const;
  // Lets go of the CPU copy when the clip can make it again; a sound backend calls it once the
  // device holds the samples. Clips without a remake keep theirs. True when the copy went.
  bool ReleaseSamples() const;
  // The clip holds its samples now (false after a release until pcm() is called again).
  bool holdsSamples() const;
  // Unique for the life of the process; backends key their device buffers by it.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int channels_;
  int frequency_;
  int frames_;
  std::uint64_t id_;
  Remake remake_;
  mutable std::mutex mutex_;  // guards pcm_: a clip is made on one thread and played on another
  mutable std::shared_ptr<const Pcm> pcm_;
  mutable bool made_ = false;  // the samples existed at some point
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Makes the samples of `clips` on a worker thread ahead of their first play, since a generator
// takes as long as its synthesis (tenths of a second for a long one). With the silent backend,
// which never reads a sample, or with no clips, it does nothing and returns false. Otherwise it
// returns true at once. Each clip is made under its own lock: a thread asking for one meanwhile
// waits for that clip only, no clip is made twice, and one made before (even if released since)
// is left alone. Each call has a thread of its own, joined at exit: for start-up, not every frame.
bool PrepareClipsAhead(std::vector<AudioClipPtr> clips);

class AudioSource : public Component {
  ML_COMPONENT(AudioSource)

 public:
  AudioSource() = default;
  // A spawned copy gets the same settings but starts silent (and plays on awake if asked to).
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  AudioClipPtr clip;
  float volume = 1.0f;
  // Playback speed and pitch factor. Negative values are played at their magnitude.
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = true;  // start `clip` when the component is enabled
  bool mute = false;
  float spatialBlend = 0.0f;   // 0 = heard the same everywhere (2D), 1 = placed at the object (3D)
  float minDistance = 1.0f;    // full volume within this distance (3D)
  float maxDistance = 500.0f;  // the fade with distance stops here (3D)
  float dopplerLevel = 1.0f;   // 0 = no Doppler shift, 1 = natural

  // Starts `clip` from the current `time` (0 after Stop or the end of the clip).
  void Play();
  void Stop();   // stops and rewinds `time` to 0 (one-shots keep playing)
  void Pause();  // keeps `time`; Play or UnPause go on from there
  void UnPause();
  bool isPlaying() const { return state_ == State::Playing; }
  // Position in `clip`, seconds. Setting it while playing jumps there.
  float time() const { return time_; }
  void SetTime(float seconds);
  // Plays `oneShot` once from this source's position at volume x volumeScale, alongside the main clip.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
  int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Advances the clocks by `realSeconds` and pushes this source's settings to the sound device.
  // LateUpdate calls it with the frame's real time; exposed for the engine and benchmarks.
  void Sync(float realSeconds);

 private:
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    AudioClipPtr clip;
    float volumeScale;
    float time;
    int voice;
  };
  int EnsureVoice();
  void ReleaseVoices();
  // While the app is paused: holds the voices and answers true (the clocks stand still).
  bool HeldByAppPause();
  // Tells the device about `voice`; with `startClip` it also (re)starts that clip at `offset`.
  void PushSettings(int voice, float gainScale, bool looping, const AudioClipPtr& startClip = nullptr,
                    float offset = 0.0f) const;

  State state_ = State::Stopped;
  float time_ = 0.0f;
  int voice_ = -1;  // the device voice of the main clip, -1 when none
  bool playOnStart_ = false;
  std::vector<OneShot> oneShots_;
  glm::vec3 lastPosition_{0.0f};
  glm::vec3 velocity_{0.0f};
  bool hasLastPosition_ = false;
  bool heldByPause_ = false;
};

// The ears of the player; put one on the main camera. The latest enabled listener is the one heard.
class AudioListener : public Component {
  ML_COMPONENT(AudioListener)

 public:
  ~AudioListener() override;
  // Master volume of everything heard, 0..1.
  static float volume;
  // While true every source holds where it is (its `time` stands still) and is silent; the engine
  // sets it while the app is paused (a full-screen ad covers the game).
  static bool pause;
  // The listener in use, or null.
  static AudioListener* active();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  glm::vec3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
};

}  // namespace ml
