// The ghost of a best run: the player's vehicle pose at every fixed step of a completed level,
// and the small file that keeps it (one per level and vehicle, in the data folder).
//
// A pose is quantised into twelve whole-number channels: the position in 1/128 m, the rotation
// as a quaternion in 1/4096 (kept in the hemisphere of the previous frame, so it changes
// smoothly), the front wheels' steer in 1/16 degree and each wheel's spin, counted up without
// wrapping, in 1/256 of a turn. What is replayed is exactly the quantised pose.
//
// The file, little-endian:
//   offset size
//    0      4   "MLGH"
//    4      2   format version (kFormatVersion)
//    6      2   level, 1-based
//    8      2   vehicle index
//   10      2   channels per frame (kChannels)
//   12      4   fixed step in microseconds (20000)
//   16      4   level time left at the finish, milliseconds (signed)
//   20      4   frames
//   24      4   payload bytes
//   28      4   CRC-32 (the common one of zip and PNG) of bytes 0..27 and the payload
//   32      ..  payload: the frames, each channel predicted from its last two values (a straight
//               line through them) and the difference written as an adaptive Rice code, so a
//               steady drive costs about two bits a channel: a minute at 50 steps a second is
//               well under 10 KB.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ml::ghost {

inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr int kChannels = 12;
inline constexpr int kWheels = 4;  // front left, front right, rear left, rear right
inline constexpr std::size_t kHeaderBytes = 32;
// A level lasts at most 599 s of game time, 29950 steps; anything longer is not a level's run.
inline constexpr std::uint32_t kMaxFrames = 40000;

inline constexpr float kPositionScale = 128.0f;  // units per metre
inline constexpr float kRotationScale = 4096.0f;
inline constexpr float kSteerScale = 8.0f;  // units per degree
inline constexpr float kSpinScale = 64.0f;  // units per turn

// One frame as stored.
using Sample = std::array<std::int32_t, kChannels>;

// One frame as drawn.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float steer = 0.0f;                 // degrees, + right (the front wheels)
  std::array<float, kWheels> spin{};  // turns, + rolling forward, counted up without wrapping
};

// The quantised pose; `previous` (the frame before, if any) keeps the rotation's sign steady.
// Positions beyond kMaxMetres are held there.
inline constexpr float kMaxMetres = 1.0e6f;
Sample Quantise(const Pose& pose, const Sample* previous);
Pose Dequantise(const Sample& sample);

struct Recording {
  int level = 0;       // 1-based
  int vehicle = 0;     // index of the garage line-up
  int timeLeftMs = 0;  // level time left when the finish was reached
  int stepMicros = 20000;
  std::vector<Sample> frames;

  float timeLeft() const { return static_cast<float>(timeLeftMs) / 1000.0f; }
};

// The whole file.
std::vector<std::uint8_t> Encode(const Recording& recording);

enum class ReadError { None, TooShort, NotAGhost, OtherVersion, OtherLevel, OtherStep, Truncated, Damaged, BadFrames };
// Reads a file that must be the ghost of `level` and `vehicle`; `out` is only filled on success.
ReadError Decode(std::span<const std::uint8_t> bytes, int level, int vehicle, int stepMicros, Recording& out);
// "the checksum does not match (a damaged file)", ...
std::string Describe(ReadError error);

// "ghost_level01_vehicle0.mlghost"
std::string FileName(int level, int vehicle);

// CRC-32 (polynomial 0xEDB88320), as zip and PNG compute it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace ml::ghost
