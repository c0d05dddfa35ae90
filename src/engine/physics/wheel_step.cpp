// Raycast wheels: suspension, tyre grip, motor and brakes, solved as impulses on the body
// before Bullet integrates the step.
//
// Per wheel and step:
//  1. a ray from the mount down the suspension finds the ground and the compression;
//  2. the suspension pushes the body up along the suspension axis (preload + spring + damper,
//     with a hard stop at full compression); the body's gravity for the step comes in here;
//  3. motor torque spins the wheel; then the tyre and the brake are solved together, twice over
//     all wheels, as a small block: if grip and brake can hold, the wheel rolls with the road
//     (or stops, braked) and the body gets whatever impulse that takes; otherwise the tyre slides
//     with the grip its friction curve gives at this slip, and the wheel spins or locks.
// Solving the wheel and the body together is what keeps a braked car still on a slope and a
// 20 kg wheel stable at 0.02 s: an explicit tyre model would need far smaller steps.
#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/box_query.h"
#include "engine/physics/world_impl.h"

namespace ml {

namespace {

// What a wheel of `body` may stand on: anything solid but the body itself.
bool CanStandOn(const btCollisionObject* o, const btCollisionObject* body) {
  return o != body && !(o->getUserIndex() & (kFlagTrigger | kFlagNoContact));
}

struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
  int child = -1;
  WheelRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    // The default cast against convex shapes is off by up to the collision margin.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    child = (r.m_localShapeInfo && r.m_collisionObject->getUserIndex2() == int(OwnerKind::Body))
                ? r.m_localShapeInfo->m_triangleIndex
                : -1;
    return f;
  }
};

struct WheelState {
  WheelCollider* wheel = nullptr;
  bool grounded = false;
  btVector3 point, normal, up, fwd, side, apply;
  const btCollisionObject* ground = nullptr;
  int groundChild = -1;
  btRigidBody* groundBody = nullptr;  // a moving body under the wheel (pushed back)
  float compression = 0, penetration = 0;
  float load = 0;  // suspension impulse this step (N·s)
  float inertia = 1, radius = 0.5f, omega = 0;
  float brakeCap = 0;  // brake impulse available this step (N·m·s)
  float accLong = 0, accLat = 0, accBrake = 0;
  float massLong = 0, massLat = 0;
  bool frame = false;  // tyre axes valid
  float vLong = 0, vLat = 0;
  btVector3 rayFrom, rayTo;  // down the suspension, from the mount to a tyre's radius past full travel
};

btVector3 VelocityAt(const btRigidBody* b, const btVector3& p) {
  return b ? b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// Inverse effective mass of the body (and a moving ground) for an impulse along `dir` at `p`.
float Denominator(const btRigidBody& body, const btRigidBody* ground, const btVector3& p, const btVector3& dir) {
  float d = float(body.computeImpulseDenominator(p, dir));
  if (ground && ground->getInvMass() > 0) d += float(ground->computeImpulseDenominator(p, dir));
  return d;
}

void Push(btRigidBody& body, btRigidBody* ground, const btVector3& p, const btVector3& impulse) {
  body.applyImpulse(impulse, p - body.getCenterOfMassPosition());
  if (ground && ground->getInvMass() > 0) {
    ground->activate(true);
    ground->applyImpulse(-impulse, p - ground->getCenterOfMassPosition());
  }
}

float Grip(const WheelFrictionCurve& curve, float slip) {
  // Below the peak the tyre still grips with the peak value: sticking is solved exactly above.
  const float s = std::fabs(slip);
  return s < curve.extremumSlip ? curve.extremumValue * curve.stiffness : curve.Evaluate(s);
}

void SolveTyre(WheelState& s, btRigidBody& body, float dt) {
  const WheelCollider& w = *s.wheel;
  const btVector3 v = VelocityAt(&body, s.apply) - VelocityAt(s.groundBody, s.apply);
  const float vl = float(v.dot(s.fwd)), vs = float(v.dot(s.side));
  const float I = s.inertia, r = s.radius, m = s.massLong;

  float dLat = -vs * s.massLat;
  // Wheel and body rolling together: the brake stops that pair if it can.
  const float bStar = I * s.omega + m * r * vl;
  const float bLo = -s.brakeCap - s.accBrake, bHi = s.brakeCap - s.accBrake;
  const float b = std::clamp(bStar, bLo, bHi);
  const float u = (bStar - b) / (I / r + m * r);
  float dLong = m * (u - vl);

  const float fx = w.forwardFriction.extremumValue * w.forwardFriction.stiffness * s.load;
  const float fy = w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness * s.load;
  float ax = s.accLong + dLong, ay = s.accLat + dLat;
  const float e = std::hypot(fx > 0 ? ax / fx : 1e9f, fy > 0 ? ay / fy : 1e9f);
  if (e <= 1.0f) {
    s.omega = u / r;
    s.accBrake += b;
  } else {
    // Sliding: the grip the curves give at this slip, shared between the two directions.
    const float roadSpeed = std::max(std::fabs(vl), 1.0f);
    const float gx = Grip(w.forwardFriction, (s.omega * r - vl) / roadSpeed) * s.load;
    const float gy = Grip(w.sidewaysFriction, vs / roadSpeed) * s.load;
    const float k = std::hypot(gx > 0 ? ax / gx : 1e9f, gy > 0 ? ay / gy : 1e9f);
    if (k > 1.0f) {
      ax /= k;
      ay /= k;
    }
    if (gx <= 0) ax = 0;
    if (gy <= 0) ay = 0;
    dLong = ax - s.accLong;
    dLat = ay - s.accLat;
    const float spun = s.omega - dLong * r / I;  // the tyre's pull on the wheel
    const float b2 = std::clamp(I * spun, bLo, bHi);
    s.omega = spun - b2 / I;
    s.accBrake += b2;
  }
  s.accLong += dLong;
  s.accLat += dLat;
  Push(body, s.groundBody, s.apply, s.fwd * dLong + s.side * dLat);
  s.vLong = vl;
  s.vLat = vs;
}

}  // namespace

void PhysicsWorldImpl::StepWheels(BodyRecord& b, float dt) {
  static std::vector<WheelState> states;  // scratch, reused every step (single-threaded)
  states.clear();
  btRigidBody& body = *b.body;
  const bool dynamic = !b.rb->isKinematic;
  const float gravity = glm::length(gravity_);
  const float sprungLoad = std::max(b.rb->mass, 1e-4f) * gravity / float(b.wheels.size());

  // 1. Ground under each wheel: the rays first, then what they may hit from one walk of the
  // broadphase for all of them (a body's wheels lie close together, and a walk per wheel cost
  // more than the rays), then each ray against those.
  btVector3 reachMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), reachMax = -reachMin;
  for (std::uint32_t wi : b.wheels) {
    WheelCollider& w = *wheels_[wi]->wheel;
    WheelState s;
    s.wheel = &w;
    const Transform& t = w.transform();
    const glm::quat rot = t.rotation();
    const glm::vec3 up = rot * glm::vec3(0, 1, 0);
    const glm::vec3 mount = t.position() + rot * w.center;
    s.radius = std::max(0.01f, w.radius);
    s.inertia = std::max(0.01f, 0.5f * std::max(w.mass, 0.1f) * s.radius * s.radius);
    s.omega = w.angularVelocity_;
    s.up = ToBt(up);
    s.rayFrom = ToBt(mount);
    s.rayTo = ToBt(mount - up * (std::max(0.0f, w.suspensionDistance) + s.radius));
    for (const btVector3& p : {s.rayFrom, s.rayTo}) {
      reachMin.setMin(p);
      reachMax.setMax(p);
    }
    states.push_back(s);
  }
  static std::vector<const btCollisionObject*> ground;  // scratch, reused every step
  ground.clear();
  ObjectsInBox(
      *world_->getBroadphase(), reachMin, reachMax, [&](const btCollisionObject* o) { return CanStandOn(o, &body); },
      ground);
  int grounded = 0;
  for (WheelState& s : states) {
    const WheelCollider& w = *s.wheel;
    const float travel = std::max(0.0f, w.suspensionDistance);
    const float reach = travel + s.radius;
    WheelRay ray(s.rayFrom, s.rayTo);
    CastRayAgainst(s.rayFrom, s.rayTo, ground, ray);
    if (ray.hasHit()) {
      const float dist = float(ray.m_closestHitFraction) * reach;
      const float c = travel + s.radius - dist;
      s.grounded = true;
      s.point = ray.m_hitPointWorld;
      s.normal = ray.m_hitNormalWorld.normalized();
      s.ground = ray.m_collisionObject;
      s.groundChild = ray.child;
      btRigidBody* gb = const_cast<btRigidBody*>(btRigidBody::upcast(s.ground));
      s.groundBody = (gb && !gb->isStaticObject()) ? gb : nullptr;
      s.penetration = std::max(0.0f, c - travel);
      s.compression = std::clamp(c, 0.0f, travel);
      ++grounded;
    }
  }

  // 2. Suspension.
  for (WheelState& s : states) {
    if (!s.grounded || !dynamic) continue;
    const WheelCollider& w = *s.wheel;
    const JointSpring& sp = w.suspensionSpring;
    const float travel = std::max(0.0f, w.suspensionDistance);
    const float k = std::max(0.0f, sp.spring);
    const float preload = std::max(0.0f, sprungLoad - k * std::clamp(sp.targetPosition, 0.0f, 1.0f) * travel);
    const btVector3 rel = VelocityAt(&body, s.point) - VelocityAt(s.groundBody, s.point);
    const float closing = -float(rel.dot(s.up));  // compression speed (m/s)
    const float massUp = 1.0f / std::max(1e-9f, Denominator(body, s.groundBody, s.point, s.up));
    // A stiff damper must not more than stop this wheel's share of the body in one step.
    const float damperCap = massUp / float(std::max(grounded, 1)) / dt;
    const float damper = std::min(std::max(0.0f, sp.damper), damperCap) * closing;
    s.load = std::max(0.0f, preload + k * s.compression + damper) * dt;
    Push(body, s.groundBody, s.point, s.up * s.load);
  }
  // Gravity only now: the damper above must see the body's own motion, not this step's pull,
  // while the stops and the tyres below must hold against it.
  ApplyGravity(b, dt);
  for (WheelState& s : states) {
    if (!s.grounded || !dynamic) continue;
    const float travel = std::max(0.0f, s.wheel->suspensionDistance);
    if (s.penetration > 0 || s.compression >= travel - 1e-4f) {
      const float massUp = 1.0f / std::max(1e-9f, Denominator(body, s.groundBody, s.point, s.up));
      // Bottomed out: stop the approach like a contact and push out of the overlap.
      const float still = -float((VelocityAt(&body, s.point) - VelocityAt(s.groundBody, s.point)).dot(s.up));
      const float need = still + 0.2f * s.penetration / dt;
      if (need > 0) {
        Push(body, s.groundBody, s.point, s.up * (need * massUp));
        s.load += need * massUp;
      }
    }
  }

  // 3. Motor, spin damping, brake budget and tyre axes.
  for (WheelState& s : states) {
    const WheelCollider& w = *s.wheel;
    s.omega += w.motorTorque * dt / s.inertia;
    s.omega /= 1.0f + std::max(0.0f, w.wheelDampingRate) * dt / s.inertia;
    const float rolling = 0.015f * (s.load / dt) * s.radius;  // rolling resistance (N·m)
    s.brakeCap = (std::max(0.0f, w.brakeTorque) + rolling) * dt;
    if (!s.grounded || !dynamic || s.load <= 0) continue;
    const glm::quat steer = glm::angleAxis(glm::radians(w.steerAngle), ToGlm(s.up));
    const btVector3 ahead = ToBt(steer * (w.transform().rotation() * glm::vec3(0, 0, 1)));
    btVector3 fwd = ahead - s.normal * ahead.dot(s.normal);
    if (fwd.length2() < 1e-8f) continue;
    s.fwd = fwd.normalized();
    s.side = s.normal.cross(s.fwd).normalized();
    s.apply = s.point + s.up * w.forceAppPointDistance;
    s.massLong = 1.0f / std::max(1e-9f, Denominator(body, s.groundBody, s.apply, s.fwd));
    s.massLat = 1.0f / std::max(1e-9f, Denominator(body, s.groundBody, s.apply, s.side));
    s.frame = true;
  }

  // 4. Tyres and brakes, two passes so each wheel sees what the others did.
  for (int pass = 0; pass < 2; ++pass)
    for (WheelState& s : states)
      if (s.frame) SolveTyre(s, body, dt);

  // 5. Wheels off the ground (or on a kinematic body) just spin down under the brake.
  for (WheelState& s : states) {
    if (s.frame) continue;
    const float stop = s.brakeCap / s.inertia;
    s.omega = std::fabs(s.omega) <= stop ? 0.0f : s.omega - std::copysign(stop, s.omega);
  }

  // 6. What the game reads back.
  for (WheelState& s : states) {
    WheelCollider& w = *s.wheel;
    w.angularVelocity_ = s.omega;
    w.rpm_ = s.omega * 60.0f / glm::two_pi<float>();
    w.spinAngle_ = std::fmod(w.spinAngle_ + glm::degrees(s.omega * dt), 360.0f);
    w.grounded_ = s.grounded;
    w.compression_ = s.grounded ? s.compression : 0.0f;
    if (!s.grounded) continue;
    WheelHit hit;
    hit.point = ToGlm(s.point);
    hit.normal = ToGlm(s.normal);
    if (s.frame) {
      hit.forwardDir = ToGlm(s.fwd);
      hit.sidewaysDir = ToGlm(s.side);
      const float road = std::max(std::fabs(s.vLong), 1.0f);
      hit.forwardSlip = (s.vLong - s.omega * s.radius) / road;
      hit.sidewaysSlip = s.vLat / road;
    }
    hit.force = s.load / dt;
    hit.collider = ColliderOf(s.ground, s.groundChild);
    w.hitColliderLife_ = hit.collider ? hit.collider->LifeToken() : nullptr;
    w.hit_ = hit;
  }
}

}  // namespace ml
