#include "engine/physics/pose_watch.h"

#include <cstring>

#include "platform/scene.h"

namespace ml {

namespace {

// Bit for bit: cheaper than comparing floats, and a zero that changes sign only costs one more
// placement.
template <class T>
bool SameBits(const T& a, const T& b) {
  // Two loads a side rather than a call to memcmp: every fixed collider is looked at every step.
  static_assert(sizeof(T) > 8 && sizeof(T) <= 16);
  std::uint64_t a0 = 0, b0 = 0, a1 = 0, b1 = 0;
  std::memcpy(&a0, &a, 8);
  std::memcpy(&b0, &b, 8);
  std::memcpy(&a1, reinterpret_cast<const char*>(&a) + 8, sizeof(T) - 8);
  std::memcpy(&b1, reinterpret_cast<const char*>(&b) + 8, sizeof(T) - 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

}  // namespace

std::uint32_t PoseWatch::Watch(const Transform& t) {
  if (auto it = index_.find(&t); it != index_.end()) return it->second;
  Entry e;
  e.transform = &t;
  e.parent = t.parent();
  e.parentEntry = e.parent ? Watch(*e.parent) : kNone;  // parents first: this may grow entries_
  e.parentVersion = e.parentEntry == kNone ? 0 : entries_[e.parentEntry].version;
  e.position = t.localPosition;
  e.rotation = t.localRotation;
  e.scale = t.localScale;
  e.version = 1;
  e.pass = pass_;
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(e);
  index_.emplace(&t, index);
  return index;
}

std::uint64_t PoseWatch::Version(std::uint32_t entry) {
  // Entries are reached from a live collider's own transform and then only through each
  // transform's current parent, so every transform read here is still there.
  if (entries_[entry].pass == pass_) return entries_[entry].version;
  entries_[entry].pass = pass_;
  const Transform& t = *entries_[entry].transform;
  bool moved = false;
  if (t.parent() != entries_[entry].parent) {
    const std::uint32_t parentEntry = t.parent() ? Watch(*t.parent()) : kNone;  // may grow entries_
    entries_[entry].parent = t.parent();
    entries_[entry].parentEntry = parentEntry;
    moved = true;
  }
  if (const std::uint32_t up = entries_[entry].parentEntry; up != kNone) {
    const std::uint64_t v = Version(up);
    if (v != entries_[entry].parentVersion) {
      entries_[entry].parentVersion = v;
      moved = true;
    }
  }
  Entry& e = entries_[entry];
  if (!SameBits(e.position, t.localPosition) || !SameBits(e.rotation, t.localRotation) ||
      !SameBits(e.scale, t.localScale)) {
    e.position = t.localPosition;
    e.rotation = t.localRotation;
    e.scale = t.localScale;
    moved = true;
  }
  if (moved) ++e.version;
  return e.version;
}

void PoseWatch::Forget() {
  entries_.clear();
  index_.clear();
  ++epoch_;
}

}  // namespace ml
