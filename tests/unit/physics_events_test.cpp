// Trigger and contact callbacks: order across steps, fast bodies, hiding and destroying.
#include <map>

#include "physics_test_world.h"

namespace ml::physics_test {
namespace {

class PhysicsEvents : public PhysicsFixture {
 protected:
  std::vector<std::string> log;

  // A gravity-free body moving along +x at `speed`, starting at x = `startX`.
  GameObject* Mover(float startX, float speed, glm::vec3 size = {1, 1, 1}) {
    GameObject* g = Box("Mover", {startX, 5, 0}, size, 10.0f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({speed, 0, 0});
    auto* r = g->AddComponent<Recorder>();
    r->log = &log;
    r->prefix = "mover.";
    return g;
  }
  Recorder* Watch(GameObject* g, const std::string& prefix) {
    auto* r = g->AddComponent<Recorder>();
    r->log = &log;
    r->prefix = prefix;
    return r;
  }
  // Steps one at a time, tagging each step's callbacks with its number.
  std::vector<std::string> StepLog(int steps) {
    std::vector<std::string> out;
    for (int i = 0; i < steps; ++i) {
      log.clear();
      Steps(1);
      for (auto& s : log) out.push_back(std::to_string(i) + " " + s);
    }
    return out;
  }
};

TEST_F(PhysicsEvents, EnterStayExitInStepOrderOnBothSides) {
  // A 1 m box at 5 m/s moves 0.1 m a step; the 1 m trigger at x = 0 spans x -0.5..0.5,
  // so the box overlaps it while its centre is within (-1, 1).
  Watch(Trigger("Gate", {0, 5, 0}, {1, 4, 4}), "gate.");
  Mover(-1.25f, 5.0f);
  const auto steps = StepLog(30);
  auto first = [&](const std::string& what) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].find(what) != std::string::npos) return int(i);
    return -1;
  };
  auto stepOf = [&](int index) { return std::stoi(steps[index]); };
  const int enter = first("gate.Enter:Mover"), exit = first("gate.Exit:Mover");
  ASSERT_GE(enter, 0);
  ASSERT_GE(exit, 0);
  EXPECT_GE(first("mover.Enter:Gate"), 0);
  EXPECT_GE(first("mover.Exit:Gate"), 0);
  // Enters after ~2.5 steps (x from -1.25 past -1), leaves ~20 steps later; Stay every step between.
  EXPECT_NEAR(stepOf(enter), 2, 1);
  EXPECT_NEAR(stepOf(exit) - stepOf(enter), 20, 1);
  int stays = 0;
  for (auto& s : steps) stays += s.find("gate.Stay:Mover") != std::string::npos;
  EXPECT_EQ(stays, stepOf(exit) - stepOf(enter));
  // Within the first step: Enter before Stay.
  EXPECT_LT(enter, first("gate.Stay:Mover"));
  for (auto& s : steps) EXPECT_EQ(std::count(steps.begin(), steps.end(), s), 1) << s;  // no doubles
}

TEST_F(PhysicsEvents, FastBodyThroughThinTriggerStillEntersAndExits) {
  // 150 m/s covers 3 m per step: the 5 cm gate is never overlapped at a step's end.
  Watch(Trigger("Gate", {0, 5, 0}, {0.05f, 4, 4}), "gate.");
  Mover(-1.4f, 150.0f, {0.2f, 0.2f, 0.2f});
  const auto steps = StepLog(4);
  EXPECT_EQ(steps, (std::vector<std::string>{"0 gate.Enter:Mover", "0 mover.Enter:Gate", "0 gate.Stay:Mover",
                                             "0 mover.Stay:Gate", "1 gate.Exit:Mover", "1 mover.Exit:Gate"}));
}

TEST_F(PhysicsEvents, StaticTriggerIgnoresStaticColliders) {
  // No body on either side: no events, as in every engine of this kind.
  Watch(Trigger("Gate", {0, 0, 0}, {2, 2, 2}), "gate.");
  Box("Rock", {0, 0, 0}, {1, 1, 1});
  Steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsEvents, HidingTheTriggerGivesTheBodyAnExit) {
  GameObject* gate = Trigger("Gate", {0, 5, 0}, {4, 4, 4});
  Watch(gate, "gate.");
  Mover(0.0f, 0.0f);
  Steps(2);
  log.clear();
  gate->SetActive(false);
  Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"mover.Exit:Gate"}));
  log.clear();
  gate->SetActive(true);
  Steps(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"gate.Enter:Mover", "mover.Enter:Gate", "gate.Stay:Mover", "mover.Stay:Gate"}));
}

TEST_F(PhysicsEvents, DestroyingAndHidingInsideTheCallbacksIsSafe) {
  GameObject* gate = Trigger("Gate", {0, 5, 0}, {4, 4, 4});
  GameObject* mover = Mover(0.0f, 0.0f);
  // The gate destroys both objects on entry; the mover then hides the gate in its own Enter.
  Watch(gate, "gate.")->hook = [&](const std::string& kind, Collider& other) {
    Destroy(&other.gameObject());
    Destroy(gate);
  };
  mover->GetComponent<Recorder>()->hook = [&](const std::string&, Collider& other) {
    other.gameObject().SetActive(false);
  };
  Steps(1);
  // Destroy takes effect at the end of the frame, so the mover still hears its Enter; nothing
  // reaches or mentions the hidden gate after that.
  EXPECT_EQ(log, (std::vector<std::string>{"gate.Enter:Mover", "mover.Enter:Gate"}));
  Steps(5);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(rt.activeScene().Find("Gate"), nullptr);
  EXPECT_EQ(rt.activeScene().Find("Mover"), nullptr);
  EXPECT_EQ(physics.colliderCount(), 0);
  EXPECT_EQ(physics.bodyCount(), 0);
}

TEST_F(PhysicsEvents, TriggerOnAChildOfTheBodyReportsToTheBodyToo) {
  GameObject* car = Box("Car", {0, 5, 0}, {1, 1, 1}, 10.0f);
  car->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* sensor = CreateGameObject("Sensor", car);
  sensor->AddComponent<SphereCollider>()->isTrigger = true;
  Watch(car, "car.");
  Watch(sensor, "sensor.");
  Box("Crate", {0, 5, 0}, {0.5f, 0.5f, 0.5f});  // static, inside the sensor and the car
  Steps(1);
  EXPECT_NE(std::find(log.begin(), log.end(), "car.Enter:Crate"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "sensor.Enter:Crate"), log.end());
}

TEST_F(PhysicsEvents, CollisionEnterOnceWithTheOtherSide) {
  GameObject* ground = Ground();
  ground->tag = "Water";
  Watch(ground, "ground.");
  GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 5.0f);
  Recorder* r = Watch(crate, "crate.");
  Steps(100);
  EXPECT_EQ(std::count(log.begin(), log.end(), "crate.Collide:Ground"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "ground.Collide:Crate"), 1);
  ASSERT_EQ(r->collisions.size(), 1u);
  const Collision& c = r->collisions.front();
  EXPECT_TRUE(c.CompareTag("Water"));
  EXPECT_EQ(c.rigidbody, nullptr);  // the ground is static
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_GT(c.contacts.front().normal.y, 0.9f);  // pointing from the ground up to the crate
  EXPECT_GT(c.impulse.y, 0.0f);
  // It came to rest on the ground.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace ml::physics_test

namespace ml::physics_test {
namespace {

TEST_F(PhysicsEvents, VolumeOnABodyFeelsTheTerrainOnlyWhenItReachesIt) {
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(65, 128, 128, 10, 0.2f));  // ground at 2 m
  GameObject* ground = CreateGameObject("Terrain");
  ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
  GameObject* animal = Box("Animal", {64, 10, 64}, {1, 1, 1}, 50.0f);
  Rigidbody* rb = animal->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* sense = CreateGameObject("Sense", animal);
  auto* box = sense->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {40, 4, 24};
  Watch(sense, "sense.");
  Steps(2);
  EXPECT_TRUE(log.empty());       // 8 m above the ground, reaching down to 8 m
  rb->MovePosition({64, 3, 64});  // now reaching down to 1 m
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"sense.Enter:Terrain", "sense.Stay:Terrain"}));
  log.clear();
  rb->MovePosition({64, 10, 64});
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"sense.Exit:Terrain"}));
}

// A volume fixed in the world is tested only where something that moves with a body is: a body,
// or a volume riding on one. Both must still be found when they arrive from far away.
TEST_F(PhysicsEvents, AFixedVolumeFindsABodyAndARidingVolumeComingFromFarAway) {
  Watch(Trigger("Gate", {0, 5, 0}, {1, 4, 4}), "gate.");
  GameObject* mover = Mover(-60.0f, 100.0f, {0.5f, 0.5f, 0.5f});
  GameObject* sense = CreateGameObject("Sense", mover);
  sense->transform().localPosition = {0, 0, 1.5f};  // beside the body, within the gate's width
  auto* box = sense->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {1, 1, 1};
  Steps(25);  // 2 m a step: at the gate from step 30
  EXPECT_TRUE(log.empty());
  const auto steps = StepLog(10);
  auto seen = [&](const std::string& what) {
    return std::any_of(steps.begin(), steps.end(),
                       [&](const std::string& s) { return s.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(seen("gate.Enter:Mover"));
  EXPECT_TRUE(seen("gate.Enter:Sense"));  // a volume against a volume, one of them on a body
  EXPECT_TRUE(seen("gate.Exit:Sense"));
}

// Static colliders are placed again only when a transform above them changed: a move of the
// collider's own object, or of any parent, must still carry it along at the next step.
TEST_F(PhysicsEvents, AStaticColliderMovesWithItsParents) {
  GameObject* yard = CreateGameObject("Yard");
  GameObject* shed = CreateGameObject("Shed", yard);
  GameObject* wall = Box("Wall", {0, 0, 0}, {1, 4, 4});
  wall->transform().SetParent(&shed->transform(), false);
  auto hitX = [] {
    RaycastHit hit;
    return Physics::Raycast({-20, 0, 0}, {1, 0, 0}, hit, 40.0f) ? hit.point.x : 999.0f;
  };
  Steps(1);
  EXPECT_NEAR(hitX(), -0.5f, 1e-3f);
  const struct {
    Transform* moved;
    glm::vec3 to;
    float wallFace;
  } moves[] = {{&wall->transform(), {2, 0, 0}, 1.5f},
               {&shed->transform(), {3, 0, 0}, 4.5f},
               {&yard->transform(), {-6, 0, 0}, -1.5f}};
  for (const auto& m : moves) {
    m.moved->localPosition = m.to;
    Steps(1);
    EXPECT_NEAR(hitX(), m.wallFace, 1e-3f) << m.moved->gameObject().name;
  }
  yard->transform().localScale = {2, 1, 1};  // the shape grows with the scale
  Steps(1);
  EXPECT_NEAR(hitX(), -6 + 2 * (3 + 2) - 1.0f, 1e-3f);
}

// Turning a collider into a trigger (or back) while the game runs changes what it does from the
// next step on, whether it stands alone or is a part of a body.
TEST_F(PhysicsEvents, ACollidersTriggerRoleCanChangeWhileTheGameRuns) {
  GameObject* floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  Watch(floor, "floor.");
  GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 5.0f);
  Steps(60);
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);  // resting on the floor
  floor->GetComponent<BoxCollider>()->isTrigger = true;
  crate->GetComponent<Rigidbody>()->WakeUp();
  log.clear();
  Steps(15);
  EXPECT_LT(crate->transform().position().y, 0.7f);  // falling through
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "floor.Enter:Crate");
  // The floor solid again, the crate's box a volume on its body: nothing holds the crate now, and
  // the two still overlap (the same pair, so it stays).
  floor->GetComponent<BoxCollider>()->isTrigger = false;
  crate->GetComponent<BoxCollider>()->isTrigger = true;
  const float y = crate->transform().position().y;
  log.clear();
  Steps(2);
  EXPECT_LT(crate->transform().position().y, y);
  EXPECT_EQ(log, (std::vector<std::string>{"floor.Stay:Crate", "floor.Stay:Crate"}));
}

// A volume on a body that does not move is not tested again against fixed things that did not
// change; any change on either side, or a body coming by, must still show.
TEST_F(PhysicsEvents, AStillVolumeOnABodyNoticesWhatChangesAroundIt) {
  GameObject* animal = Box("Animal", {0, 5, 0}, {1, 1, 1}, 50.0f);
  animal->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* zone = CreateGameObject("Zone", animal);
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 2, 10};
  Watch(zone, "zone.");
  GameObject* tree = Box("Tree", {3, 5, 0}, {1, 4, 1});
  auto run = [&](int steps) {
    log.clear();
    Steps(steps);
    return log;
  };
  const std::vector<std::string> staying{"zone.Stay:Tree", "zone.Stay:Tree", "zone.Stay:Tree"};
  EXPECT_EQ(run(3),
            (std::vector<std::string>{"zone.Enter:Tree", "zone.Stay:Tree", "zone.Stay:Tree", "zone.Stay:Tree"}));
  EXPECT_EQ(run(3), staying);
  tree->transform().localPosition.x = 30;  // the fixed collider moves away
  EXPECT_EQ(run(1), (std::vector<std::string>{"zone.Exit:Tree"}));
  tree->transform().localPosition.x = -3;
  EXPECT_EQ(run(1), (std::vector<std::string>{"zone.Enter:Tree", "zone.Stay:Tree"}));
  tree->SetActive(false);
  EXPECT_EQ(run(1), (std::vector<std::string>{"zone.Exit:Tree"}));
  Box("Rock", {0, 5, 4}, {1, 1, 1});  // a new fixed collider inside
  EXPECT_EQ(run(1), (std::vector<std::string>{"zone.Enter:Rock", "zone.Stay:Rock"}));
  GameObject* car = Mover(-20.0f, 40.0f);  // 0.8 m a step along x, through the zone
  car->transform().localPosition.z = -2;
  const auto passing = run(40);
  EXPECT_NE(std::find(passing.begin(), passing.end(), "zone.Enter:Mover"), passing.end());
  EXPECT_NE(std::find(passing.begin(), passing.end(), "zone.Exit:Mover"), passing.end());
  animal->GetComponent<Rigidbody>()->MovePosition({0, 5, 30});  // the volume moves off the rock
  EXPECT_EQ(run(1), (std::vector<std::string>{"zone.Exit:Rock"}));
}

TEST_F(PhysicsEvents, AWalkingVolumeOnABodyMeetsEachFixedThingOnItsWay) {
  // An animal's 4 m zone walks 5 cm a step along x past 0.5 m posts (z = 0), for long enough that
  // what it keeps of its surroundings is looked for again several times. A post is put down just
  // ahead while it walks, and one is taken away while the zone holds it.
  GameObject* animal = Box("Animal", {0, 5, 0}, {1, 1, 1}, 50.0f);
  auto* rb = animal->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* zone = CreateGameObject("Zone", animal);
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 2, 4};
  Watch(zone, "zone.");
  GameObject* posts[] = {Box("Post3", {3, 5, 0}, {0.5f, 4, 0.5f}), Box("Post6", {6, 5, 0}, {0.5f, 4, 0.5f}),
                         Box("Post9", {9, 5, 0}, {0.5f, 4, 0.5f})};
  std::map<std::string, std::vector<int>> entered, left;
  for (int step = 0; step < 260; ++step) {
    if (step == 90) Box("Late", {7.2f, 5, 1}, {0.5f, 4, 0.5f});
    if (step == 130) posts[1]->SetActive(false);
    rb->MovePosition({0.05f * float(step + 1), 5, 0});  // where the zone's centre is after this step
    log.clear();
    Steps(1);
    for (const std::string& s : log) {
      if (s.rfind("zone.Enter:", 0) == 0) entered[s.substr(11)].push_back(step);
      if (s.rfind("zone.Exit:", 0) == 0) left[s.substr(10)].push_back(step);
    }
  }
  // The zone meets a post at x = P while its centre is within 2.25 m of it: from the step its
  // centre passes P - 2.25 until it passes P + 2.25 (a step or two either way for the margins).
  auto stepAt = [](float x) { return int(x / 0.05f) - 1; };
  const struct {
    const char* post;
    float x;
    int leaves;  // -1: where the zone passes it
  } expected[] = {{"Post3", 3.0f, -1}, {"Post6", 6.0f, 130}, {"Late", 7.2f, -1}, {"Post9", 9.0f, -1}};
  for (const auto& e : expected) {
    ASSERT_EQ(entered[e.post].size(), 1u) << e.post;
    ASSERT_EQ(left[e.post].size(), 1u) << e.post;
    EXPECT_NEAR(entered[e.post][0], stepAt(e.x - 2.25f), 2) << e.post;
    EXPECT_NEAR(left[e.post][0], e.leaves >= 0 ? e.leaves : stepAt(e.x + 2.25f), e.leaves >= 0 ? 0 : 2) << e.post;
  }
}

}  // namespace
}  // namespace ml::physics_test
