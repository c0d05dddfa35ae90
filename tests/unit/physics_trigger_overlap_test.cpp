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

// Two trunks standing on a patch of ground, as the level's trunks are one mesh of boxes.
struct TrunksMesh {
  btTriangleMesh triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  TrunksMesh() {
    auto box = [&](btVector3 c, btVector3 h) {
      auto corner = [&](int i) {
        return c + btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
      };
      static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                          {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
      for (const auto& f : faces) {
        triangles.addTriangle(corner(f[0]), corner(f[1]), corner(f[2]));
        triangles.addTriangle(corner(f[0]), corner(f[2]), corner(f[3]));
      }
    };
    box({-1.5f, 0, 0}, {0.3f, 2.0f, 0.3f});
    box({1.5f, 0, 0.5f}, {0.3f, 2.0f, 0.3f});
    triangles.addTriangle({-4, -2, -4}, {4, -2, -4}, {4, -2.5f, 4});
    triangles.addTriangle({-4, -2, -4}, {4, -2.5f, 4}, {-4, -1.5f, 4});
    shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
  }
};

TEST(TriggerOverlap, AgreesWithBulletsContactsAwayFromTouching) {
  BulletWorld w;
  btBoxShape volume(btVector3(2.0f, 1.0f, 3.0f));
  btSphereShape ball(0.7f);
  btCapsuleShape trunk(0.3f, 4.0f);
  btBoxShape crate(btVector3(0.5f, 0.4f, 0.6f));
  btCompoundShape body;
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 1.5f)), &crate);
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, -1.5f)), &ball);
  TrunksMesh trunks;
  btCompoundShape bodyWithMesh;  // a prop whose parts are a crate and a mesh
  bodyWithMesh.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 4.0f)), &crate);
  bodyWithMesh.addChildShape(btTransform(btQuaternion(0.3f, 0, 0), btVector3(0, 0, -2.0f)), trunks.shape.get());
  const btCollisionShape* others[] = {&ball, &trunk, &crate, &body, trunks.shape.get(), &bodyWithMesh};
  const bool compound[] = {false, false, false, true, false, true};

  std::mt19937 rng(17);
  int overlapping = 0, apart = 0;
  for (std::size_t s = 0; s < std::size(others); ++s) {
    const btCollisionShape* shape = others[s];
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
      if (!compound[s]) {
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

// A volume inside a closed mesh's box but clear of its triangles does not meet it; one that
// touches a single far triangle does, whatever the order the mesh lists them in.
TEST(TriggerOverlap, MeetsAMeshOnlyAtItsTriangles) {
  BulletWorld w;
  TrunksMesh trunks;
  btBoxShape volume(btVector3(0.4f, 0.4f, 0.4f));
  btCollisionObject trigger, other;
  trigger.setCollisionShape(&volume);
  other.setCollisionShape(trunks.shape.get());
  other.setWorldTransform(btTransform(btQuaternion(0.5f, 0, 0), btVector3(10, 0, 0)));
  struct Case {
    btVector3 local;  // the volume's centre in the mesh's frame
    bool meets;
  } cases[] = {
      {{0, 0, 0}, false},        // between the trunks, above the ground
      {{-1.5f, 1.0f, 0}, true},  // inside a trunk's box, crossing its faces
      {{-1.0f, 1.0f, 0}, true},  // against a trunk's side
      {{0, -1.9f, 0}, true},     // down in the ground
      {{0, 3.0f, 0}, false},     // over everything
  };
  for (const Case& c : cases) {
    trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), other.getWorldTransform() * c.local));
    int reports = 0;
    TriggerOverlap(w.world, trigger, other, [&](int child) {
      EXPECT_EQ(child, -1);
      ++reports;
    });
    EXPECT_EQ(reports, c.meets ? 1 : 0) << c.local.x() << ", " << c.local.y() << ", " << c.local.z();
    EXPECT_EQ(BulletSeparation(w.world, trigger, other) < 0, c.meets) << "the case itself is wrong";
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
