// Dents and the deform event, the broken-window reaction, and the four-legged animator.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "art/sounds.h"
#include "engine/scene/runtime.h"
#include "gameplay/game_manager.h"
#include "gameplay/props_car_broke.h"
#include "gameplay/props_switches.h"
#include "gameplay/suv_controller.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/deform.h"
#include "platform/render.h"

namespace ml {
namespace {

// Exercises three kinds of reaction on small scenes built by hand: a mesh that dents under
// impacts, the glass that breaks when a dent is bad enough, and an animal whose parts are swung by
// an animator. An impact goes to the deformer, which moves vertices and then tells its listeners,
// and the window tests extend the same fixture by adding such a listener. The animator tests set
// parameters, step frames of 0.02 s and read the parts' local poses back.
class Deform : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject* body = nullptr;
  MeshDeformer* deformer = nullptr;
  MeshRenderer* renderer = nullptr;
  MeshPtr shared;

  void SetUp() override {
    // A 2 x 1 x 4 m body of 1000 kg whose mesh another object shares.
    shared = MeshBuilder::Share(MeshBuilder::Plane({2.0f, 4.0f}, 8));
    body = CreateGameObject("Body");
    renderer = body->AddComponent<MeshRenderer>(shared, nullptr);
    // The twin shows whether a dent was written into the shared mesh instead of into a copy.
    CreateGameObject("Twin")->AddComponent<MeshRenderer>(shared, nullptr);
    deformer = body->AddComponent<MeshDeformer>();
    // Matches the factor 1000 in Hit: an impulse of 5000 on 1000 kg is a speed change of 5 m/s.
    deformer->mass = 1000.0f;
  }
  // An impact whose speed change is `speed` m/s, straight down onto the middle of the sheet.
  bool Hit(float speed) { return deformer->Impact({0.0f, 0.0f, 0.0f}, {0.0f, -speed * 1000.0f, 0.0f}); }
  // Starts at 0 because the undented sheet lies at y = 0. It reads the renderer's current mesh,
  // since the first dent replaces the shared one.
  float Deepest() const {
    float lowest = 0.0f;
    for (const glm::vec3& p : renderer->mesh->positions) lowest = std::min(lowest, p.y);
    return lowest;
  }
};

TEST_F(Deform, ImpactsBelowTheThresholdChangeNothing) {
  int events = 0;
  deformer->AddDeformListener([&](MeshDeformer&) { ++events; });
  EXPECT_FALSE(Hit(deformer->impactThreshold * 0.9f));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(renderer->mesh, shared) << "no copy made";
  EXPECT_FLOAT_EQ(deformer->structuralDamage(), 0.0f);
}

TEST_F(Deform, ImpactDentsNearTheContactOnlyAndKeepsSharedMeshes) {
  // The version is compared as well as the vertices, so a write that happened to leave the same
  // positions would still show.
  const std::uint64_t before = shared->version();
  std::vector<float> damages;
  deformer->AddDeformListener([&](MeshDeformer& d) { damages.push_back(d.structuralDamage()); });
  // Only the part above the threshold counts as damage, here 5 m/s times damagePerSpeed.
  ASSERT_TRUE(Hit(deformer->impactThreshold + 5.0f));
  ASSERT_EQ(damages.size(), 1u);
  EXPECT_NEAR(damages[0], 5.0f * deformer->damagePerSpeed, 1e-5f);
  EXPECT_NE(renderer->mesh, shared) << "the dented body has its own mesh";
  EXPECT_EQ(shared->version(), before);
  for (const glm::vec3& p : shared->positions) EXPECT_FLOAT_EQ(p.y, 0.0f) << "the twin is untouched";

  EXPECT_LT(Deepest(), -0.05f) << "dented along the impulse";
  for (const glm::vec3& p : renderer->mesh->positions) {
    const float d = glm::length(glm::vec2(p.x, p.z));
    // The contact is at the origin, so the distance in plan is the distance to the dent. The
    // centimetre of margin leaves out vertices on the rim, where rounding could decide.
    if (d > deformer->deformRadius + 0.01f) {
      EXPECT_FLOAT_EQ(p.y, 0.0f) << "far vertices stay";
    }
  }
}

TEST_F(Deform, NoVertexMovesFartherThanTheLimitAndListenersCanLeave) {
  int events = 0;
  const int id = deformer->AddDeformListener([&](MeshDeformer&) { ++events; });
  // Twenty heavy hits on one spot would add up far past the limit if dents simply summed. Each
  // still raises an event and is counted, while the total damage stops at 1.
  for (int i = 0; i < 20; ++i) Hit(deformer->impactThreshold + 40.0f);
  EXPECT_GE(Deepest(), -deformer->maxDeformation - 1e-4f);
  EXPECT_EQ(events, 20);
  EXPECT_EQ(deformer->impactCount(), 20);
  EXPECT_FLOAT_EQ(deformer->totalDamage(), 1.0f);
  deformer->RemoveDeformListener(id);
  Hit(deformer->impactThreshold + 40.0f);
  EXPECT_EQ(events, 20);
}

// The broken-window reaction on the level controller's active vehicle.
class Windows : public Deform {
 protected:
  GameObject* vehicle = nullptr;
  SuvController* suv = nullptr;
  GameManager* gm = nullptr;
  CarBroke* broke = nullptr;

  // The base set-up runs first because CarBroke is added to its body, beside the deformer whose
  // events it takes.
  void SetUp() override {
    Deform::SetUp();
    broke = body->AddComponent<CarBroke>();
    // The controller and the vehicle's mission component stay asleep; only their fields matter.
    GameObject* level = CreateGameObject("GameManager");
    // Switched off before any component is added, so none of them starts. The vehicle is created
    // beneath this object and sleeps with it.
    level->SetActive(false);
    gm = level->AddComponent<GameManager>();
    vehicle = CreateGameObject("Vehicle", level);
    suv = vehicle->AddComponent<SuvController>();
    GameObject* sound = CreateGameObject("GlassBrake");
    suv->GlassBrake = sound->AddComponent<AudioSource>();
    suv->GlassBrake->clip = GeneratedClip("glass_break");
    suv->GlassMaterial = MakeMaterial("Windows", {0.5f, 0.7f, 0.8f, 0.4f});
    GameObject* glass = CreateGameObject("Glass");
    glass->SetActive(false);
    suv->Glass = glass;
    gm->ActiveVehicle = vehicle;
    // Set by hand, as the sleeping controller does not run its own start-up.
    GameManager::instance = gm;
  }
  // The pointer is static and outlives the fixture's scene, so it must not be left pointing at an
  // object that goes away with it.
  void TearDown() override { GameManager::instance = nullptr; }
  // An impact of exactly this structural damage.
  void Dent(float damage) { ASSERT_TRUE(Hit(deformer->impactThreshold + damage / deformer->damagePerSpeed)); }
};

TEST_F(Windows, OnlyRealDamageBreaksTheGlassAndEachSuchDentSoundsAgain) {
  // This dent and the 0.002 one below lie on either side of the damage at which glass breaks. The
  // value is recorded in both cases.
  Dent(0.0005f);
  EXPECT_NEAR(broke->value, 0.0005f, 1e-6f);
  EXPECT_FALSE(suv->Glass->activeSelf());
  EXPECT_FALSE(suv->GlassBrake->isPlaying());
  EXPECT_FLOAT_EQ(suv->GlassMaterial->color.a, 0.4f);

  Dent(0.002f);
  // The value is that of the latest dent, not the sum, which would be 0.0025.
  EXPECT_NEAR(broke->value, 0.002f, 1e-6f);
  EXPECT_TRUE(suv->Glass->activeSelf());
  EXPECT_TRUE(suv->GlassBrake->isPlaying());
  EXPECT_EQ(suv->GlassMaterial->color, glm::vec4(0.0f));

  // Stopped first, so that a playing source below can only mean it was started again.
  suv->GlassBrake->Stop();
  Dent(0.01f);
  EXPECT_TRUE(suv->GlassBrake->isPlaying()) << "a later dent plays the glass again";
}

TEST_F(Windows, SwitchedOffItIgnoresDentsAndSwitchedOnItListensAgain) {
  broke->SetEnabled(false);
  // Switching off removes the listener instead of leaving it to ignore events. Dent still
  // succeeds, because the deformer works without one.
  EXPECT_EQ(deformer->listenerCount(), 0);
  Dent(0.01f);
  EXPECT_FALSE(suv->Glass->activeSelf());
  broke->SetEnabled(true);
  Dent(0.01f);
  EXPECT_TRUE(suv->Glass->activeSelf());
}

TEST_F(Windows, WithoutAnActiveVehicleNothingBreaks) {
  // The damage value is still stored without a vehicle; what depends on the vehicle is skipped.
  gm->ActiveVehicle = nullptr;
  Dent(0.05f);
  EXPECT_NEAR(broke->value, 0.05f, 1e-6f);
  EXPECT_FALSE(suv->Glass->activeSelf());
}

// ---- animator ----

class FourLegs : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject* animal = nullptr;
  Animator* animator = nullptr;
  void SetUp() override {
    animal = CreateGameObject("Deer");
    // Every part rests 0.8 m up, the height the return to rest is checked against.
    for (const char* part : {"Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"})
      CreateGameObject(part, animal)->transform().localPosition = {0.0f, 0.8f, 0.0f};
    animator = animal->AddComponent<Animator>();
  }
  float Swing(const char* leg) {
    const glm::quat q = animal->transform().Find(leg)->localRotation;
    return glm::degrees(glm::eulerAngles(q).x);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(0.02);
  }
};

TEST_F(FourLegs, RunSwingsDiagonalPairsTogether) {
  animator->SetBool("Run", true);
  Frames(5);
  EXPECT_EQ(animator->state(), Animator::State::Run);
  EXPECT_GT(std::abs(Swing("LegFL")), 5.0f);
  // Diagonal legs share one angle and the two front legs have opposite ones: if LegFL is at 20
  // degrees, LegBR is at 20 and LegFR and LegBL are at -20.
  EXPECT_NEAR(Swing("LegFL"), Swing("LegBR"), 0.01f);
  EXPECT_NEAR(Swing("LegFR"), Swing("LegBL"), 0.01f);
  EXPECT_NEAR(Swing("LegFL"), -Swing("LegFR"), 0.01f);
}

TEST_F(FourLegs, StatesFollowTheParametersAndReturnToRest) {
  struct Case {
    bool run, idle, die;
    Animator::State state;
  };
  // Die wins over Run, and Run wins over Idle. The state is read without stepping a frame, so it
  // must follow the parameters at once.
  const Case cases[] = {{false, false, false, Animator::State::Rest},
                        {false, true, false, Animator::State::Idle},
                        {true, true, false, Animator::State::Run},
                        {true, false, true, Animator::State::Die},
                        {false, true, true, Animator::State::Die}};
  for (const Case& c : cases) {
    animator->SetBool("Run", c.run);
    animator->SetBool("Idle", c.idle);
    animator->SetBool("Die", c.die);
    EXPECT_EQ(animator->state(), c.state);
  }
  // Idle is still set from the last case, but Run outranks it. Seven frames take the legs into
  // their swing, and after both flags are cleared a single frame must bring the rest pose back,
  // with no gradual blend.
  animator->SetBool("Run", true);
  animator->SetBool("Die", false);
  Frames(7);
  animator->SetBool("Run", false);
  animator->SetBool("Idle", false);
  Frames(1);
  EXPECT_NEAR(Swing("LegFL"), 0.0f, 1e-3f) << "the rest pose comes back exactly";
  EXPECT_NEAR(animal->transform().Find("Body")->localPosition.y, 0.8f, 1e-4f);
  EXPECT_FALSE(animator->GetBool("Unknown"));
}

TEST_F(FourLegs, DieRollsTheAnimalOntoItsSide) {
  animator->SetBool("Die", true);
  Frames(40);
  // An upright body has up.y = 1. Below 0.3 it has tipped by more than about 72 degrees, and 40
  // frames give it 0.8 s to do so.
  const glm::vec3 up = animal->transform().Find("Body")->up();
  EXPECT_LT(up.y, 0.3f) << "lying on its side";
}

TEST_F(FourLegs, SwitchedOffTheAnimatorFreezesThePartsWhereTheyAre) {
  animator->SetBool("Run", true);
  Frames(6);
  animal->AddComponent<animtoroff>()->AnimOff();
  EXPECT_FALSE(animator->enabled());
  const float frozen = Swing("LegFL");
  Frames(10);
  EXPECT_FLOAT_EQ(Swing("LegFL"), frozen);
}

TEST(Switches, HideHidesItsObject) {
  Runtime rt;
  GameObject* sign = CreateGameObject("Sign");
  sign->AddComponent<hide>()->HideObj();
  EXPECT_FALSE(sign->activeSelf());
}

}  // namespace
}  // namespace ml
