// AudioSource keeps its playback state itself; the silent backend shows what the device was told.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/scene/runtime.h"
#include "platform/audio.h"

namespace ml {
namespace {

// A clip of `seconds` length at 1000 frames a second (easy arithmetic on positions).
AudioClipPtr TestClip(float seconds) {
  return std::make_shared<const AudioClip>("test", std::vector<float>(static_cast<int>(seconds * 1000), 0.1f), 1, 1000);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { audio::UseSilentBackend(); }
  audio::SilentBackend& device() { return static_cast<audio::SilentBackend&>(audio::CurrentBackend()); }
  AudioSource* MakeSource(AudioClipPtr clip, bool loop) {
    GameObject* go = CreateGameObject("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
  void Frames(int n, double seconds = 0.02) {
    for (int i = 0; i < n; ++i) rt.Frame(seconds);
  }
  Runtime rt;
};

TEST_F(AudioSourceTest, TimeFollowsRealTimeAndPitchAndEndsOrWraps) {
  struct Case {
    bool loop;
    float pitch;
    int frames;
    bool playing;
    float time;
  };
  const Case cases[] = {
      {false, 1.0f, 25, true, 0.5f},   // half-way through a 1 s clip
      {false, 2.0f, 25, false, 0.0f},  // pitch 2 reaches the end at 0.5 s and rewinds
      {true, 2.0f, 30, true, 0.2f},    // a loop wraps: 1.2 s of clip -> 0.2
      {true, -1.0f, 10, true, 0.2f},   // negative pitch plays at its magnitude
  };
  for (const Case& c : cases) {
    AudioSource* s = MakeSource(TestClip(1.0f), c.loop);
    s->pitch = c.pitch;
    s->Play();
    Frames(c.frames);
    EXPECT_EQ(s->isPlaying(), c.playing) << "loop " << c.loop << " pitch " << c.pitch;
    EXPECT_NEAR(s->time(), c.time, 1e-3) << "loop " << c.loop << " pitch " << c.pitch;
  }
}

TEST_F(AudioSourceTest, PausedGameStillHearsItsSoundButPauseHoldsTheClip) {
  AudioSource* s = MakeSource(TestClip(10.0f), true);
  s->Play();
  rt.SetTimeScale(0.0001f);  // the pause menu's time scale
  Frames(10);
  EXPECT_NEAR(s->time(), 0.2f, 1e-3);
  s->Pause();
  Frames(10);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-3);
  s->Play();  // goes on from the paused position
  Frames(5);
  EXPECT_NEAR(s->time(), 0.3f, 1e-3);
  s->Stop();
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, StartPositionAndSettingsReachTheDevice) {
  int before = device().voiceCount();
  AudioSource* s = MakeSource(TestClip(4.0f), true);
  s->transform().SetPosition({3, 0, 4});
  s->spatialBlend = 1.0f;
  s->SetTime(2.5f);
  s->Play();
  ASSERT_EQ(device().voiceCount(), before + 1);
  s->volume = 1.7f;  // louder than full is played as full
  s->pitch = 1.5f;
  Frames(1);
  const audio::SilentBackend::VoiceRecord* rec = device().RecordPlaying(s->clip);
  ASSERT_NE(rec, nullptr);
  EXPECT_FLOAT_EQ(rec->startOffset, 2.5f);
  EXPECT_FLOAT_EQ(rec->settings.gain, 1.0f);
  EXPECT_FLOAT_EQ(rec->settings.pitch, 1.5f);
  EXPECT_TRUE(rec->settings.spatial);
  EXPECT_EQ(rec->settings.position, glm::vec3(3, 0, 4));
  s->mute = true;
  Frames(1);
  EXPECT_FLOAT_EQ(rec->settings.gain, 0.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFreeTheirVoices) {
  AudioSource* s = MakeSource(nullptr, false);
  int before = device().voiceCount();
  s->PlayOneShot(TestClip(0.1f));
  s->PlayOneShot(TestClip(0.3f), 0.5f);
  EXPECT_EQ(s->oneShotsPlaying(), 2);
  EXPECT_EQ(device().voiceCount(), before + 2);
  Frames(8);  // 0.16 s: the short one is over
  EXPECT_EQ(s->oneShotsPlaying(), 1);
  Frames(10);
  EXPECT_EQ(s->oneShotsPlaying(), 0);
  EXPECT_EQ(device().voiceCount(), before);
}

TEST_F(AudioSourceTest, DestroyingOrHidingTheObjectReleasesItsVoices) {
  int before = device().voiceCount();
  AudioSource* a = MakeSource(TestClip(1.0f), true);
  a->Play();
  a->PlayOneShot(TestClip(1.0f));
  AudioSource* b = MakeSource(TestClip(1.0f), true);
  b->Play();
  EXPECT_EQ(device().voiceCount(), before + 3);
  Destroy(&a->gameObject());
  b->gameObject().SetActive(false);
  Frames(1);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_EQ(device().voiceCount(), before);
}

TEST_F(AudioSourceTest, PlayOnAwakeWaitsForAClipGivenAfterAddComponent) {
  GameObject* go = CreateGameObject("Music");
  auto* s = go->AddComponent<AudioSource>();  // enabled at once, still without a clip
  s->clip = TestClip(2.0f);
  s->loop = true;
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioDevicePitch, NegativeAndTinyPitchesArePlayable) {
  EXPECT_FLOAT_EQ(audio::DevicePitch(-4.0f), 4.0f);
  EXPECT_FLOAT_EQ(audio::DevicePitch(0.0f), 0.01f);
  EXPECT_FLOAT_EQ(audio::DevicePitch(1000.0f), 255.0f);
}

}  // namespace
}  // namespace ml
