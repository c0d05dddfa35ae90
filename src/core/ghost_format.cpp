/*
 * Turns a recorded run into the bytes of a ghost file and back. Quantise makes whole numbers of a
 * pose, EncodeFrames codes each channel as its distance from a prediction, and Encode puts the
 * header and checksum in front. Decode checks both before DecodeFrames repeats the same
 * predictions. The payload carries no code parameters: each Channel rebuilds them from the values
 * already passed, so writer and reader must update it in the same order.
 */
#include "core/ghost_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ml::ghost {

namespace {

constexpr std::uint8_t kMagic[4] = {'M', 'L', 'G', 'H'};
// A difference whose Rice quotient reaches this is written whole (a respawn's jump, the first frame).
constexpr std::uint32_t kEscapeQuotient = 16;
constexpr int kMaxRiceBits = 24;
constexpr std::uint32_t kStatsWindow = 32;  // the adaptive statistics halve every 32 frames

// ---- bits, least significant first ----

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // A byte is added only when a bit needs it. Bits of `value` from `count` upwards are ignored,
  // which lets EncodeFrames pass the whole of u to store its low k bits.
  void Put(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (used_ == 0) out_.push_back(0);
      if ((value >> i) & 1u) out_.back() |= static_cast<std::uint8_t>(1u << used_);
      used_ = (used_ + 1) % 8;
    }
  }
  void Ones(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) Put(1, 1);
  }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;  // bits used of the last byte
};

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}
  // False once the bits run out; the value read is then meaningless.
  bool Get(int count, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (bit_ >= in_.size() * 8) return false;
      if ((in_[bit_ / 8] >> (bit_ % 8)) & 1u) value |= std::uint64_t{1} << i;
      ++bit_;
    }
    return true;
  }
  std::size_t bytesUsed() const { return (bit_ + 7) / 8; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t bit_ = 0;
};

// One channel's prediction and code statistics, the same on both sides.
struct Channel {
  std::int64_t last = 0, beforeLast = 0;
  int seen = 0;
  std::uint64_t sum = 2;  // of the coded magnitudes in the window
  std::uint32_t count = 1;

  // After 100 and 110 it expects 120; with one value seen it expects that value again.
  std::int64_t Predict() const { return seen == 0 ? 0 : seen == 1 ? last : 2 * last - beforeLast; }
  // The smallest k for which count * 2^k reaches sum, so 2^k is near the mean magnitude. A sum of
  // 50 over a count of 10 gives 3, since 40 is too small and 80 is enough.
  int RiceBits() const {
    int k = 0;
    while (k < kMaxRiceBits && (std::uint64_t{count} << k) < sum) ++k;
    return k;
  }
  void Update(std::int64_t value, std::uint64_t coded) {
    beforeLast = last;
    last = value;
    seen = std::min(seen + 1, 2);
    // The cap of 2^20 keeps one large jump from holding k high for long.
    sum += std::min<std::uint64_t>(coded, 1u << 20);
    if (++count >= kStatsWindow) {
      // Halving both keeps the mean about the same while older frames lose weight; count drops
      // from 32 to 16.
      sum = (sum + 1) / 2;
      count /= 2;
    }
  }
};

// Maps 0, -1, 1, -2 to 0, 1, 2, 3, so a small difference of either sign gets a short code.
std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t u) { return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1); }

void EncodeFrames(const std::vector<Sample>& frames, std::vector<std::uint8_t>& out) {
  BitWriter bits(out);
  std::array<Channel, kChannels> channels{};
  for (const Sample& s : frames) {
    for (int c = 0; c < kChannels; ++c) {
      Channel& ch = channels[c];
      const std::uint64_t u = ZigZag(static_cast<std::int64_t>(s[c]) - ch.Predict());
      const int k = ch.RiceBits();
      const std::uint64_t quotient = u >> k;
      // A difference of -3 gives u = 5. With k = 1 the quotient 2 is written as 1, 1, 0 and the
      // low bit as 1: four bits in all.
      if (quotient < kEscapeQuotient) {
        bits.Ones(static_cast<std::uint32_t>(quotient));
        bits.Put(0, 1);
        bits.Put(u, k);
      } else {
        // No 0 follows these ones, because the reader stops counting at 16. A first position of 10
        // m is 1280 units, so u = 2560 and the quotient is far past the limit: 16 + 64 bits.
        bits.Ones(kEscapeQuotient);
        bits.Put(u, 64);
      }
      ch.Update(s[c], u);
    }
  }
}

// Fails when the bits run out, a value leaves the 32-bit range or whole bytes are left over. `out`
// is sized before anything is read, so the caller must bound `count` first.
bool DecodeFrames(std::span<const std::uint8_t> payload, std::uint32_t count, std::vector<Sample>& out) {
  BitReader bits(payload);
  std::array<Channel, kChannels> channels{};
  out.assign(count, Sample{});
  for (Sample& s : out) {
    for (int c = 0; c < kChannels; ++c) {
      Channel& ch = channels[c];
      std::uint32_t quotient = 0;
      std::uint64_t bit = 1;
      while (quotient < kEscapeQuotient) {
        if (!bits.Get(1, bit)) return false;
        if (bit == 0) break;
        ++quotient;
      }
      std::uint64_t u = 0;
      if (quotient == kEscapeQuotient) {
        if (!bits.Get(64, u)) return false;
      } else {
        // k has to be read before Update, as in EncodeFrames, or the two sides drift apart.
        const int k = ch.RiceBits();
        std::uint64_t low = 0;
        if (!bits.Get(k, low)) return false;
        u = (std::uint64_t{quotient} << k) | low;
      }
      const std::int64_t value = ch.Predict() + UnZigZag(u);
      if (value < INT32_MIN || value > INT32_MAX) return false;
      s[c] = static_cast<std::int32_t>(value);
      ch.Update(value, u);
    }
  }
  // Whatever follows the last frame is only the padding of its byte.
  return bits.bytesUsed() == payload.size();
}

// ---- little-endian fields ----

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFFu);
  PutU16(out, v >> 16);
}
// No bounds check here: Decode makes sure of kHeaderBytes before it reads a field.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// Clamping comes before scaling so the result fits 32 bits: 1,000,000 m becomes 128,000,000. NaN
// and infinity become 0.
std::int32_t Round(float v, float scale, float limit) {
  const float clamped = std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0f;
  return static_cast<std::int32_t>(std::lround(clamped * scale));
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Inverting at both ends lets a call carry on from an earlier result: Crc32(b, Crc32(a)) is the
  // checksum of a followed by b.
  crc = ~crc;
  for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

Sample Quantise(const Pose& pose, const Sample* previous) {
  Sample s{};
  for (int i = 0; i < 3; ++i) s[i] = Round(pose.position[i], kPositionScale, kMaxMetres);
  glm::quat q = glm::normalize(pose.rotation);
  // A NaN in any component reaches w through the length, so w alone is tested.
  if (!std::isfinite(q.w)) q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (previous) {
    // q and -q are the same rotation. Without the flip a component could jump from 4096 to -4096
    // between two frames and cost a long code. Only the sign of the dot product matters, so the
    // scale of `previous` may stay in.
    const float dot = q.w * (*previous)[3] + q.x * (*previous)[4] + q.y * (*previous)[5] + q.z * (*previous)[6];
    if (dot < 0.0f) q = -q;
  }
  s[3] = Round(q.w, kRotationScale, 1.0f);
  s[4] = Round(q.x, kRotationScale, 1.0f);
  s[5] = Round(q.y, kRotationScale, 1.0f);
  s[6] = Round(q.z, kRotationScale, 1.0f);
  s[7] = Round(pose.steer, kSteerScale, 360.0f);
  // A wheel spinning for a whole level turns a few thousand times: far inside the channel.
  for (int w = 0; w < kWheels; ++w) s[8 + w] = Round(pose.spin[w], kSpinScale, 1.0e6f);
  return s;
}

Pose Dequantise(const Sample& s) {
  Pose p;
  p.position = glm::vec3(s[0], s[1], s[2]) / kPositionScale;
  glm::quat q(static_cast<float>(s[3]), static_cast<float>(s[4]), static_cast<float>(s[5]), static_cast<float>(s[6]));
  // Dividing by the length removes both kRotationScale and the rounding error; four zeros give the
  // identity.
  const float length = glm::length(q);
  p.rotation = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  p.steer = static_cast<float>(s[7]) / kSteerScale;
  for (int w = 0; w < kWheels; ++w) p.spin[w] = static_cast<float>(s[8 + w]) / kSpinScale;
  return p;
}

std::vector<std::uint8_t> Encode(const Recording& r) {
  std::vector<std::uint8_t> payload;
  EncodeFrames(r.frames, payload);
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  PutU16(out, kFormatVersion);
  PutU16(out, static_cast<std::uint32_t>(r.level));
  PutU16(out, static_cast<std::uint32_t>(r.vehicle));
  PutU16(out, kChannels);
  PutU32(out, static_cast<std::uint32_t>(r.stepMicros));
  PutU32(out, static_cast<std::uint32_t>(r.timeLeftMs));
  PutU32(out, static_cast<std::uint32_t>(r.frames.size()));
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  // `out` holds exactly bytes 0..27 here, so the checksum must be taken before its own field is
  // appended.
  const std::uint32_t crc = Crc32(payload, Crc32(out));
  PutU32(out, crc);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

ReadError Decode(std::span<const std::uint8_t> b, int level, int vehicle, int stepMicros, Recording& out) {
  if (b.size() < 4) return ReadError::TooShort;
  // Tested before the full header length, so a short file of another kind is reported as
  // NotAGhost.
  if (!std::equal(kMagic, kMagic + 4, b.begin())) return ReadError::NotAGhost;
  if (b.size() < kHeaderBytes) return ReadError::TooShort;
  if (U16(b, 4) != kFormatVersion || U16(b, 10) != kChannels) return ReadError::OtherVersion;
  const std::uint32_t frames = U32(b, 20), payloadBytes = U32(b, 24);
  // The size is at least kHeaderBytes by now, so the subtraction cannot wrap.
  if (b.size() - kHeaderBytes < payloadBytes) return ReadError::Truncated;
  if (b.size() - kHeaderBytes > payloadBytes) return ReadError::Damaged;
  const auto payload = b.subspan(kHeaderBytes, payloadBytes);
  if (Crc32(payload, Crc32(b.first(28))) != U32(b, 28)) return ReadError::Damaged;
  if (static_cast<int>(U16(b, 6)) != level || static_cast<int>(U16(b, 8)) != vehicle) return ReadError::OtherLevel;
  if (static_cast<int>(U32(b, 12)) != stepMicros) return ReadError::OtherStep;
  Recording r;
  r.level = level;
  r.vehicle = vehicle;
  r.stepMicros = stepMicros;
  r.timeLeftMs = static_cast<std::int32_t>(U32(b, 16));
  // The frame limit is tested first, since DecodeFrames allocates for the count it is given.
  // Filling a local Recording leaves `out` untouched on failure.
  if (frames == 0 || frames > kMaxFrames || !DecodeFrames(payload, frames, r.frames)) return ReadError::BadFrames;
  out = std::move(r);
  return ReadError::None;
}

std::string Describe(ReadError error) {
  switch (error) {
    case ReadError::None: return "it is a ghost";
    case ReadError::TooShort: return "the file is too short to be a ghost";
    case ReadError::NotAGhost: return "it is not a ghost file";
    case ReadError::OtherVersion: return "it is of another format version";
    case ReadError::OtherLevel: return "it is the ghost of another level or vehicle";
    case ReadError::OtherStep: return "it was recorded at another physics step";
    case ReadError::Truncated: return "the file is cut short";
    case ReadError::Damaged: return "the checksum does not match (a damaged file)";
    case ReadError::BadFrames: return "its frames do not read back";
  }
  return "unknown";
}

std::string FileName(int level, int vehicle) {
  // Two ints of 11 characters each make a name of 49 characters, so 64 bytes are enough.
  char name[64];
  std::snprintf(name, sizeof name, "ghost_level%02d_vehicle%d.mlghost", level, vehicle);
  return name;
}

}  // namespace ml::ghost
