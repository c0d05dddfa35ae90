#include "driving/car_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include <glm/geometric.hpp>

#include "platform/camera.h"

namespace ml {

Ref<CarAudio> CarAudio::instance;

namespace {

constexpr std::array<const char*, 2> kStyleNames{"Simple", "FourChannel"};

// Reverse and braking (the pedal pushes the throttle below 0) sound a low note: the pitch falls
// from idle to this share of it at full reverse throttle. Carried on below idle, the blend to the
// full-throttle pitch would pass through 0 and come out negative, which a sound device plays as
// its size: braking screamed near the full-throttle note.
constexpr float kFullReversePitchShare = 0.5f;

float InverseLerp(float a, float b, float v) { return std::clamp((v - a) / (b - a), 0.0f, 1.0f); }
// Eases a fade so the blend stays near full volume longer before it drops.
float Reshape(float f) { return 1.0f - (1.0f - f) * (1.0f - f); }

// Start positions are spread at random so two vehicles never drone in phase.
float RandomStart(float length) {
  static std::minstd_rand rng(0x5eed);
  return std::uniform_real_distribution<float>(0.0f, std::max(0.0f, length))(rng);
}

}  // namespace

void CarAudio::Fields(FieldVisitor& v) {
  v.Field("accelarationssound", accelarationssound);
  v.Field("engineSoundStyle", engineSoundStyle, kStyleNames);
  v.Field("pitchMultiplier", pitchMultiplier);
  v.Field("lowPitchMin", lowPitchMin);
  v.Field("lowPitchMax", lowPitchMax);
  v.Field("highPitchMultiplier", highPitchMultiplier);
  v.Field("maxRolloffDistance", maxRolloffDistance);
  v.Field("dopplerLevel", dopplerLevel);
  v.Field("useDoppler", useDoppler);
}

void CarAudio::Start() { instance = this; }

void CarAudio::OnDisable() {
  if (m_StartedSound) StopSound();
}

void CarAudio::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CarAudio::Update() {
  Camera* cam = Camera::main();
  if (!cam) return;  // no ears anywhere: leave the sound as it is
  glm::vec3 d = cam->transform().position() - transform().position();
  float distanceSq = glm::dot(d, d);
  float limitSq = maxRolloffDistance * maxRolloffDistance;
  if (m_StartedSound && distanceSq > limitSq) {
    StopSound();
  } else if (!m_StartedSound && distanceSq < limitSq) {
    StartSound();
  }
  if (m_StartedSound) ApplyBlend();
}

AudioSource* CarAudio::SetUpEngineAudioSource(const AudioClipPtr& clip) {
  auto* source = gameObject().AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  source->volume = 0.0f;
  source->loop = true;
  source->spatialBlend = 1.0f;  // the engine is heard from where the vehicle is
  source->SetTime(RandomStart(clip ? clip->length() : 0.0f));
  source->Play();
  source->minDistance = 5.0f;
  source->maxDistance = maxRolloffDistance;
  source->dopplerLevel = 0.0f;
  return source;
}

void CarAudio::StartSound() {
  m_HighAccel = SetUpEngineAudioSource(highAccelClip);
  if (engineSoundStyle == EngineAudioOptions::FourChannel) {
    m_LowAccel = SetUpEngineAudioSource(lowAccelClip);
    m_LowDecel = SetUpEngineAudioSource(lowDecelClip);
    m_HighDecel = SetUpEngineAudioSource(highDecelClip);
  }
  m_StartedSound = true;
}

void CarAudio::StopSound() {
  // Every source on the vehicle goes, as the engine sound owns the vehicle's sound.
  for (AudioSource* source : gameObject().GetComponents<AudioSource>()) Destroy(source);
  m_LowAccel = nullptr;
  m_LowDecel = nullptr;
  m_HighAccel = nullptr;
  m_HighDecel = nullptr;
  m_StartedSound = false;
}

void CarAudio::ApplyBlend() {
  const float a = accelarationssound;
  const float pitch = a >= 0.0f ? std::min(lowPitchMax, (1.0f - a) * lowPitchMin + a * lowPitchMax)
                                : lowPitchMin * (1.0f + std::max(a, -1.0f) * (1.0f - kFullReversePitchShare));
  const float doppler = useDoppler ? dopplerLevel : 0.0f;
  if (engineSoundStyle == EngineAudioOptions::Simple) {
    if (AudioSource* s = m_HighAccel.get()) {
      s->pitch = pitch * pitchMultiplier * highPitchMultiplier;
      s->dopplerLevel = doppler;
      s->volume = 1.0f;
    }
    return;
  }
  const float on = Reshape(std::fabs(a));
  const float off = Reshape(1.0f - std::fabs(a));
  const float highFade = InverseLerp(0.2f, 0.8f, a);
  const float high = Reshape(highFade);
  const float low = Reshape(1.0f - highFade);
  struct Channel {
    AudioSource* source;
    float pitch;
    float volume;
  };
  const std::array<Channel, 4> channels{{
      {m_LowAccel.get(), pitch * pitchMultiplier, low * on},
      {m_LowDecel.get(), pitch * pitchMultiplier, low * off},
      {m_HighAccel.get(), pitch * highPitchMultiplier * pitchMultiplier, high * on},
      {m_HighDecel.get(), pitch * highPitchMultiplier * pitchMultiplier, high * off},
  }};
  for (const Channel& c : channels) {
    if (!c.source) continue;
    c.source->pitch = c.pitch;
    c.source->volume = c.volume;
    c.source->dopplerLevel = doppler;
  }
}

}  // namespace ml
