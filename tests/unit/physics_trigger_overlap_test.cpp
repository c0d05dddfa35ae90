// The quick tests in front of Bullet's own: a trigger's overlap by GJK alone must agree with
// Bullet's contacts, and the highest ground under a box must never lie below the surface.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/terrain_cull.h"
#include "engine/physics/trigger_overlap.h"

namespace ml {
namespace {

struct BulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
};

// The smallest separation Bullet's contact test reports for the pair (negative: crossing), or
// +1 when it reports none.
float BulletSeparation(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
  struct Closest final : btCollisionWorld::ContactResultCallback {
    float best = 1.0f;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      best = std::min(best, float(cp.getDistance()));
      return 0;
    }
  } closest;
  world.contactPairTest(&a, &b, closest);
  return closest.best;
}

btTransform RandomPose(std::mt19937& rng, float spread) {
  std::uniform_real_distribution<float> at(-spread, spread), turn(-3.14159f, 3.14159f);
  btQuaternion q;
  q.setEulerZYX(turn(rng), turn(rng), turn(rng));
  return btTransform(q, btVector3(at(rng), at(rng), at(rng)));
}

TEST(TriggerOverlap, AgreesWithBulletsContactsAwayFromTouching) {
  BulletWorld w;
  btBoxShape volume(btVector3(2.0f, 1.0f, 3.0f));
  btSphereShape ball(0.7f);
  btCapsuleShape trunk(0.3f, 4.0f);
  btBoxShape crate(btVector3(0.5f, 0.4f, 0.6f));
  btCompoundShape body;
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 1.5f)), &crate);
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, -1.5f)), &ball);
  const btCollisionShape* others[] = {&ball, &trunk, &crate, &body};

  std::mt19937 rng(17);
  int overlapping = 0, apart = 0;
  for (const btCollisionShape* shape : others) {
    for (int i = 0; i < 300; ++i) {
      btCollisionObject trigger, other;
      trigger.setCollisionShape(&volume);
      other.setCollisionShape(const_cast<btCollisionShape*>(shape));
      trigger.setWorldTransform(RandomPose(rng, 1.0f));
      other.setWorldTransform(RandomPose(rng, 5.0f));
      bool found = false;
      std::vector<int> children;
      TriggerOverlap(w.world, trigger, other, [&](int child) {
        found = true;
        children.push_back(child);
      });
      const float separation = BulletSeparation(w.world, trigger, other);
      if (std::fabs(separation) < 0.02f) continue;  // touching: either answer is fair
      EXPECT_EQ(found, separation < 0) << "shape " << shape->getShapeType() << " pose " << i << " separation "
                                       << separation;
      (found ? overlapping : apart)++;
      if (shape != &body) {
        for (int c : children) EXPECT_EQ(c, -1);
      }
    }
  }
  // The poses cover both answers for every shape.
  EXPECT_GT(overlapping, 200);
  EXPECT_GT(apart, 200);
}

TEST(TriggerOverlap, ReportsWhichPartOfACompound) {
  BulletWorld w;
  btBoxShape volume(btVector3(1, 1, 1));
  btBoxShape part(btVector3(0.5f, 0.5f, 0.5f));
  btCompoundShape body;
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-3, 0, 0)), &part);
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(3, 0, 0)), &part);
  btCollisionObject trigger, other;
  trigger.setCollisionShape(&volume);
  other.setCollisionShape(&body);
  trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(3.5f, 0, 0)));
  other.setWorldTransform(btTransform::getIdentity());
  std::vector<int> children;
  TriggerOverlap(w.world, trigger, other, [&](int child) { children.push_back(child); });
  EXPECT_EQ(children, std::vector<int>{1});
}

TEST(TriggerOverlap, ATriangleMeshIsLeftToBullet) {
  BulletWorld w;
  btTriangleMesh triangles;
  triangles.addTriangle({-10, 0, -10}, {10, 0, -10}, {0, 0, 10});
  btBvhTriangleMeshShape floor(&triangles, true);
  btBoxShape volume(btVector3(1, 1, 1));
  btCollisionObject trigger, other;
  trigger.setCollisionShape(&volume);
  other.setCollisionShape(&floor);
  other.setWorldTransform(btTransform::getIdentity());
  for (float y : {0.5f, 3.0f}) {
    trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, y, 0)));
    bool found = false;
    TriggerOverlap(w.world, trigger, other, [&](int) { found = true; });
    EXPECT_EQ(found, y < 1.0f) << y;
  }
}

// A field of gentle waves with one tall spike: the height bound must hold everywhere, and a small
// box away from the spike must not be lifted by it (the coarse blocks alone would).
TEST(TerrainHeightBound, NeverBelowTheSurfaceAndTightForASmallBox) {
  constexpr int n = 65;
  constexpr float cell = 2.0f;
  std::vector<float> heights(std::size_t(n) * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) heights[std::size_t(r) * n + c] = 3.0f + std::sin(c * 0.5f) * std::cos(r * 0.3f);
  heights[std::size_t(20) * n + 21] = 40.0f;  // a spike at (42 m, 40 m)
  TerrainHeightBlocks bound(heights, n, cell, cell, 1.0f, btVector3(64, 20, 64));
  auto surface = [&](float x, float z) {  // bilinear between the samples: within the cell's corners
    const int c = std::min(int(x / cell), n - 2), r = std::min(int(z / cell), n - 2);
    const float tx = x / cell - c, tz = z / cell - r;
    auto h = [&](int cc, int rr) { return heights[std::size_t(rr) * n + cc]; };
    return (h(c, r) * (1 - tx) + h(c + 1, r) * tx) * (1 - tz) + (h(c, r + 1) * (1 - tx) + h(c + 1, r + 1) * tx) * tz;
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> at(0.0f, 120.0f), size(0.1f, 30.0f), t(0.0f, 1.0f);
  for (int i = 0; i < 2000; ++i) {
    const float x0 = at(rng), z0 = at(rng), x1 = std::min(x0 + size(rng), 128.0f),
                z1 = std::min(z0 + size(rng), 128.0f);
    const float top = bound.MaxOver(x0, z0, x1, z1);
    for (int k = 0; k < 8; ++k) {
      const float x = x0 + (x1 - x0) * t(rng), z = z0 + (z1 - z0) * t(rng);
      ASSERT_GE(top, surface(x, z)) << x << ", " << z;
    }
  }
  // Two cells from the spike, within its block of 8 × 8 cells: the box's own samples decide.
  EXPECT_LT(bound.MaxOver(32.5f, 32.5f, 35.5f, 37.5f), 5.0f);
  EXPECT_EQ(bound.MaxOver(41.0f, 39.0f, 43.0f, 41.0f), 40.0f);
}

}  // namespace
}  // namespace ml
