// The engine sound of a vehicle: looped engine clips blended by throttle, and torn down while the
// main camera is far away (nobody hears it there, and it saves voices).
#pragma once

#include <array>

#include "platform/audio.h"
#include "platform/scene.h"

namespace ml {

enum class EngineAudioOptions { Simple = 0, FourChannel = 1 };

class CarAudio : public Component {
  ML_COMPONENT(CarAudio)

 public:
  // The engine sound that started last; the drive controller writes the throttle into it.
  static Ref<CarAudio> instance;

  float accelarationssound = 0.0f;  // throttle, -1..1
  EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
  AudioClipPtr lowAccelClip, lowDecelClip, highAccelClip, highDecelClip;
  float pitchMultiplier = 1.0f;       // overall pitch factor (each vehicle's engine note)
  float lowPitchMin = 1.0f;           // pitch at throttle 0
  float lowPitchMax = 6.0f;           // pitch at full throttle, and the pitch's upper bound
  float highPitchMultiplier = 0.25f;  // extra factor for the high-rev sources
  float maxRolloffDistance = 500.0f;  // beyond this from the main camera the sound is torn down
  float dopplerLevel = 1.0f;
  bool useDoppler = true;

  // The sources while the sound runs (empty otherwise).
  AudioSource* lowAccel() const { return m_LowAccel.get(); }
  AudioSource* lowDecel() const { return m_LowDecel.get(); }
  AudioSource* highAccel() const { return m_HighAccel.get(); }
  AudioSource* highDecel() const { return m_HighDecel.get(); }
  bool soundStarted() const { return m_StartedSound; }

  // Sets the volumes and pitches for throttle `accelarationssound` (what every frame does).
  void ApplyBlend();

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  // Hiding the vehicle silences its sources; tearing them down lets the next frame shown build
  // them anew instead of leaving the vehicle mute.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartSound();
  void StopSound();
  AudioSource* SetUpEngineAudioSource(const AudioClipPtr& clip);

  Ref<AudioSource> m_LowAccel, m_LowDecel, m_HighAccel, m_HighDecel;
  bool m_StartedSound = false;
};

}  // namespace ml
