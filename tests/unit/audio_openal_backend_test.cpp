// The OpenAL backend on OpenAL Soft's null device: what a source is told arrives in the device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "art/sounds.h"
#include "engine/audio/openal_backend.h"
#include "platform/audio.h"

namespace ml::audio {
namespace {

std::unique_ptr<OpenAlBackend> OpenNullDevice() {
  setenv("ALSOFT_DRIVERS", "null", 1);  // no sound card needed
  auto backend = OpenAlBackend::Open();
  unsetenv("ALSOFT_DRIVERS");
  return backend;
}

TEST(OpenAlBackend, StartsAtTheOffsetAndMirrorsSettings) {
  auto al = OpenNullDevice();
  if (!al) GTEST_SKIP() << "OpenAL Soft's null device is not available";
  AudioClipPtr clip = GeneratedClip("engine_low_accel");
  int voice = al->CreateVoice();
  ASSERT_GE(voice, 0);
  VoiceSettings s;
  s.gain = 0.4f;
  s.pitch = -4.0f;  // reverse throttle's pitch: played at its magnitude
  s.loop = true;
  s.spatial = true;
  s.position = {1.0f, 2.0f, 3.0f};
  al->Start(voice, clip, 0.5f, s);
  OpenAlBackend::DeviceState d = al->QueryVoice(voice);
  EXPECT_TRUE(d.playing);
  EXPECT_NEAR(d.offsetSeconds, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(d.gain, 0.4f);
  EXPECT_FLOAT_EQ(d.pitch, 4.0f);
  // Forward (+z) in the game is -z for OpenAL, so left and right stay put.
  EXPECT_EQ(d.position, glm::vec3(1.0f, 2.0f, -3.0f));
  al->Stop(voice);
  EXPECT_FALSE(al->QueryVoice(voice).playing);
  al->DestroyVoice(voice);
  EXPECT_EQ(al->voiceCount(), 0);
  // A handle of a destroyed voice is ignored, not reused by accident.
  al->Update(voice, s);
  EXPECT_FALSE(al->QueryVoice(voice).playing);
}

// The device keeps its own copy of a clip, so a generated clip lets go of the CPU one; a device
// opened later still gets every sample. A clip that could not make its samples again keeps them.
TEST(OpenAlBackend, UploadedGeneratedClipsLetGoOfTheirSamplesAndALaterDeviceStillGetsThem) {
  AudioClipPtr generated = GeneratedClip("splash");  // 1.4 s
  ASSERT_NE(generated, nullptr);
  AudioClipPtr made = std::make_shared<const AudioClip>("made", std::vector<float>(44100, 0.2f), 1, 44100);
  for (int device = 0; device < 2; ++device) {
    auto al = OpenNullDevice();
    if (!al) GTEST_SKIP() << "OpenAL Soft's null device is not available";
    int voice = al->CreateVoice();
    ASSERT_GE(voice, 0);
    al->Start(voice, generated, 1.0f, VoiceSettings{});
    OpenAlBackend::DeviceState d = al->QueryVoice(voice);
    EXPECT_TRUE(d.playing) << "device " << device;
    EXPECT_NEAR(d.offsetSeconds, 1.0f, 0.05f) << "device " << device << ": the whole clip arrived";
    EXPECT_FALSE(generated->holdsSamples()) << "device " << device;
    al->Start(voice, made, 0.5f, VoiceSettings{});
    EXPECT_NEAR(al->QueryVoice(voice).offsetSeconds, 0.5f, 0.05f);
    EXPECT_TRUE(made->holdsSamples());
    al->DestroyVoice(voice);
  }
}

}  // namespace
}  // namespace ml::audio
