/*
 * Packs a pool's serial above a 16-bit slot index to form a handle, and turns a handle back into
 * an index while its slot is live. Freed slots are reused, latest first, before the table grows.
 */
#include "engine/audio/voice_pool.h"

#include <atomic>

namespace ml::audio {

namespace {
// Serial 0 is never handed out, so a handle is never 0..65535 and cannot be mistaken for an index.
std::atomic<std::uint32_t> g_nextSerial{1};
}  // namespace

// Fifteen bits keep the shifted serial clear of the sign bit, so handles are never negative and -1
// can mean failure.
VoicePool::VoicePool() : serial_(g_nextSerial++ & 0x7fff) {
  if (serial_ == 0) serial_ = g_nextSerial++ & 0x7fff;
}

int VoicePool::Acquire() {
  int index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (used_.size() >= (1u << kIndexBits)) return -1;
    index = static_cast<int>(used_.size());
    used_.push_back(false);
  }
  used_[index] = true;
  ++live_;
  return HandleAt(index);
}

void VoicePool::Release(int handle) {
  int index = IndexOf(handle);
  if (index < 0) return;
  used_[index] = false;
  free_.push_back(index);
  --live_;
}

// With serial 3, handle 196610 splits into 3 (196610 >> 16) and slot 2.
int VoicePool::IndexOf(int handle) const {
  if (handle < 0) return -1;
  if (static_cast<std::uint32_t>(handle >> kIndexBits) != serial_) return -1;
  int index = handle & ((1 << kIndexBits) - 1);
  if (index >= static_cast<int>(used_.size()) || !used_[index]) return -1;
  return index;
}

}  // namespace ml::audio
