// The poses the rig keeps during one update: they must be where the transforms themselves say,
// after any sequence of turns and moves made through them (a turned part takes everything hanging
// from it along), and looking two parts at each other must give what two look-ats give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/rig_poses.h"
#include "engine/scene/runtime.h"
#include "platform/scene.h"

namespace ml {
namespace {

bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// A chain as deep as a wheel hub's, with turned and unevenly scaled links, and a branch off its
// middle: world (root) - a - b - c - d, and b - e.
class RigPosesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Make("Root", nullptr, {3, 1, -2}, {0.2f, 30, 0}, glm::vec3(1.0f));
    a = Make("A", root, {0.5f, 0.2f, 1.2f}, {0, -20, 5}, {1.0f, 1.0f, 1.0f});
    b = Make("B", a, {-0.3f, 0, 0.4f}, {10, 45, 0}, {1.2f, 0.8f, 1.0f});
    c = Make("C", b, {0.1f, -0.2f, 0.3f}, {0, 0, 25}, glm::vec3(1.0f));
    d = Make("D", c, {0.4f, 0.1f, 0}, {-15, 0, 0}, {1, 1, 1.3f});
    e = Make("E", b, {0.2f, 0.5f, -0.6f}, {0, 90, 0}, glm::vec3(1.0f));
    poses.Begin();
  }
  GameObject* Make(const std::string& name, GameObject* parent, glm::vec3 at, glm::vec3 euler, glm::vec3 scale) {
    GameObject* g = CreateGameObject(name, parent);
    g->transform().localPosition = at;
    g->transform().SetLocalEulerAngles(euler);
    g->transform().localScale = scale;
    return g;
  }
  // Every kept pose agrees with the transforms.
  void ExpectAllAgree(const char* after) {
    for (GameObject* g : {root, a, b, c, d, e}) {
      const Transform& t = g->transform();
      EXPECT_LT(glm::distance(poses.Position(t), t.position()), 1e-5f) << g->name << " after " << after;
      EXPECT_TRUE(SameRotation(poses.Rotation(t), t.rotation())) << g->name << " after " << after;
    }
    const glm::vec3 world{1.5f, -0.5f, 2.0f};
    EXPECT_LT(
        glm::distance(poses.InverseTransformPoint(c->transform(), world), c->transform().InverseTransformPoint(world)),
        1e-4f)
        << after;
  }

  Runtime rt;
  RigPoses poses;
  GameObject *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(RigPosesTest, TurnsAndMovesThroughItCarryTheirChildren) {
  ExpectAllAgree("nothing");  // every frame is kept from here on
  poses.LookAt(b->transform(), {2, 2, 2}, {0, 1, 0});
  ExpectAllAgree("turning the middle of the chain");
  poses.SpinZ(a->transform(), 33.0f);
  ExpectAllAgree("spinning the top");
  c->transform().localPosition.y += 0.25f;
  poses.Changed(c->transform());
  ExpectAllAgree("moving a link by hand");
  poses.LookAt(d->transform(), poses.Position(e->transform()), poses.Up(b->transform()));
  ExpectAllAgree("turning the end towards the branch");
}

TEST_F(RigPosesTest, ALookAtTurnsAsTheTransformsOwn) {
  GameObject* twin = Make("Twin", c, d->transform().localPosition, {-15, 0, 0}, {1, 1, 1.3f});
  const glm::vec3 target{-1, 3, 0.5f}, up{0.2f, 1, 0.1f};
  poses.LookAt(d->transform(), target, up);
  twin->transform().LookAt(target, up);
  EXPECT_TRUE(SameRotation(d->transform().localRotation, twin->transform().localRotation));
}

// A table of pairs: parts on separate branches, on the same parent, and one below the other
// (where the first turn moves the second part and both must still end as two look-ats leave them).
TEST_F(RigPosesTest, LookingAtEachOtherIsTwoLookAts) {
  struct Case {
    const char* name;
    int first, second;  // in the order root, a, b, c, d, e
  };
  const Case cases[] = {
      {"branches", 4, 5},
      {"one below the other", 2, 4},
      {"the lower first", 4, 2},
  };
  for (const Case& k : cases) {
    SetUp();
    GameObject* parts[] = {root, a, b, c, d, e};
    GameObject* x = parts[k.first];
    GameObject* y = parts[k.second];
    const glm::vec3 up{0, 0.3f, 1};
    const glm::quat startX = x->transform().localRotation, startY = y->transform().localRotation;
    x->transform().LookAt(y->transform().position(), up);
    y->transform().LookAt(x->transform().position(), up);
    const glm::quat expectX = x->transform().localRotation, expectY = y->transform().localRotation;
    x->transform().localRotation = startX;
    y->transform().localRotation = startY;
    poses.Begin();
    poses.LookAtEachOther(x->transform(), y->transform(), up);
    EXPECT_TRUE(SameRotation(x->transform().localRotation, expectX)) << k.name;
    EXPECT_TRUE(SameRotation(y->transform().localRotation, expectY)) << k.name;
    ExpectAllAgree(k.name);
  }
}

TEST_F(RigPosesTest, ANewUpdateSeesWhatWasMovedBetweenUpdates) {
  ExpectAllAgree("nothing");
  a->transform().localPosition += glm::vec3(1, 0, 0);  // by someone else, between two updates
  root->transform().localRotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  poses.Begin();
  ExpectAllAgree("a move between updates");
}

}  // namespace
}  // namespace ml
