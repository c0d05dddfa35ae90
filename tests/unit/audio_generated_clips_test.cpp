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
    for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f) << name << " is audible";
    EXPECT_LE(peak, 1.0f) << name << " does not clip";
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
    std::span<const float> s = clip->data();
    float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, TypicalLargeStep(s)) << name << ": the wrap-around is an ordinary step";
  }
}

TEST(GeneratedClips, EffectsFadeOutToSilence) {
  for (std::string name : {"click", "splash", "glass_break", "crash_thud"}) {
    AudioClipPtr clip = GeneratedClip(name);
    ASSERT_NE(clip, nullptr);
    std::span<const float> tail = clip->data().last(clip->frequency() / 100);  // last 10 ms
    float loudest = 0.0f;
    for (float v : tail) loudest = std::max(loudest, std::fabs(v));
    EXPECT_LT(loudest, 0.05f) << name;
  }
}

}  // namespace
}  // namespace ml
