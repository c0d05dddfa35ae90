// The engine sound: the four-channel blend by throttle, the simple style, and the teardown when
// the main camera is far away.
#include <gtest/gtest.h>

#include <set>

#include "art/sounds.h"
#include "driving/car_audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/scene/runtime.h"
#include "platform/camera.h"

namespace ml {
namespace {

// Drives CarAudio with a silent backend by setting the throttle, running a frame, and reading
// pitch and volume from the audio sources it made. SetUp only creates the camera, the car and the
// clips; the sound starts in the first frame of a test, so settings such as the style can still be
// changed before it. The sources exist only while the camera is near, so tests check that the
// sound has started, or count the sources, before they rely on them.
class EngineSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::UseSilentBackend();
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    camera = cam;
    GameObject* car = CreateGameObject("Car");
    sound = car->AddComponent<CarAudio>();
    sound->lowAccelClip = GeneratedClip("engine_low_accel");
    sound->lowDecelClip = GeneratedClip("engine_low_decel");
    sound->highAccelClip = GeneratedClip("engine_high_accel");
    sound->highDecelClip = GeneratedClip("engine_high_decel");
  }
  int SourceCount() const { return static_cast<int>(sound->gameObject().GetComponents<AudioSource>().size()); }
  Runtime rt;
  GameObject* camera = nullptr;
  CarAudio* sound = nullptr;
};

TEST_F(EngineSoundTest, FourChannelBlendByThrottle) {
  struct Case {
    float throttle;
    // From idle up, the low pitch runs from 1 to 6, so throttle 0.5 gives 1 + 0.5 x 5 = 3.5. Below
    // 0 it falls from 1 to 0.5, so -0.5 gives 0.75. The high pitch is a quarter of the low one.
    float lowPitch, highPitch;
    // Each volume is a rev share times a throttle share, and a share x is bent to 1 - (1 - x)^2.
    // At throttle 0.5 the high revs are (0.5 - 0.2) / 0.6 = 0.5, bent to 0.75, and so are the
    // other shares: 0.75 x 0.75 = 0.5625. At 0.2 the low revs have all of it, which leaves 1 -
    // 0.8^2 = 0.36 for on-throttle and 1 - 0.2^2 = 0.96 for off-throttle. Below 0 the size of the
    // throttle counts.
    float lowAccel, lowDecel, highAccel, highDecel;  // volumes
  };
  const Case cases[] = {
      {1.0f, 6.0f, 1.5f, 0, 0, 1, 0},   // only the high-rev on-throttle loop
      {0.0f, 1.0f, 0.25f, 0, 1, 0, 0},  // only the low-rev off-throttle loop
      {0.5f, 3.5f, 0.875f, 0.5625f, 0.5625f, 0.5625f, 0.5625f},
      {0.2f, 2.0f, 0.5f, 0.36f, 0.96f, 0, 0},       // high revs start above 0.2
      {0.8f, 5.0f, 1.25f, 0, 0, 0.96f, 0.36f},      // and take over fully at 0.8
      {-0.5f, 0.75f, 0.1875f, 0.75f, 0.75f, 0, 0},  // reverse or braking: below idle,
      {-1.0f, 0.5f, 0.125f, 1, 0, 0, 0},            // down to half of it
  };
  rt.Frame(0.02);
  ASSERT_TRUE(sound->soundStarted());
  for (const Case& c : cases) {
    sound->accelarationssound = c.throttle;
    rt.Frame(0.02);
    EXPECT_FLOAT_EQ(sound->lowAccel()->pitch, c.lowPitch) << c.throttle;
    EXPECT_FLOAT_EQ(sound->lowDecel()->pitch, c.lowPitch) << c.throttle;
    EXPECT_FLOAT_EQ(sound->highAccel()->pitch, c.highPitch) << c.throttle;
    EXPECT_FLOAT_EQ(sound->highDecel()->pitch, c.highPitch) << c.throttle;
    EXPECT_NEAR(sound->lowAccel()->volume, c.lowAccel, 1e-5) << c.throttle;
    EXPECT_NEAR(sound->lowDecel()->volume, c.lowDecel, 1e-5) << c.throttle;
    EXPECT_NEAR(sound->highAccel()->volume, c.highAccel, 1e-5) << c.throttle;
    EXPECT_NEAR(sound->highDecel()->volume, c.highDecel, 1e-5) << c.throttle;
    EXPECT_FLOAT_EQ(sound->highAccel()->dopplerLevel, 1.0f);
  }
}

// The brake pedal and reverse push the throttle below 0: the engine must sound lower than idle,
// never as a positive pitch near full throttle nor a pitch of 0 or less (a device plays its size).
TEST_F(EngineSoundTest, ReverseAndBrakingNeverSoundAboveIdle) {
  rt.Frame(0.02);
  ASSERT_TRUE(sound->soundStarted());
  // Sweeps the range between the few negative points of the table: at -0.05 the pitch is 0.975,
  // already below the idle pitch of 1.
  for (float a = -1.0f; a < 0.0f; a += 0.05f) {
    sound->accelarationssound = a;
    rt.Frame(0.02);
    EXPECT_GT(sound->lowAccel()->pitch, 0.0f) << a;
    EXPECT_LT(sound->lowAccel()->pitch, sound->lowPitchMin) << a;
  }
}

TEST_F(EngineSoundTest, SourcesAreLoopingAndPlaying) {
  rt.Frame(0.02);
  // Must stop the test on failure, or the loop below would pass with no sources at all.
  ASSERT_EQ(SourceCount(), 4);
  for (AudioSource* s : sound->gameObject().GetComponents<AudioSource>()) {
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->minDistance, 5.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 500.0f);
  }
}

TEST_F(EngineSoundTest, SimpleStyleUsesOneSourceAndItsOwnDoppler) {
  // Set before the first frame, because the style decides how many sources are made when the sound
  // starts.
  sound->engineSoundStyle = EngineAudioOptions::Simple;
  sound->pitchMultiplier = 2.0f;
  sound->useDoppler = false;
  sound->accelarationssound = 1.0f;
  rt.Frame(0.02);
  rt.Frame(0.02);
  ASSERT_EQ(SourceCount(), 1);
  // The top pitch 6, times the multiplier 2, times the quarter used for high revs: 3.
  EXPECT_FLOAT_EQ(sound->highAccel()->pitch, 6.0f * 2.0f * 0.25f);
  EXPECT_FLOAT_EQ(sound->highAccel()->volume, 1.0f);
  EXPECT_FLOAT_EQ(sound->highAccel()->dopplerLevel, 0.0f);
}

TEST_F(EngineSoundTest, FarCameraTearsTheSoundDownAndNearCameraBuildsItAnew) {
  rt.Frame(0.02);
  ASSERT_EQ(SourceCount(), 4);
  camera->transform().SetPosition({0, 0, 501});
  rt.Frame(0.02);
  EXPECT_EQ(SourceCount(), 0);
  EXPECT_FALSE(sound->soundStarted());
  // The distance counts in all three axes: the root of 300^2 + 399^2 is just under the limit of
  // 500.
  camera->transform().SetPosition({0, 300, 399});  // 499.2 away
  rt.Frame(0.02);
  ASSERT_EQ(SourceCount(), 4);
  std::set<float> starts;
  for (AudioSource* s : sound->gameObject().GetComponents<AudioSource>()) {
    EXPECT_GE(s->time(), 0.0f);
    EXPECT_LT(s->time(), s->clip->length());
    starts.insert(s->time());
  }
  // Asks for more than one distinct position, not four, so two loops that happen to start alike do
  // not fail the test.
  EXPECT_GT(starts.size(), 1u) << "each loop starts at its own random position";
}

TEST_F(EngineSoundTest, HiddenAndShownAgainTheVehicleStillSounds) {
  rt.Frame(0.02);
  sound->gameObject().SetActive(false);
  rt.Frame(0.02);
  sound->gameObject().SetActive(true);
  rt.Frame(0.02);
  // Exactly four: showing the vehicle again must neither leave it silent nor add a second set
  // beside the first.
  ASSERT_EQ(SourceCount(), 4);
  for (AudioSource* s : sound->gameObject().GetComponents<AudioSource>()) EXPECT_TRUE(s->isPlaying());
}

TEST_F(EngineSoundTest, LastStartedSoundIsTheInstance) {
  rt.Frame(0.02);
  EXPECT_EQ(CarAudio::instance.get(), sound);
  auto* second = CreateGameObject("Second Car")->AddComponent<CarAudio>();
  rt.Frame(0.02);
  // The newer sound takes over although the first one is still alive.
  EXPECT_EQ(CarAudio::instance.get(), second);
  Destroy(&second->gameObject());
  rt.Frame(0.02);
  // Destroying the newest clears the instance; it does not go back to the first sound, so callers
  // must test it before use.
  EXPECT_FALSE(CarAudio::instance);
}

}  // namespace
}  // namespace ml
