// The ghost file: what is replayed is exactly what was recorded, a minute of driving stays small,
// and every kind of bad file is told apart and refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/ghost_format.h"
#include "gameplay/ghost_checkpoints.h"
#include "gameplay/ghost_split.h"

namespace ml {
namespace {

using ghost::ReadError;

// A drive of `frames` steps: along a winding road over bumps, the body pitching and rolling, the
// front wheels steering, the wheels spinning; a respawn-like jump of 3 m halfway; the rotation
// once turned past a half turn so its quaternion changes sign.
std::vector<ghost::Sample> Drive(int frames) {
  std::vector<ghost::Sample> out;
  glm::vec3 at(110.0f, 4.0f, 70.0f);
  float heading = 0.3f;
  std::array<float, 4> spin{};
  for (int i = 0; i < frames; ++i) {
    const float t = i * 0.02f;
    heading += 0.004f * std::sin(t * 0.7f) + (i == frames / 3 ? 3.5f : 0.0f);
    at += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * (12.0f * 0.02f);
    at.y = 4.0f + 0.4f * std::sin(t * 1.9f) + 0.05f * std::sin(t * 13.0f);
    if (i == frames / 2) at += glm::vec3(0.0f, 3.0f, -3.0f);
    ghost::Pose p;
    p.position = at;
    p.rotation = glm::angleAxis(heading, glm::vec3(0, 1, 0)) *
                 glm::angleAxis(0.05f * std::sin(t * 3.0f), glm::vec3(1, 0, 0)) *
                 glm::angleAxis(0.03f * std::sin(t * 2.3f), glm::vec3(0, 0, 1));
    p.steer = 20.0f * std::sin(t * 0.5f);
    for (int w = 0; w < 4; ++w) spin[w] += (12.0f + 0.3f * w) / (2 * 3.14159f * 0.4f) * 0.02f;
    p.spin = spin;
    out.push_back(ghost::Quantise(p, out.empty() ? nullptr : &out.back()));
  }
  return out;
}

ghost::Recording Recorded(int level, int vehicle, int frames) {
  ghost::Recording r;
  r.level = level;
  r.vehicle = vehicle;
  r.timeLeftMs = 37420;
  r.frames = Drive(frames);
  return r;
}

TEST(GhostFormat, ReplaysExactlyWhatWasRecordedAndAMinuteStaysSmall) {
  const ghost::Recording run = Recorded(3, 2, 3000);  // a minute at 50 steps a second
  const std::vector<std::uint8_t> bytes = ghost::Encode(run);
  EXPECT_LT(bytes.size(), 10u * 1024u) << "a minute of driving";
  ghost::Recording back;
  ASSERT_EQ(ghost::Decode(bytes, 3, 2, 20000, back), ReadError::None);
  EXPECT_EQ(back.level, 3);
  EXPECT_EQ(back.vehicle, 2);
  EXPECT_EQ(back.timeLeftMs, 37420);
  ASSERT_EQ(back.frames.size(), run.frames.size());
  for (std::size_t i = 0; i < run.frames.size(); ++i) ASSERT_EQ(back.frames[i], run.frames[i]) << "frame " << i;
}

TEST(GhostFormat, QuantisingKeepsThePoseWithinItsSteps) {
  ghost::Pose p;
  p.position = {123.456f, -7.891f, 599.999f};
  p.rotation = glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.2f));
  p.steer = -27.3f;
  p.spin = {1.0f, 1234.567f, -3.2f, 0.01f};
  const ghost::Pose q = ghost::Dequantise(ghost::Quantise(p, nullptr));
  EXPECT_LE(glm::length(q.position - p.position), 0.5f / ghost::kPositionScale * 1.8f);
  EXPECT_GT(std::abs(glm::dot(q.rotation, p.rotation)), 0.99999f);
  EXPECT_NEAR(q.steer, p.steer, 0.5f / ghost::kSteerScale);
  for (int w = 0; w < 4; ++w) EXPECT_NEAR(q.spin[w], p.spin[w], 0.5f / ghost::kSpinScale) << w;
  // The same turn written with the other sign follows the frame before it.
  const ghost::Sample before = ghost::Quantise(p, nullptr);
  p.rotation = -p.rotation;
  const ghost::Sample after = ghost::Quantise(p, &before);
  for (int c = 3; c < 7; ++c) EXPECT_EQ(after[c], before[c]);
}

TEST(GhostFormat, BadFilesAreToldApart) {
  const std::vector<std::uint8_t> good = ghost::Encode(Recorded(1, 0, 400));
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b = good;
    b[at] = value;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int level, vehicle, step;
    ReadError want;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 1, 0, 20000, ReadError::TooShort},
      {"another file",
       {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       1,
       0,
       20000,
       ReadError::NotAGhost},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), 1, 0, 20000, ReadError::TooShort},
      {"payload cut", std::vector<std::uint8_t>(good.begin(), good.end() - 7), 1, 0, 20000, ReadError::Truncated},
      {"format 2", changed(4, 2), 1, 0, 20000, ReadError::OtherVersion},
      {"a flipped bit", changed(good.size() / 2, good[good.size() / 2] ^ 0x10), 1, 0, 20000, ReadError::Damaged},
      {"time changed", changed(17, good[17] ^ 1), 1, 0, 20000, ReadError::Damaged},
      {"another level", good, 2, 0, 20000, ReadError::OtherLevel},
      {"another vehicle", good, 1, 3, 20000, ReadError::OtherLevel},
      {"another step", good, 1, 0, 10000, ReadError::OtherStep},
  };
  for (const Case& c : cases) {
    ghost::Recording out;
    out.level = -7;
    EXPECT_EQ(ghost::Decode(c.bytes, c.level, c.vehicle, c.step, out), c.want) << c.what;
    EXPECT_EQ(out.level, -7) << c.what << ": nothing is taken from a refused file";
  }
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  ghost::Recording out;
  EXPECT_EQ(ghost::Decode(longer, 1, 0, 20000, out), ReadError::Damaged) << "junk after the payload";
}

// A payload that passes the checksum but says more frames than it holds (a writer's bug, not a
// disk's) is refused rather than read past its end.
TEST(GhostFormat, FramesThatDoNotReadBackAreRefused) {
  ghost::Recording r = Recorded(1, 0, 100);
  std::vector<std::uint8_t> bytes = ghost::Encode(r);
  bytes[20] = 200;  // frames: 200 of a payload that holds 100
  const std::uint32_t crc = ghost::Crc32(std::span(bytes).subspan(32), ghost::Crc32(std::span(bytes).first(28)));
  for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  ghost::Recording out;
  EXPECT_EQ(ghost::Decode(bytes, 1, 0, 20000, out), ReadError::BadFrames);
}

TEST(GhostFormat, TheChecksumIsTheCommonCrc32) {
  const std::string text = "123456789";
  EXPECT_EQ(ghost::Crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), 0xCBF43926u);
  EXPECT_EQ(ghost::FileName(3, 1), "ghost_level03_vehicle1.mlghost");
}

TEST(GhostSplit, TenthsWithTheirSign) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{1.4f, "+1.4"},    {-0.8f, "\u22120.8"},   {0.04f, "+0.0"}, {-0.04f, "+0.0"},
               {12.25f, "+12.3"}, {-61.0f, "\u221261.0"}, {0.05f, "+0.1"}, {NAN, "+0.0"}};
  for (const auto& c : cases) EXPECT_EQ(SplitText(c.seconds), c.text) << c.seconds;
}

TEST(GhostCheckpoints, GatesAlongTheRoadPassedInOrder) {
  // 500 m east, then 200 m north.
  const std::vector<glm::vec3> route = {{0, 0, 0}, {250, 0, 0}, {500, 0, 0}, {500, 0, 200}};
  const std::vector<Checkpoint> gates = RouteCheckpoints(route, 120.0f);
  ASSERT_EQ(gates.size(), 5u);  // at 120, 240, 360, 480 and 600 m; none in the last 60 m
  EXPECT_NEAR(gates[0].position.x, 120.0f, 1e-3f);
  EXPECT_NEAR(gates[4].position.z, 100.0f, 1e-3f);
  EXPECT_NEAR(gates[4].forward.z, 1.0f, 1e-5f);

  CheckpointTracker tracker(&gates);
  EXPECT_FALSE(tracker.Step({119, 0, 0}));     // not yet over the line
  EXPECT_FALSE(tracker.Step({240.5f, 0, 3}));  // the second gate waits for the first
  EXPECT_EQ(tracker.Step({120.5f, 0, 2}), std::optional<std::size_t>(0));
  EXPECT_FALSE(tracker.Step({245, 0, kGateRadius + 1}));  // over the line but far off the road
  EXPECT_EQ(tracker.Step({245, 0, 5}), std::optional<std::size_t>(1));
  EXPECT_TRUE(RouteCheckpoints({{0, 0, 0}}).empty());
}

}  // namespace
}  // namespace ml
