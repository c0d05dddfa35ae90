// Animals, rock falls, water contacts and the ground probe on the real physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "gameplay/level_props.h"
#include "gameplay/props_animal.h"
#include "gameplay/props_animal_body.h"
#include "gameplay/props_ground_probe.h"
#include "gameplay/props_rock_fall.h"
#include "gameplay/props_water.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml {
namespace {

// Each test builds a small scene in its own Runtime and PhysicsWorld, lets simulated time pass in
// 0.02 s frames, and then reads component state back. Ground, RollingGround and CrossingAnimal put
// together the common scenes, while Seconds drives the clock. Components do their work inside
// Frame, so a test sets up its objects and flags first, runs time, and only then checks. The waits
// are chosen around known speeds and delays, so changing one of those in the game code can mean
// changing the waits here.
class Props : public ::testing::Test {
 protected:
  // Declared before physics, so it is constructed first and destroyed last.
  Runtime rt;
  PhysicsWorld physics;

  // Adding 0.5 before the cast rounds to the nearest frame, so a quotient just under a whole
  // number loses none: 0.5 s gives 25 frames, 0.1 s gives 5.
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s / 0.02 + 0.5); i < n; ++i) rt.Frame(0.02);
  }
  // No Rigidbody is added, so the box stays fixed in the world. Its position is the centre and its
  // size the full extent.
  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, const std::string& tag = "Untagged") {
    GameObject* g = CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // Centred at y = -0.5 and 1 m thick, so the surface lies at y = 0.
  void Ground() { Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, "Terrain"); }
  // Rolling ground of 2.5 m cells around the origin, as a level's: animals' boxes take their
  // contacts from it.
  std::shared_ptr<HeightfieldData> RollingGround() {
    auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(81, 200, 200, 10));
    // Heights are fractions of the 10 m passed to Flat, so the swells stay within 0.4 m of zero.
    // The middle sample, r = c = 40, gives 0.04 * sin(12) * cos(8), about 0.003, or 3 cm at the
    // world origin.
    for (int r = 0; r < 81; ++r)
      for (int c = 0; c < 81; ++c) data->heights[r * 81 + c] = 0.04f * std::sin(c * 0.3f) * std::cos(r * 0.2f);
    GameObject* ground = CreateGameObject("Ground");
    ground->tag = "Terrain";
    // Shifts the 200 m square so that its middle is at the origin. Code that samples the data
    // directly has to add the 100 back to x and z.
    ground->transform().SetPosition({-100, 0, -100});
    ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
    return data;
  }
  // An animal at the origin facing +z that has been told to cross (as the mission triggers do).
  GameObject* CrossingAnimal() {
    // The animal is built with AnimalMove disabled, so it stands still through the first 0.1 s.
    // Setting "Run" and enabling the component then starts the walk, and no frame has run since
    // when this returns.
    GameObject* root = CreateGameObject("Level");
    GameObject* animal = BuildAnimal(CurrentScene(), root, "deer", {0, 0, 0}, 0.0f, 10.0f, {40, 20});
    BuildStopLine(CurrentScene(), *root, {0, 0, 10}, 0.0f);
    Seconds(0.1);
    animal->GetComponent<Animator>()->SetBool("Run", true);
    animal->GetComponent<AnimalMove>()->SetEnabled(true);
    return animal;
  }
};

TEST_F(Props, AnimalWalksToItsStopLineIdlesAndDisappears) {
  Ground();
  GameObject* animal = CrossingAnimal();
  auto* move = animal->GetComponent<AnimalMove>();
  Seconds(0.5);
  EXPECT_NEAR(animal->transform().position().z, 0.5f * AnimalMove::kWalkSpeed, 0.6f) << "5 units a second";
  // Three seconds at 5 units a second would cover 15 m, so an animal that ignored the line at z =
  // 10 would be well past it.
  Seconds(2.5);
  EXPECT_TRUE(move->isReached());
  // Reached but not down means it arrived on foot; a hit sets both, as the next test shows.
  EXPECT_FALSE(move->isDown());
  const Animator* animator = animal->GetComponent<Animator>();
  EXPECT_TRUE(animator->GetBool("Idle"));
  EXPECT_FALSE(animator->GetBool("Run"));
  const float stoppedAt = animal->transform().position().z;
  EXPECT_LT(stoppedAt, 10.0f);
  // The vehicle drives through the crossing again: the mission triggers say "Run" once more.
  animal->GetComponent<Animator>()->SetBool("Run", true);
  move->SetEnabled(true);
  Seconds(1.0);
  EXPECT_NEAR(animal->transform().position().z, stoppedAt, 0.2f) << "it stays at its line";
  EXPECT_FALSE(animator->GetBool("Run"));
  EXPECT_EQ(animator->state(), Animator::State::Idle);
  EXPECT_TRUE(animal->activeSelf());
  // The walk takes at most about 2 s and 8.5 s have now passed since it began. Even a countdown
  // started afresh by the second "Run", at 3 s, would be over at 8 s.
  Seconds(4.5);
  EXPECT_FALSE(animal->activeSelf()) << "hidden 5 s after stopping";
}

TEST_F(Props, AnimalHitByTheVehicleGoesLooseAndDisappears) {
  Ground();
  GameObject* animal = CrossingAnimal();
  // Something tagged "Player" runs into it from ahead; its colliders sit on a child, as a vehicle's do.
  GameObject* car = CreateGameObject("Car");
  car->tag = "Player";
  car->transform().SetPosition({0, 1.0f, 6.0f});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1500;
  GameObject* shell = CreateGameObject("BodyCollider", car);
  shell->AddComponent<BoxCollider>()->size = {2, 1.2f, 4};
  // The shell's front face starts at z = 4 and closes on the walking animal at about 17 m/s, so
  // they meet well inside the 0.6 s that follow.
  rb->SetVelocity({0, 0, -12});
  Seconds(0.6);
  auto* move = animal->GetComponent<AnimalMove>();
  ASSERT_TRUE(move->isDown());
  EXPECT_TRUE(move->isReached());
  const Animator* animator = animal->GetComponent<Animator>();
  EXPECT_TRUE(animator->GetBool("Die"));
  EXPECT_FALSE(animator->GetBool("Run"));
  // The animator is off, yet its flags can still be read. The parts now belong to the physics.
  EXPECT_FALSE(animator->enabled());
  // Every part is a loose body now.
  for (Rigidbody* part : animal->GetComponentsInChildren<Rigidbody>(true)) {
    // The reverse of the waiting state, where a part such as the head is kinematic with its
    // collider off.
    EXPECT_FALSE(part->isKinematic) << part->gameObject().name;
    EXPECT_TRUE(part->detectCollisions) << part->gameObject().name;
  }
  for (Collider* c : animal->GetComponentsInChildren<Collider>(true)) EXPECT_TRUE(c->enabled()) << c->gameObject().name;
  Seconds(5.2);
  EXPECT_FALSE(animal->activeSelf());
}

TEST_F(Props, AnimalHitOnAHeightfieldGoesLooseAndItsPartsRestOnTheGround) {
  auto data = RollingGround();
  // Adding 100 turns world x and z into the terrain's own coordinates, undoing the offset set in
  // RollingGround.
  auto groundAt = [&](glm::vec3 p) { return data->SampleHeight(p.x + 100, p.z + 100); };
  GameObject* animal = CrossingAnimal();
  Seconds(0.3);
  EXPECT_NEAR(animal->transform().position().y, groundAt(animal->transform().position()), 0.05f) << "walks on it";
  GameObject* car = CreateGameObject("Car");
  car->tag = "Player";
  // Taken before the hit: it places the car 6 m ahead and is later the mark for how far the animal
  // was thrown.
  const glm::vec3 at = animal->transform().position();
  car->transform().SetPosition({at.x, groundAt(at) + 1.0f, at.z + 6.0f});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1500;
  rb->useGravity = false;  // a battering ram at the animal's height, not a car on this ground
  GameObject* shell = CreateGameObject("BodyCollider", car);
  shell->AddComponent<BoxCollider>()->size = {2, 1.2f, 4};
  rb->SetVelocity({0, 0, -12});
  Seconds(0.6);
  ASSERT_TRUE(animal->GetComponent<AnimalMove>()->isDown());
  // With the car gone, nothing but the ground and the other parts can hold a part up or keep it
  // moving.
  car->SetActive(false);
  Seconds(3.0);
  EXPECT_LT(animal->transform().position().z, at.z - 1.0f) << "thrown back";
  EXPECT_NEAR(animal->transform().position().y, groundAt(animal->transform().position()), 0.3f) << "lies on the ground";
  // Every loose part comes to rest on the ground (or on the animal), none sinks through it.
  for (Rigidbody* part : animal->GetComponentsInChildren<Rigidbody>(true)) {
    const glm::vec3 p = part->gameObject().transform().position();
    EXPECT_GT(p.y, groundAt(p) - 0.05f) << part->gameObject().name;
    // The 2 m allowance leaves room for a part lying on top of others.
    EXPECT_LT(p.y, groundAt(p) + 2.0f) << part->gameObject().name;
    EXPECT_LT(glm::length(part->velocity()), 0.2f) << part->gameObject().name;
  }
}

TEST_F(Props, WaitingAnimalIsOneAnimatedBody) {
  Ground();
  GameObject* root = CreateGameObject("Level");
  GameObject* animal = BuildAnimal(CurrentScene(), root, "cow", {0, 0, 0}, 90.0f, 12.0f, {40, 20});
  Seconds(0.5);
  EXPECT_TRUE(animal->GetComponent<Animator>()->enabled());
  EXPECT_FALSE(animal->GetComponent<AnimalMove>()->enabled());
  // The root is a dynamic body that could be pushed or slide, which is why the position is checked
  // at the end.
  EXPECT_FALSE(animal->GetComponent<Rigidbody>()->isKinematic);
  for (BoxCollider* box : animal->GetComponents<BoxCollider>()) EXPECT_TRUE(box->enabled());
  Transform* head = animal->transform().Find("Head");
  ASSERT_TRUE(head);
  EXPECT_FALSE(head->gameObject().GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(head->gameObject().GetComponent<Rigidbody>()->isKinematic);
  EXPECT_NEAR(animal->transform().position().x, 0.0f, 0.05f) << "it waits where it was put";
}

TEST_F(Props, WaitingAnimalOnAHeightfieldFallsAsleepAndStaysAsleep) {
  RollingGround();
  GameObject* root = CreateGameObject("Level");
  GameObject* animal = BuildAnimal(CurrentScene(), root, "cow", {3, 0, -2}, 90.0f, 12.0f, {40, 20});
  const auto* rb = animal->GetComponent<Rigidbody>();
  Seconds(3.0);  // Bullet puts a body to sleep after 2 s at rest
  ASSERT_TRUE(rb->IsSleeping()) << "nothing to do until its crossing starts it";
  // Checking after each of the 200 frames (4 s) catches a short wake that a single check at the
  // end would miss.
  for (int i = 0; i < 200; ++i) {
    rt.Frame(0.02);
    ASSERT_TRUE(rb->IsSleeping()) << "woken at frame " << i;
  }
}

TEST_F(Props, RockFallClearsAfterTenRealSecondsEvenWhilePaused) {
  Ground();
  GameObject* holder = CreateGameObject("Templates");
  // Under an inactive holder the template stays dormant, while the copy made from it is active in
  // the scene.
  holder->SetActive(false);
  GameObject* fall = BuildRockFallTemplate(CurrentScene(), *holder, 4, 0.6f, 3);
  GameObject* copy = Instantiate(*fall, glm::vec3(0, 6, 0), fall->transform().rotation());
  ASSERT_TRUE(copy->activeInHierarchy());
  // A copy of the list, whose handles turn false once their rocks are destroyed.
  auto rocks = copy->GetComponent<DestroyRocks>()->Rocks;
  ASSERT_EQ(rocks.size(), 4u);
  for (auto& r : rocks) EXPECT_NE(r.get(), nullptr);
  Seconds(0.2);
  // At this scale 9.5 s of frames add less than 1 ms of game time, so a countdown in scaled time
  // would not finish. The checks fall at 9.7 s and 10.3 s of real time, either side of the limit.
  Time::SetTimeScale(0.0001f);  // paused
  Seconds(9.5);
  for (auto& r : rocks) EXPECT_TRUE(r) << "still there before 10 s";
  Seconds(0.6);
  for (auto& r : rocks) EXPECT_FALSE(r) << "gone after 10 s of real time";
  for (auto& r : fall->GetComponent<DestroyRocks>()->Rocks) EXPECT_TRUE(r) << "the template keeps its rocks";
  // The scale is static and would carry over into later tests. The ASSERTs, which can return
  // early, all come before it is changed.
  Time::SetTimeScale(1.0f);
}

TEST_F(Props, RocksSplashOnWater) {
  // One rock drops onto a solid "Water" floor, another through a "Water" trigger onto dry ground.
  Box("RiverBed", {0, -0.5f, 0}, {10, 1, 10}, "Water");
  Box("Meadow", {30, -0.5f, 0}, {10, 1, 10}, "Terrain");
  GameObject* pool = Box("Pool", {30, 2, 0}, {6, 2, 6}, "Water");
  // Set before the first frame, so the pool never acts as a solid. It spans y = 1 to 3, between
  // the rock's start at 5 and the meadow's surface at 0.
  pool->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* holder = CreateGameObject("Templates");
  holder->SetActive(false);
  GameObject* fall = BuildRockFallTemplate(CurrentScene(), *holder, 1, 0.5f, 1);
  GameObject* a = Instantiate(*fall, glm::vec3(0, 3, 0), glm::quat(1, 0, 0, 0));
  GameObject* b = Instantiate(*fall, glm::vec3(30, 5, 0), glm::quat(1, 0, 0, 0));
  // The tests rely on this child order: the rock is the copy's first child and the splash is the
  // rock's first child.
  GameObject* rockA = &a->transform().GetChild(0)->gameObject();
  GameObject* rockB = &b->transform().GetChild(0)->gameObject();
  GameObject* splashA = &rockA->transform().GetChild(0)->gameObject();
  GameObject* splashB = &rockB->transform().GetChild(0)->gameObject();
  EXPECT_FALSE(splashA->activeSelf());
  EXPECT_FALSE(splashB->activeSelf());
  // A free fall from 5 m takes about 1 s, so both rocks have come down by then.
  Seconds(1.5);
  EXPECT_TRUE(splashA->activeSelf()) << "landing on a Water object shows the first child";
  EXPECT_TRUE(splashB->activeSelf()) << "a Water trigger shows ObjectOn's Water";
}

TEST_F(Props, RockLandingOnDryGroundDoesNotSplash) {
  Ground();
  GameObject* holder = CreateGameObject("Templates");
  holder->SetActive(false);
  GameObject* fall = BuildRockFallTemplate(CurrentScene(), *holder, 1, 0.5f, 1);
  GameObject* a = Instantiate(*fall, glm::vec3(0, 3, 0), glm::quat(1, 0, 0, 0));
  Seconds(1.5);
  EXPECT_FALSE(a->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf());
}

// Ground probe: which wheel is read and what its ground means.
TEST_F(Props, GroundProbeReadsRearLeftFirstThenFrontRight) {
  struct Case {
    const char* rearLeft;  // tag of the ground under the rear-left wheel, nullptr = in the air
    const char* frontRight;
    bool water, sand;
  };
  const Case cases[] = {
      {nullptr, "Water", true, false},    // rear-left in the air: the front-right decides
      {"Terrain", "Water", false, true},  // rear-left first
      {"Water", "Terrain", true, false}, {"Untagged", "Water", false, false},  // any other ground clears both
      {nullptr, "Terrain", false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Earlier cars and patches stay in the scene, so each case gets its own spot 40 m along. The
    // increment happens here, so failure messages count cases from 1.
    const float x0 = 40.0f * n++;
    // Wheels of a 1.6 m x 2.8 m car; each stands on its own patch (or none).
    GameObject* car = CreateGameObject("Car");
    car->transform().SetPosition({x0, 0.9f, 0});
    car->AddComponent<BoxCollider>()->size = {1.8f, 0.4f, 4.0f};
    car->AddComponent<Rigidbody>()->mass = 1200;
    auto wheel = [&](const char* name, glm::vec3 at) {
      GameObject* w = CreateGameObject(name, car);
      w->transform().localPosition = at;
      return w->AddComponent<WheelCollider>();
    };
    WheelCollider* fr = wheel("WheelFR", {0.8f, -0.4f, 1.4f});
    WheelCollider* rl = wheel("WheelRL", {-0.8f, -0.4f, -1.4f});
    auto patch = [&](const char* tag, glm::vec3 at) {
      // A null tag places nothing, leaving that wheel over a gap. A patch reaches 0.6 m from its
      // wheel's centre, so with wheels 1.6 m apart it cannot lie under a neighbour.
      if (tag) Box(std::string("Patch") + tag, {x0 + at.x, -0.5f, at.z}, {1.2f, 1, 1.2f}, tag);
    };
    patch(c.frontRight, {0.8f, 0, 1.4f});
    patch(c.rearLeft, {-0.8f, 0, -1.4f});
    // The other two corners rest on plain props so the car stays level.
    Box("Prop", {x0 - 0.8f, -0.5f, 1.4f}, {1.2f, 1, 1.2f});
    Box("Prop", {x0 + 0.8f, -0.5f, -1.4f}, {1.2f, 1, 1.2f});
    wheel("WheelFL", {-0.8f, -0.4f, 1.4f});
    wheel("WheelRR", {0.8f, -0.4f, -1.4f});
    auto* probe = car->AddComponent<WheelHitCollider>();
    probe->WheelBL = rl;
    probe->WheelFR = fr;
    Seconds(0.1);
    // The static instance follows the newest probe, although those of earlier cases still exist.
    EXPECT_EQ(WheelHitCollider::instance, probe);
    EXPECT_EQ(probe->watercheck, c.water) << "case " << n;
    EXPECT_EQ(probe->SandCheck, c.sand) << "case " << n;
  }
}

TEST_F(Props, GroundProbeKeepsItsAnswerWhileBothWheelsAreInTheAir) {
  GameObject* car = CreateGameObject("Car");
  car->transform().SetPosition({0, 30, 0});
  car->AddComponent<Rigidbody>();
  GameObject* w = CreateGameObject("WheelRL", car);
  auto* probe = car->AddComponent<WheelHitCollider>();
  probe->WheelBL = w->AddComponent<WheelCollider>();
  // Set by hand as if an earlier reading had found water. The car falls from 30 m with nothing
  // below, so no wheel finds ground to replace it.
  probe->watercheck = true;
  Seconds(0.2);
  EXPECT_TRUE(probe->watercheck);
  EXPECT_FALSE(probe->SandCheck);
}

}  // namespace
}  // namespace ml
