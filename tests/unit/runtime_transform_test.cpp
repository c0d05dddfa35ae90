// Transform hierarchy maths: world poses through parents, re-parenting, look-at, Euler angles.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/runtime.h"
#include "platform/scene.h"

namespace ml {
namespace {

// Poses are set on small hierarchies and compared with values worked out by hand or by a second
// route, such as the matrix or a round trip. Tests write local values and read world values back
// without running a frame, so a world pose must follow from the current local ones at once.
// ExpectNear compares x, y and z separately by absolute difference, because turned poses are not
// exact in float.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  Runtime rt;
};

TEST_F(TransformTest, WorldPoseGoesThroughParents) {
  GameObject* parent = CreateGameObject("P");
  GameObject* child = CreateGameObject("C", parent);
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().SetLocalEulerAngles({0, 90, 0});  // +Z of the parent points to world +X
  parent->transform().localScale = {2, 2, 2};
  child->transform().localPosition = {0, 0, 1};
  // Scale first, then turn, then shift: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0,
  // 0).
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(child->transform().forward(), {1, 0, 0});
  // Takes a world position and works back to a local one, here (0, 2.5, -5): minus the parent's
  // (10, 0, 0), turned back, halved.
  child->transform().SetPosition({0, 5, 0});
  ExpectNear(child->transform().position(), {0, 5, 0});
  ExpectNear(child->transform().lossyScale(), {2, 2, 2});
}

// World to local is worked out level by level, not by inverting the matrix: both must agree
// through turned parents with unequal scales, and setting a world position must land there.
TEST_F(TransformTest, WorldToLocalUndoesTheWholeChain) {
  GameObject* a = CreateGameObject("A");
  GameObject* b = CreateGameObject("B", a);
  GameObject* c = CreateGameObject("C", b);
  a->transform().localPosition = {5, -2, 7};
  a->transform().SetLocalEulerAngles({10, 35, -20});
  // Unequal scales above a turned child shear it, which a single position, rotation and scale for
  // the whole chain could not express.
  a->transform().localScale = {2, 1, 0.5f};
  b->transform().localPosition = {-1, 3, 2};
  b->transform().SetLocalEulerAngles({-40, 5, 80});
  b->transform().localScale = {1, 3, 1.5f};
  for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(12, -4, 30), glm::vec3(-7, 9, 1)}) {
    const glm::vec3 byMatrix = glm::vec3(c->transform().worldToLocalMatrix() * glm::vec4(world, 1.0f));
    ExpectNear(c->transform().InverseTransformPoint(world), byMatrix, 1e-3f);
    ExpectNear(c->transform().TransformPoint(c->transform().InverseTransformPoint(world)), world, 1e-3f);
    c->transform().SetPosition(world);
    ExpectNear(c->transform().position(), world, 1e-3f);
  }
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalPose) {
  GameObject* a = CreateGameObject("A");
  GameObject* b = CreateGameObject("B");
  GameObject* c = CreateGameObject("C");
  a->transform().localPosition = {1, 2, 3};
  b->transform().localPosition = {5, 0, 0};
  c->transform().localPosition = {0, 1, 0};
  // Under a at (1, 2, 3) the world point (0, 1, 0) becomes local (-1, -1, -3).
  c->transform().SetParent(&a->transform(), true);
  ExpectNear(c->transform().position(), {0, 1, 0});
  c->transform().SetParent(&b->transform(), false);
  ExpectNear(c->transform().position(), {4, -1, -3});  // the local pose (-1, -1, -3) is kept
  EXPECT_EQ(b->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().childCount(), 0);
  EXPECT_EQ(b->transform().GetChild(1), nullptr);
  // A cycle is refused.
  b->transform().SetParent(&c->transform());
  EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
  struct Case {
    glm::vec3 from, to;
  };
  // The last target is straight up, where forward lies along the usual up axis and a cross product
  // of the two is zero; only forward is checked, so the roll is left open.
  for (Case k : {Case{{0, 0, 0}, {0, 0, 10}}, Case{{0, 0, 0}, {10, 0, 0}}, Case{{1, 2, 3}, {-4, 2, 3}},
                 Case{{0, 0, 0}, {3, 4, 0}}, Case{{0, 0, 0}, {0, 10, 0}}}) {
    GameObject* g = CreateGameObject("L");
    g->transform().localPosition = k.from;
    g->transform().LookAt(k.to);
    ExpectNear(g->transform().forward(), glm::normalize(k.to - k.from));
  }
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (glm::vec3 e : {glm::vec3{0, 0, 0}, glm::vec3{10, 20, 30}, glm::vec3{350, 180, 5}, glm::vec3{0, 270, 0}}) {
    GameObject* g = CreateGameObject("E");
    g->transform().SetEulerAngles(e);
    glm::quat back = glm::quat(1, 0, 0, 0);
    GameObject* h = CreateGameObject("E2");
    h->transform().SetEulerAngles(g->transform().eulerAngles());
    back = h->transform().rotation();
    // q and -q are the same rotation, so a dot product of 1 or -1 counts as equal; angles are not
    // compared, as 350 and -10 degrees mean the same turn.
    EXPECT_NEAR(std::abs(glm::dot(back, g->transform().rotation())), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
}

}  // namespace
}  // namespace ml
