// Small boxes on a heightfield get their contacts from the field's triangles instead of Bullet's
// convex tests: the ground they find must be Bullet's, and a box must rest, slide and sleep as it
// does with Bullet's own contacts.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/terrain_cull.h"

namespace ml {
namespace {

constexpr int kSamples = 33;
constexpr float kCell = 2.5f;  // metres, as the levels' fields

// A field laid out as the physics world lays one out: heights in metres, the object at the
// field's corner plus Bullet's centring, the clearance blocks as the shape's user pointer.
struct Field {
  std::vector<float> heights;
  std::unique_ptr<btHeightfieldTerrainShape> shape;
  std::unique_ptr<TerrainHeightBlocks> blocks;
  btCollisionObject object;
  btVector3 corner;

  template <class Height>
  Field(btVector3 at, Height height) : heights(std::size_t(kSamples) * kSamples), corner(at) {
    for (int r = 0; r < kSamples; ++r)
      for (int c = 0; c < kSamples; ++c) heights[std::size_t(r) * kSamples + c] = height(c * kCell, r * kCell);
    float lo = heights[0], hi = heights[0];
    for (float h : heights) lo = std::min(lo, h), hi = std::max(hi, h);
    if (hi - lo < 0.01f) hi = lo + 0.01f;
    shape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), lo, hi, 1, false);
    shape->setLocalScaling(btVector3(kCell, 1, kCell));
    shape->buildAccelerator();
    const float side = kCell * (kSamples - 1);
    const btVector3 centre(0.5f * side, 0.5f * (lo + hi), 0.5f * side);
    blocks = std::make_unique<TerrainHeightBlocks>(heights, kSamples, kCell, kCell, 1.0f, centre);
    shape->setUserPointer(blocks.get());
    object.setCollisionShape(shape.get());
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(), at + centre));
  }
};

// A world with the field and one box body (a compound of one box, as every body is), with the
// game's near callback or with Bullet's alone.
struct BoxOnField {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape box;
  btCompoundShape compound;
  std::unique_ptr<btRigidBody> body;

  BoxOnField(Field& field, bool ours, btVector3 half, const btTransform& start, float friction) : box(half) {
    if (ours) InstallTerrainCulling(dispatcher);
    world.setGravity(btVector3(0, -9.81f, 0));
    field.object.setFriction(1.0f);
    world.addCollisionObject(&field.object);
    box.setMargin(0.04f);
    compound.addChildShape(btTransform::getIdentity(), &box);
    const float mass = 60.0f;
    btVector3 inertia;
    compound.calculateLocalInertia(mass, inertia);
    body = std::make_unique<btRigidBody>(mass, nullptr, &compound, inertia);
    body->setWorldTransform(start);
    body->setFriction(friction);
    body->setSleepingThresholds(0.05f, 0.05f);
    world.addRigidBody(body.get());
  }
  ~BoxOnField() {
    world.removeRigidBody(body.get());
    world.removeCollisionObject(world.getCollisionObjectArray()[0]);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.stepSimulation(0.02f, 1, 0.02f);
  }
  btVector3 at() const { return body->getWorldTransform().getOrigin(); }
  bool asleep() const { return body->getActivationState() == ISLAND_SLEEPING; }
};

float Bumps(float x, float z) { return 4.0f + 0.6f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 0.02f * x; }

TEST(TerrainBoxContacts, TheGroundUnderAPointIsBulletsTriangle) {
  // Rough ground, so that a cell cut the other way would be off by decimetres.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> rough(-1.5f, 1.5f);
  Field field(btVector3(-30, -5, 12), [&](float x, float z) { return Bumps(x, z) + rough(rng); });
  std::uniform_real_distribution<float> along(0.0f, kCell * (kSamples - 1));
  for (int i = 0; i < 500; ++i) {
    const float x = along(rng), z = along(rng);
    float height = 0;
    btVector3 normal;
    ASSERT_TRUE(field.blocks->SurfaceAt(x, z, height, normal));
    // Bullet's own ray against the shape, straight down through the point.
    struct Down final : btTriangleRaycastCallback {
      float fraction = 2, ny = 0;
      btVector3 n;
      using btTriangleRaycastCallback::btTriangleRaycastCallback;
      btScalar reportHit(const btVector3& hitNormal, btScalar f, int, int) override {
        if (f < fraction) fraction = float(f), n = hitNormal;
        return f;
      }
    };
    const btVector3 centre = field.object.getWorldTransform().getOrigin() - field.corner;
    const btVector3 from = btVector3(x, 100, z) - centre, to = btVector3(x, -100, z) - centre;
    Down down(from, to);
    field.shape->performRaycast(&down, from, to);
    ASSERT_LT(down.fraction, 1.0f) << x << "," << z;
    const float bullet = float(from.y() + (to.y() - from.y()) * down.fraction + centre.y());
    EXPECT_NEAR(height, bullet, 2e-3f) << x << "," << z;
    const btVector3 up = down.n.normalized() * (down.n.y() < 0 ? -1.0f : 1.0f);
    EXPECT_GT(normal.dot(up), 0.9999f) << x << "," << z;
  }
  float height = 0;
  btVector3 normal;
  EXPECT_FALSE(field.blocks->SurfaceAt(-0.1f, 3.0f, height, normal)) << "off the field";
  EXPECT_FALSE(field.blocks->SurfaceAt(3.0f, kCell * (kSamples - 1) + 0.1f, height, normal));
}

struct Case {
  const char* what;
  float slope;     // rise per metre along +x
  float friction;  // the box's; the ground's is 1
  float turn;      // about the vertical, radians
};

TEST(TerrainBoxContacts, ABoxRestsOrSlidesAsWithBulletsContactsAndFallsAsleep) {
  const Case cases[] = {
      {"flat", 0.0f, 0.6f, 0.0f},
      {"bumps, turned", -1.0f, 0.6f, 0.7f},  // -1: the bumpy ground
      {"gentle slope, holds", 0.2f, 0.6f, 0.3f},
      {"steep slope, slides", 0.7f, 0.2f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto height = [&](float x, float z) { return c.slope < 0 ? Bumps(x, z) : 2.0f + c.slope * (40.0f - x); };
    Field mine(btVector3(-40, 0, -40), height), theirs(btVector3(-40, 0, -40), height);
    const btVector3 half(0.22f, 0.45f, 0.65f);  // a deer's torso box, legs to back
    // Let go 2 cm above the ground, lying along it (as a walking animal stands).
    const float x = 38.7f, z = 40.0f, e = 0.01f;
    const btVector3 up =
        btVector3(height(x - e, z) - height(x + e, z), 2 * e, height(x, z - e) - height(x, z + e)).normalized();
    const btVector3 tilt = btVector3(0, 1, 0).cross(up);
    const btQuaternion lean = tilt.length() > 1e-6f ? btQuaternion(tilt.normalized(), std::asin(float(tilt.length())))
                                                    : btQuaternion::getIdentity();
    const btVector3 drop = btVector3(x - 40, height(x, z), z - 40) + up * (half.y() + 0.02f);
    const btTransform start(lean * btQuaternion(btVector3(0, 1, 0), c.turn), drop);
    BoxOnField ours(mine, true, half, start, c.friction), bullet(theirs, false, half, start, c.friction);
    ours.Steps(100);
    bullet.Steps(100);
    const btVector3 a = ours.at() - drop, b = bullet.at() - drop;
    if (c.friction < c.slope) {
      // Down the slope (the ground falls towards +x), both the same way.
      EXPECT_GT(a.x(), 1.0f);
      EXPECT_GT(b.x(), 1.0f);
      const btVector3 da(a.x(), 0, a.z()), db(b.x(), 0, b.z());
      EXPECT_GT(da.normalized().dot(db.normalized()), 0.99f);
      // As far as a block sliding on the incline goes in 2 s (Bullet's own contacts fall about a
      // quarter short of it here).
      const float angle = std::atan(c.slope), pull = 9.81f * (std::sin(angle) - c.friction * std::cos(angle));
      EXPECT_NEAR(float(da.length()), 0.5f * pull * 4.0f * std::cos(angle), 0.4f);
      continue;
    }
    EXPECT_LT((a - b).length(), 0.01f) << "rests where Bullet's contacts leave it";
    const float ground = height(float(ours.at().x() + 40), float(ours.at().z() + 40));
    EXPECT_NEAR(float(ours.at().y()) - ground, 0.45f, 0.05f) << "upright on the ground";
    ours.Steps(150);
    EXPECT_TRUE(ours.asleep()) << "comes to rest and sleeps";
  }
}

}  // namespace
}  // namespace ml
