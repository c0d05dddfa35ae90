// The sounds made from code: present, in range, and the loops really loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "art/sounds.h"
#include "engine/audio/audio_backend.h"
#include "platform/audio.h"

namespace ml {
namespace {

// The clip's samples as floats in -1..1.
std::vector<float> Samples(const AudioClip& clip) {
  std::shared_ptr<const AudioClip::Pcm> pcm = clip.pcm();
  std::vector<float> out(pcm->size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>((*pcm)[i]) / 32767.0f;
  return out;
}

// The jump between neighbouring samples that 99 % of the clip's steps stay below.
float TypicalLargeStep(std::span<const float> s) {
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  return steps[steps.size() * 99 / 100];
}

TEST(GeneratedClips, EveryNamedClipIsMadeOnceAndStaysInRange) {
  for (const char* name : GeneratedClipNames()) {
    AudioClipPtr clip = GeneratedClip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip, GeneratedClip(name)) << name << " is made once and shared";
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0.02f) << name;
    EXPECT_EQ(clip->pcm()->size(), static_cast<std::size_t>(clip->samples() * clip->channels()))
        << name << ": as long as it says before it is made";
    float peak = 0.0f;
    for (float v : Samples(*clip)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f) << name << " is audible";
    EXPECT_LT(peak, 0.999f) << name << " does not clip (clipped samples sit on the 16-bit rail)";
  }
  EXPECT_EQ(GeneratedClip("no_such_sound"), nullptr);
}

TEST(GeneratedClips, NothingIsSynthesisedForTheSilentBackend) {
  audio::UseSilentBackend();
  for (const char* name : GeneratedClipNames()) GeneratedClip(name)->ReleaseSamples();
  PrepareGeneratedClips();
  for (const char* name : GeneratedClipNames()) {
    AudioClipPtr clip = GeneratedClip(name);
    EXPECT_FALSE(clip->holdsSamples()) << name << ": handed out, not made";
    EXPECT_GT(clip->samples(), 0) << name << ": its length is known all the same";
  }
}

TEST(GeneratedClips, LoopsJoinWithoutAClick) {
  for (std::string name : {"engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel", "music"}) {
    AudioClipPtr clip = GeneratedClip(name);
    ASSERT_NE(clip, nullptr);
    std::vector<float> s = Samples(*clip);
    float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, TypicalLargeStep(s)) << name << ": the wrap-around is an ordinary step";
  }
}

TEST(GeneratedClips, EffectsFadeOutToSilence) {
  for (std::string name : {"click", "splash", "glass_break", "crash_thud"}) {
    AudioClipPtr clip = GeneratedClip(name);
    ASSERT_NE(clip, nullptr);
    std::vector<float> all = Samples(*clip);
    std::span<const float> tail = std::span<const float>(all).last(clip->frequency() / 100);  // last 10 ms
    float loudest = 0.0f;
    for (float v : tail) loudest = std::max(loudest, std::fabs(v));
    EXPECT_LT(loudest, 0.05f) << name;
  }
}

// A generated clip gives up its samples once a device has them, and makes the same ones again
// when asked; what describes the clip does not change meanwhile.
TEST(GeneratedClips, ReleasedSamplesComeBackExactlyTheSame) {
  AudioClipPtr clip = GeneratedClip("click");
  ASSERT_NE(clip, nullptr);
  AudioClip::Pcm before = *clip->pcm();
  const int frames = clip->samples();
  const float length = clip->length();
  EXPECT_TRUE(clip->ReleaseSamples());
  EXPECT_FALSE(clip->holdsSamples());
  EXPECT_EQ(clip->samples(), frames);
  EXPECT_FLOAT_EQ(clip->length(), length);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(*clip->pcm(), before);
  EXPECT_TRUE(clip->holdsSamples());
}

TEST(AudioClipSamples, StoredAs16BitAndKeptWhenTheyCannotBeMadeAgain) {
  AudioClip clip("made", std::vector<float>{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f, 0.25f}, 2, 8000);
  EXPECT_EQ(clip.samples(), 4);
  EXPECT_EQ(*clip.pcm(), (AudioClip::Pcm{0, 16384, -16384, 32767, -32767, 32767, -32767, 8192}))
      << "quantised, beyond -1..1 clamped";
  EXPECT_FALSE(clip.ReleaseSamples()) << "nothing could bring them back";
  EXPECT_TRUE(clip.holdsSamples());
  EXPECT_EQ(clip.pcm()->size(), 8u);
}

// A thread preparing sounds and the main thread playing one: made once, and a clip already played
// and released is not made again behind the player's back.
TEST(AudioClipSamples, PreparedAheadOnAnotherThreadIsMadeOnce) {
  std::atomic<int> makes{0};
  auto make = [&] {
    ++makes;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return AudioClip::Pcm(1000, 7);
  };
  AudioClip clip("slow", 1000, 1, 1000, make);
  EXPECT_FALSE(clip.holdsSamples());
  EXPECT_FLOAT_EQ(clip.length(), 1.0f);
  std::thread preparer([&] { clip.PrepareSamples(); });
  std::shared_ptr<const AudioClip::Pcm> got = clip.pcm();
  preparer.join();
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(got->size(), 1000u);
  EXPECT_EQ(clip.pcm(), got) << "one copy, whoever made it";

  AudioClip played("played", 10, 1, 1000, [&] {
    ++makes;
    return AudioClip::Pcm(10, 1);
  });
  played.pcm();
  played.ReleaseSamples();
  played.PrepareSamples();
  EXPECT_FALSE(played.holdsSamples());
  EXPECT_EQ(makes, 2);
}

// Clips made ahead at start-up: nothing is made for the silent backend, which never reads a
// sample; with a sound device each clip is made once, by a worker and not by the thread that asked.
TEST(AudioClipSamples, PreparedAheadOnlyForASoundDevice) {
  std::atomic<int> makes{0};
  std::promise<std::thread::id> madeOn;
  auto clip = std::make_shared<const AudioClip>("ahead", 100, 1, 1000, [&] {
    if (makes++ == 0) madeOn.set_value(std::this_thread::get_id());
    return AudioClip::Pcm(100, 3);
  });
  audio::UseSilentBackend();
  EXPECT_FALSE(PrepareClipsAhead({clip}));
  EXPECT_EQ(makes, 0);
  EXPECT_FALSE(clip->holdsSamples());

  setenv("ALSOFT_DRIVERS", "null", 1);  // no sound card needed
  const bool device = audio::UseOpenAlBackendIfPossible();
  unsetenv("ALSOFT_DRIVERS");
  if (!device) GTEST_SKIP() << "OpenAL Soft's null device is not available";
  EXPECT_FALSE(PrepareClipsAhead({})) << "no clips, no worker";
  EXPECT_TRUE(PrepareClipsAhead({clip, nullptr}));
  std::future<std::thread::id> made = madeOn.get_future();
  ASSERT_EQ(made.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the worker made it";
  EXPECT_NE(made.get(), std::this_thread::get_id());
  EXPECT_TRUE(clip->holdsSamples());
  EXPECT_EQ(clip->pcm()->size(), 100u);
  EXPECT_EQ(makes, 1) << "read after the worker made it: not made again";
  audio::UseSilentBackend();
}

TEST(AudioClipSamples, AHeldCopyOutlivesARelease) {
  int remakes = 0;
  AudioClip clip("counted", AudioClip::Pcm{1, 2, 3}, 1, 1000, [&] {
    ++remakes;
    return AudioClip::Pcm{1, 2, 3};
  });
  std::shared_ptr<const AudioClip::Pcm> held = clip.pcm();
  EXPECT_TRUE(clip.ReleaseSamples());
  EXPECT_EQ(*held, (AudioClip::Pcm{1, 2, 3})) << "a reader in the middle of its work keeps its samples";
  EXPECT_EQ(remakes, 0);
  clip.pcm();
  clip.pcm();
  EXPECT_EQ(remakes, 1) << "made again once, then kept";
}

}  // namespace
}  // namespace ml
