// Rigid body controls: force modes, kinematic moves, switching kinematic and collisions at run
// time (a ragdoll let go), teleports, and the centre of mass.
#include "physics_test_world.h"

namespace ml::physics_test {
namespace {

class PhysicsBodies : public PhysicsFixture {
 protected:
  Rigidbody* Floating(const std::string& name, glm::vec3 pos, float mass) {
    Rigidbody* rb = Box(name, pos, {1, 1, 1}, mass)->GetComponent<Rigidbody>();
    rb->useGravity = false;
    return rb;
  }
};

TEST_F(PhysicsBodies, ForceModesChangeVelocityByTheirRule) {
  // One step of each mode on a 4 kg body, starting at rest: the velocity change it gives.
  struct Case {
    ForceMode mode;
    glm::vec3 value;
    float expectedDv;
  } cases[] = {
      {ForceMode::Force, {40, 0, 0}, 40.0f / 4.0f * 0.02f},
      {ForceMode::Acceleration, {10, 0, 0}, 10.0f * 0.02f},
      {ForceMode::Impulse, {8, 0, 0}, 8.0f / 4.0f},
      {ForceMode::VelocityChange, {3, 0, 0}, 3.0f},
  };
  float x = 0;
  for (const Case& c : cases) {
    Rigidbody* rb = Floating("Body", {x, 50, 0}, 4.0f);
    x += 10;
    Steps(1);
    rb->AddForce(c.value, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << int(c.mode);
    Steps(1);  // forces do not linger into the next step
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << int(c.mode);
  }
}

TEST_F(PhysicsBodies, KinematicBodyMovesWhereToldAndPushesOthers) {
  Ground();
  Rigidbody* pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 4}, 100.0f)->GetComponent<Rigidbody>();
  pusher->isKinematic = true;
  Rigidbody* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5.0f)->GetComponent<Rigidbody>();
  Steps(5);
  for (int i = 0; i < 100; ++i) {
    pusher->MovePosition(pusher->transform().position() + glm::vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-3f);  // gravity does not move it
  EXPECT_GT(crate->transform().position().x, 2.0f);            // pushed ahead of it
}

TEST_F(PhysicsBodies, LettingGoOfAKinematicBodyMakesItFallAndCollide) {
  Ground();
  GameObject* part = Box("Leg", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 2.0f);
  Rigidbody* rb = part->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->detectCollisions = false;
  Steps(20);
  EXPECT_NEAR(part->transform().position().y, 3.0f, 1e-4f);
  // A body part falling loose: collisions on, dynamic, a push along its facing.
  rb->detectCollisions = true;
  rb->isKinematic = false;
  rb->AddForce({0, 0, 300}, ForceMode::Force);
  Steps(100);
  EXPECT_NEAR(part->transform().position().y, 0.25f, 0.05f);  // on the ground, not through it
  EXPECT_GT(part->transform().position().z, 0.5f);
  // Collisions off again: it drops through the ground.
  rb->detectCollisions = false;
  Steps(50);
  EXPECT_LT(part->transform().position().y, -1.0f);
}

TEST_F(PhysicsBodies, AStillKinematicPartThatTouchesNothingRestsUntilItIsMoved) {
  Ground();
  GameObject* part = Box("Tail", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 2.0f);
  Rigidbody* rb = part->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->detectCollisions = false;
  Rigidbody* pusher = Box("Pusher", {-5, 1, 0}, {1, 2, 1}, 100.0f)->GetComponent<Rigidbody>();
  pusher->isKinematic = true;  // can touch others: keeps waking what it meets, never rests
  Steps(5);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_FALSE(pusher->IsSleeping());
  // Carried along by game code (the animal it hangs on walks): it wakes and goes there, and
  // when let go it falls from the new place.
  part->transform().SetPosition({4, 3, 2});
  Steps(1);
  EXPECT_FALSE(rb->IsSleeping());
  rb->detectCollisions = true;
  rb->isKinematic = false;
  Steps(100);
  EXPECT_NEAR(part->transform().position().x, 4.0f, 0.05f);
  EXPECT_NEAR(part->transform().position().z, 2.0f, 0.05f);
  EXPECT_NEAR(part->transform().position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsBodies, TeleportKeepsTheBodyWhereGameCodePutIt) {
  Ground();
  GameObject* car = Box("Car", {0, 0.5f, 0}, {1, 1, 1}, 10.0f);
  Rigidbody* rb = car->GetComponent<Rigidbody>();
  Steps(20);
  car->transform().SetPosition({30, 0.5f, -7});
  rb->SetVelocity({0, 0, 0});
  rb->SetAngularVelocity({0, 0, 0});
  Steps(20);
  EXPECT_NEAR(glm::distance(car->transform().position(), glm::vec3(30, 0.5f, -7)), 0.0f, 0.01f);
}

TEST_F(PhysicsBodies, CentreOfMassFollowsTheCollidersUntilSet) {
  GameObject* g = CreateGameObject("Body");
  g->AddComponent<BoxCollider>()->center = {0, 0, 2};
  Rigidbody* rb = g->AddComponent<Rigidbody>();
  rb->useGravity = false;
  Steps(1);
  EXPECT_NEAR(glm::distance(rb->centerOfMass(), glm::vec3(0, 0, 2)), 0.0f, 1e-4f);
  rb->SetCenterOfMass({0, -0.5f, 0});
  Steps(1);
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -0.5f, 0));
  EXPECT_NEAR(glm::distance(rb->worldCenterOfMass(), glm::vec3(0, -0.5f, 0)), 0.0f, 1e-4f);
  // Moving the centre does not move the object.
  EXPECT_NEAR(glm::length(g->transform().position()), 0.0f, 1e-4f);
}

TEST_F(PhysicsBodies, HidingABodyKeepsItsMotionForWhenItShowsAgain) {
  Rigidbody* rb = Floating("Body", {0, 50, 0}, 1.0f);
  rb->SetVelocity({2, 0, 0});
  Steps(5);
  rb->gameObject().SetActive(false);
  const glm::vec3 hiddenAt = rb->transform().position();
  Steps(5);
  EXPECT_EQ(rb->transform().position(), hiddenAt);
  EXPECT_EQ(physics.bodyCount(), 0);
  rb->gameObject().SetActive(true);
  Steps(5);
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
  EXPECT_GT(rb->transform().position().x, hiddenAt.x + 0.15f);
}

}  // namespace
}  // namespace ml::physics_test
