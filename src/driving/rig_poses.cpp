#include "driving/rig_poses.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/matrix.hpp>

namespace ml {

namespace {

constexpr std::size_t kFirstSize = 64;  // slots; a six-wheeler's rig asks about some forty parts

std::size_t Hash(const Transform* t, std::size_t size) {
  // Fibonacci hashing of the address (objects are at least 16 bytes apart).
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t) >> 4);
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
}

}  // namespace

RigPoses::Slot* RigPoses::Find(const Transform& t) {
  if (slots_.empty()) return nullptr;
  for (std::size_t i = Hash(&t, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].key == &t) return &slots_[i];
    if (!slots_[i].key) return nullptr;
  }
}

RigPoses::Slot& RigPoses::SlotOf(const Transform& t) {
  if (Slot* s = Find(t)) return *s;
  // Half full at most, so every search ends soon at an empty slot.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  std::size_t i = Hash(&t, slots_.size());
  while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
  ++used_;
  slots_[i].key = &t;
  slots_[i].stamp = 0;
  return slots_[i];
}

void RigPoses::Grow() {
  // The table only ever holds the rig's parts and their parents; a part replaced by another
  // leaves its entry behind, and this is where such entries go.
  std::size_t live = 0;
  for (const Slot& s : slots_) live += s.key && s.stamp == stamp_ ? 1 : 0;
  std::size_t size = kFirstSize;
  while (size < 3 * (live + 1)) size *= 2;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  used_ = 0;
  for (const Slot& s : old) {
    if (!s.key || s.stamp != stamp_) continue;
    std::size_t i = Hash(s.key, slots_.size());
    while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
    ++used_;
  }
}

const RigPoses::Frame& RigPoses::FrameOf(const Transform* t) {
  if (!t) return world_;
  if (Slot* s = Find(*t); s && s->stamp == stamp_) return s->frame;
  const Frame parent = FrameOf(t->parent());  // a copy: making a slot below may move the table
  Frame f;
  glm::mat3 axes = glm::mat3_cast(t->localRotation);
  for (int i = 0; i < 3; ++i) axes[i] *= t->localScale[i];
  f.basis = parent.basis * axes;
  f.origin = parent.origin + parent.basis * t->localPosition;
  f.rotation = parent.rotation * t->localRotation;
  Slot& slot = SlotOf(*t);
  slot.frame = f;
  slot.stamp = stamp_;
  return slot.frame;
}

glm::vec3 RigPoses::Position(const Transform& t) {
  const Frame& parent = FrameOf(t.parent());
  return parent.origin + parent.basis * t.localPosition;
}

glm::quat RigPoses::Rotation(const Transform& t) { return FrameOf(t.parent()).rotation * t.localRotation; }

glm::vec3 RigPoses::InverseTransformPoint(const Transform& t, const glm::vec3& world) {
  const Frame& f = FrameOf(&t);
  return glm::inverse(f.basis) * (world - f.origin);
}

bool RigPoses::LookRotation(glm::vec3 dir, const glm::vec3& up, glm::quat& rotation) {
  // As Transform::LookAt: no turn onto a point it stands on, another up when looking along it.
  if (glm::dot(dir, dir) < 1e-12f) return false;
  dir = glm::normalize(dir);
  glm::vec3 worldUp = up;
  if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f) worldUp = glm::vec3(0, 0, 1);
  rotation = glm::quatLookAtLH(dir, worldUp);
  return true;
}

void RigPoses::SetWorldRotation(Transform& part, const glm::quat& parentRotation, const glm::quat& world) {
  part.localRotation = glm::normalize(glm::inverse(parentRotation) * world);
  Changed(part);
}

void RigPoses::LookAt(Transform& part, const glm::vec3& target, const glm::vec3& up) {
  const Frame parent = FrameOf(part.parent());
  glm::quat world;
  if (LookRotation(target - (parent.origin + parent.basis * part.localPosition), up, world))
    SetWorldRotation(part, parent.rotation, world);
}

void RigPoses::LookAtEachOther(Transform& a, Transform& b, const glm::vec3& up) {
  for (const Transform* t = b.parent(); t; t = t->parent())
    if (t == &a) {  // turning `a` moves `b`: one after the other
      LookAt(a, Position(b), up);
      LookAt(b, Position(a), up);
      return;
    }
  const Frame parentA = FrameOf(a.parent());
  const glm::vec3 atA = parentA.origin + parentA.basis * a.localPosition;
  const Frame parentB = FrameOf(b.parent());
  const glm::vec3 atB = parentB.origin + parentB.basis * b.localPosition;
  glm::quat world;
  if (!LookRotation(atB - atA, up, world)) return;
  SetWorldRotation(a, parentA.rotation, world);
  // Forward and right reversed, up kept: the first rotation times half a turn about its y axis.
  SetWorldRotation(b, parentB.rotation, glm::quat(-world.y, -world.z, world.w, world.x));
}

void RigPoses::SpinZ(Transform& part, float degrees) {
  part.localRotation =
      glm::normalize(part.localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
  Changed(part);
}

void RigPoses::Changed(const Transform& t) {
  Slot* s = Find(t);
  // A part's pose is only kept while its parent's is, so below a forgotten one nothing is kept.
  if (!s || s->stamp != stamp_) return;
  s->stamp = 0;
  for (int i = 0; i < t.childCount(); ++i) Changed(*t.GetChild(i));
}

}  // namespace ml
