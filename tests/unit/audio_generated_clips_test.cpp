// The sounds made from code: present, in range, and the loops really loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    float peak = 0.0f;
    for (float v : Samples(*clip)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f) << name << " is audible";
    EXPECT_LT(peak, 0.999f) << name << " does not clip (clipped samples sit on the 16-bit rail)";
  }
  EXPECT_EQ(GeneratedClip("no_such_sound"), nullptr);
}

TEST(GeneratedClips, PreparedInTheBackgroundWhileAskedForOnTheMainThread) {
  audio::PrepareGeneratedClips();
  auto names = GeneratedClipNames();
  std::vector<AudioClipPtr> got;
  for (auto it = names.rbegin(); it != names.rend(); ++it) got.push_back(GeneratedClip(*it));
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_NE(got[i], nullptr);
    EXPECT_EQ(got[i], GeneratedClip(names[names.size() - 1 - i])) << "one clip per name, whoever made it";
  }
}

TEST(GeneratedClips, LoopsJoinWithoutAClick) {
  for (std::string name : {"engine_low_accel", "engine_low_decel", "engine_high_accel",
                           "engine_high_decel", "music"}) {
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
