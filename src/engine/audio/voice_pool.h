// Voice handles shared by the backends: an index into the backend's table plus the backend's serial
// number, so a handle made by a backend that has since been replaced is recognised and ignored.
#pragma once

#include <cstdint>
#include <vector>

namespace ml::audio {

class VoicePool {
 public:
  VoicePool();
  // A free slot's handle (the table grows as needed).
  int Acquire();
  void Release(int handle);
  // Index of a live handle of this pool, or -1.
  int IndexOf(int handle) const;
  int liveCount() const { return live_; }
  int capacity() const { return static_cast<int>(used_.size()); }
  // Handle of the live slot at `index`.
  int HandleAt(int index) const { return static_cast<int>(serial_ << kIndexBits) | index; }

 private:
  static constexpr int kIndexBits = 16;
  std::uint32_t serial_;
  std::vector<bool> used_;
  std::vector<int> free_;
  int live_ = 0;
};

}  // namespace ml::audio
