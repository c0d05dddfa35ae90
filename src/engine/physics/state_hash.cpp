// The physics state hash: one number for everything the next step starts from, so two runs of the
// same script can be compared by a line of text (`print hash`) instead of a dump of every body.
//
// It covers, in slot order (which follows the order things were registered in, and so the
// scene), every body's pose, velocities and whether it sleeps, every wheel's spin, spin angle,
// compression and ground contact, and the number of steps taken. The raw bits of each float go
// in: a difference in the last bit is a difference, which is the point.
#include <cstring>

#include "engine/physics/world_impl.h"

namespace ml {

namespace {

// FNV-1a, 64 bits: tiny, fast enough for a few hundred values, and the same on every machine.
class Fnv1a {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 1099511628211ull;
    }
  }
  void Float(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Vector(const btVector3& v) {
    Float(float(v.x()));
    Float(float(v.y()));
    Float(float(v.z()));
  }
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

std::uint64_t PhysicsWorldImpl::StateHash() const {
  Fnv1a h;
  h.Int(steps_);
  for (const auto& b : bodies_) {
    if (!b->live || !b->body) continue;
    const btTransform& t = b->body->getWorldTransform();
    const btQuaternion q = t.getRotation();
    h.Vector(t.getOrigin());
    h.Float(float(q.x()));
    h.Float(float(q.y()));
    h.Float(float(q.z()));
    h.Float(float(q.w()));
    h.Vector(b->body->getLinearVelocity());
    h.Vector(b->body->getAngularVelocity());
    h.Int(b->body->isActive() ? 1 : 0);
  }
  for (const auto& w : wheels_) {
    if (!w->live || !*w->life || !w->wheel) continue;
    const WheelCollider& wheel = *w->wheel;
    h.Float(wheel.angularVelocity_);
    h.Float(wheel.spinAngle_);
    h.Float(wheel.compression_);
    h.Int(wheel.grounded_ ? 1 : 0);
  }
  return h.value();
}

}  // namespace ml
