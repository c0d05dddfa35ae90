// The running gear's rig on vehicles of the line-up, headless on the real physics: the shown
// steering follows at its speed, hubs and propeller shafts spin by rpm, springs stretch between the
// absorber ends, the layout steps move the wheel colliders with the tuning, the tuning panel is
// laid out as the game shows it and changes the vehicle live, and the drawn wheels stay on their
// colliders over rough ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/suspension_offroad_car.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_geometry.h"
#include "engine/imgui/gui_backend.h"
#include "engine/log/log_capture.h"
#include "unit/driving_test_world.h"

namespace ml {
namespace {

using testing::DrivingWorld;

// The first vehicle of the catalog, which most tests here run on. They index Wheels[0] to
// Wheels[3] without checking, so this entry has to stay a four-wheeler.
const VehicleSpec& Scout() { return VehicleCatalog::Get().at(0); }
// Gives the first entry with six wheels, or nullptr when the catalog has none, so a caller must
// check before using it.
const VehicleSpec* SixWheeler() {
  for (const VehicleSpec& s : VehicleCatalog::Get().all())
    if (s.wheels == 6) return &s;
  return nullptr;
}

SuspensionOffroadCar* RigOf(OffroadCarController* car) { return car->GetComponent<SuspensionOffroadCar>(); }

// Rotations equal up to sign.
bool SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
  // q and -q are the same rotation, hence the absolute value. The dot of two unit quaternions is
  // the cosine of half the angle between them, so the default tolerance of 1e-4 accepts parts up
  // to about 1.6 degrees apart.
  return std::fabs(glm::dot(a, b)) > 1.0f - tolerance;
}
glm::quat Euler(float x, float y, float z) {
  // Applied to a vector, the roll about z comes first, then the pitch about x, then the yaw about
  // y. The expected poses below depend on this order as soon as two angles are not zero, as for
  // the steering column.
  return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

// Positions relative to the parent, so the comparisons below see only what the layout moved and
// not the vehicle moving in the world.
glm::vec3 LocalOf(const Ref<GameObject>& part) { return part->transform().localPosition; }
glm::vec3 LocalOf(const Ref<WheelCollider>& part) { return part->transform().localPosition; }

TEST(SuspensionRig, ShownSteeringFollowsTheWheelsAtSteeringSpeed) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(Scout());
  w.Run(0.5f);
  SuspensionOffroadCar* rig = RigOf(car);
  rig->SteeringSpeed = 100.0f;  // 2 degrees a step
  const float lock = Scout().SteeringAngle;
  car->externalInput.steer = 1.0f;
  w.Run(0.02f);  // the controller turns the wheels after this step's rig update
  // The physics wheels reach full lock in a single step. The gradual turn measured below therefore
  // comes from the rig's own smoothing and not from the controller.
  ASSERT_FLOAT_EQ(car->Wheels[0].wheelCollider->steerAngle, lock);
  std::vector<float> shown;
  // Forty steps of 2 degrees allow 80 degrees of travel, more than enough to reach the lock and
  // stay there. The first entry is the first rig update that sees the turned wheels, so entry 0 is
  // 2 degrees and entry 4 is 5 * 2 = 10.
  for (int i = 0; i < 40; ++i) {
    w.Run(0.02f);
    shown.push_back(rig->smoothedSteeringAngle());
  }
  EXPECT_NEAR(shown[0], 2.0f, 1e-4f) << "not at once";
  EXPECT_NEAR(shown[4], 10.0f, 1e-4f);
  EXPECT_NEAR(shown.back(), lock, 1e-4f);
  // Knuckles turn with it, the pitman arm against it, the column by the multiplier.
  const OffroadWheel& fl = rig->Wheels[0];
  EXPECT_TRUE(SameRotation(fl.Knuckle->transform().localRotation, Euler(0, lock, 0)));
  EXPECT_TRUE(SameRotation(rig->Wheels[1].Knuckle->transform().localRotation, Euler(0, lock, 0)));
  EXPECT_TRUE(SameRotation(rig->otherElements.SteeringRod->transform().localRotation, Euler(0, -lock, 0)));
  EXPECT_TRUE(SameRotation(rig->otherElements.SteeringShaft2->transform().localRotation,
                           Euler(90, lock * rig->SteeringAngleMultiplier + 270.0f, 0)));

  car->externalInput.steer = 0.0f;  // released: back at the same pace
  w.Run(0.02f);
  // The rig updated before the controller straightened the wheels in that step, so this is still
  // the angle at full lock. The next step is the first to bring it back by 2 degrees.
  const float before = rig->smoothedSteeringAngle();
  w.Run(0.02f);
  EXPECT_NEAR(before - rig->smoothedSteeringAngle(), 2.0f, 1e-4f);
  // Another 50 steps, up to 100 degrees of travel. The angle has to stop at zero and not swing
  // past it.
  w.Run(1.0f);
  EXPECT_NEAR(rig->smoothedSteeringAngle(), 0.0f, 1e-4f);
}

// Pins the drawn spin as rpm / 9.3 degrees for a step of 0.02 s, scaled by the step length: 93 rpm
// gives 10 degrees, and 5 in half the step. The sign of the rpm carries through for reversing.
TEST(SuspensionRig, SpinPerStepIsRpmOverNinePointThreeAtFiftyHertz) {
  const struct {
    float rpm, step, degrees;
  } cases[] = {{93.0f, 0.02f, 10.0f}, {-93.0f, 0.02f, -10.0f}, {93.0f, 0.01f, 5.0f}, {0.0f, 0.02f, 0.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(SuspensionOffroadCar::SpinPerStep(c.rpm, c.step), c.degrees, 1e-4f) << c.rpm << " rpm, " << c.step;
}

// Drives off, saves the pose of each spinning part, runs exactly one step and compares. Hubs turn
// by the rpm of their own wheel, while the joints of both shafts turn by that of wheel 0.
TEST(SuspensionRig, HubsAndShaftJointsTurnByTheFirstWheelsSpin) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(Scout());
  w.Run(0.5f);
  car->externalInput.throttle = 1.0f;
  w.Run(2.0f);
  SuspensionOffroadCar* rig = RigOf(car);
  const OtherOffroadElements& o = rig->otherElements;
  // Read before the step, because the rig's update works from the rpm left by the step before.
  // Read afterwards, it would already include another step of acceleration.
  const float rpm = car->Wheels[0].wheelCollider->rpm();
  // Keeps the checks meaningful: 50 rpm is about 5.4 degrees a step, well beyond the 1.6 degrees
  // that SameRotation lets pass. At a crawl, a part that did not turn at all would pass too.
  ASSERT_GT(rpm, 50.0f);
  const glm::quat hub = rig->Wheels[0].SteeringJoint1->transform().localRotation;
  const glm::quat rearHub = rig->Wheels[3].SteeringJoint1->transform().localRotation;
  const glm::quat front4 = o.FrontCardan4->transform().localRotation,
                  front1 = o.FrontCardan1->transform().localRotation;
  const glm::quat rear4 = o.RearCardan4->transform().localRotation, rear1 = o.RearCardan1->transform().localRotation;
  const float rearRpm = car->Wheels[3].wheelCollider->rpm();
  w.Run(0.02f);
  const float turn = SuspensionOffroadCar::SpinPerStep(rpm, 0.02f);
  EXPECT_NEAR(rig->Wheels[0].AngularVelocity, turn, 1e-4f);
  auto spun = [](const glm::quat& q, float degrees) {
    // Multiplying on the right turns the part about its own z axis, whichever way it already
    // points. On the left it would turn about the parent's axis.
    return q * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
  };
  EXPECT_TRUE(SameRotation(rig->Wheels[0].SteeringJoint1->transform().localRotation, spun(hub, turn)));
  EXPECT_TRUE(SameRotation(rig->Wheels[3].SteeringJoint1->transform().localRotation,
                           spun(rearHub, SuspensionOffroadCar::SpinPerStep(rearRpm, 0.02f))));
  EXPECT_TRUE(SameRotation(o.FrontCardan4->transform().localRotation, spun(front4, turn)));
  EXPECT_TRUE(SameRotation(o.FrontCardan1->transform().localRotation, spun(front1, -turn)));
  // The rear shaft is checked against the turn of wheel 0 as well, not against rearRpm, which only
  // the rear hub uses.
  EXPECT_TRUE(SameRotation(o.RearCardan4->transform().localRotation, spun(rear4, turn)));
  EXPECT_TRUE(SameRotation(o.RearCardan1->transform().localRotation, spun(rear1, -turn)));

  // With another component supplying the spin, the rig keeps what it was given.
  rig->EVPConnected = true;
  // The wheels still turn under throttle, so a rig that went on computing the spin itself would
  // overwrite the 7. The exact comparison below shows that the value is left untouched.
  for (OffroadWheel& wheel : rig->Wheels) wheel.AngularVelocity = 7.0f;
  const glm::quat given = rig->Wheels[0].SteeringJoint1->transform().localRotation;
  w.Run(0.02f);
  EXPECT_EQ(rig->Wheels[0].AngularVelocity, 7.0f);
  EXPECT_TRUE(SameRotation(rig->Wheels[0].SteeringJoint1->transform().localRotation, spun(given, 7.0f)));
}

// Sets the absorber's top at chosen heights above its foot and lays the rig out through
// OnValidate, with no physics step that could move the parts in between.
TEST(SuspensionRig, SpringStretchesBetweenTheAbsorberEnds) {
  DrivingWorld w;
  auto* car = w.Vehicle(Scout());
  SuspensionOffroadCar* rig = RigOf(car);
  OffroadWheel& wheel = rig->Wheels[2];
  // The expected scale is (gap - 0.1) / 0.4953054, so a gap of 0.5953054 leaves the spring at its
  // own length. A gap of 0.8 gives 0.7 / 0.4953054, about 1.41, and 0.4 gives about 0.61.
  const struct {
    float gap, scale;
  } cases[] = {{0.5953054f, 1.0f}, {0.8f, 0.7f / 0.4953054f}, {0.4f, 0.3f / 0.4953054f}};
  for (const auto& c : cases) {
    glm::vec3 foot = wheel.AbsorberDown->transform().position();
    // Straight above the foot, so the line between the two ends is vertical and the directions
    // checked below are simply down and up.
    wheel.AbsorberUp->transform().SetPosition(foot + glm::vec3(0.0f, c.gap, 0.0f));
    rig->OnValidate();
    EXPECT_NEAR(wheel.Spring->transform().localScale.z, c.scale, 1e-4f) << "gap " << c.gap;
    EXPECT_EQ(wheel.Spring->transform().localScale.x, 1.0f);
    // Both halves point at each other.
    EXPECT_GT(glm::dot(wheel.AbsorberUp->transform().forward(), glm::vec3(0, -1, 0)), 0.999f);
    EXPECT_GT(glm::dot(wheel.AbsorberDown->transform().forward(), glm::vec3(0, 1, 0)), 0.999f);
  }
}

// Moving the width from 0.1 to 0.2 moves every collider and absorber top 0.1 further out on its
// side, and nothing along or up.
TEST(SuspensionRig, SuspensionWidthMovesCollidersAndAbsorbersOut) {
  std::vector<const VehicleSpec*> vehicles{&Scout()};
  if (const VehicleSpec* six = SixWheeler()) vehicles.push_back(six);
  for (const VehicleSpec* setup : vehicles) {
    DrivingWorld w;
    auto* car = w.Vehicle(*setup);
    SuspensionOffroadCar* rig = RigOf(car);
    // Laying out once from a known width gives a baseline that does not depend on the vehicle's
    // own tuning, so the second layout differs from it by 0.1 exactly.
    rig->SuspensionWidth = 0.1f;
    rig->OnValidate();
    std::vector<glm::vec3> colliders, tops;
    for (const OffroadWheel& wheel : rig->Wheels) {
      colliders.push_back(LocalOf(wheel.wheelCollider));
      tops.push_back(LocalOf(wheel.AbsorberUp));
    }
    rig->SuspensionWidth = 0.2f;
    rig->OnValidate();
    for (std::size_t i = 0; i < rig->Wheels.size(); ++i) {
      // Even wheels are on the left, at negative x, and odd ones on the right. The rule also holds
      // for wheels 4 and 5 of a six-wheeler.
      const glm::vec3 out{i % 2 == 0 ? -0.1f : 0.1f, 0.0f, 0.0f};
      const glm::vec3 movedCollider = LocalOf(rig->Wheels[i].wheelCollider) - colliders[i];
      const glm::vec3 movedTop = LocalOf(rig->Wheels[i].AbsorberUp) - tops[i];
      EXPECT_LT(glm::distance(movedCollider, out), 1e-5f) << setup->name << " wheel " << i;
      EXPECT_LT(glm::distance(movedTop, out), 1e-5f) << setup->name << " wheel " << i;
    }
  }
}

TEST(SuspensionRig, AFourWheelerIgnoresTheSecondRearAxle) {
  DrivingWorld w;
  auto* car = w.Vehicle(Scout());
  SuspensionOffroadCar* rig = RigOf(car);
  ASSERT_EQ(rig->Wheels.size(), 4u);
  EXPECT_EQ(rig->MissingPart(), "") << "a four-wheeler needs no second rear parts";
  // A stray second rear axle is never laid out or turned.
  GameObject* stray = CreateGameObject("RearRearLeftAxle", &car->gameObject());
  stray->transform().localPosition = {0.3f, 0.2f, -3.0f};
  rig->otherElements.RearRearLeftAxle = stray;
  std::vector<glm::vec3> colliders;
  for (const OffroadWheel& wheel : rig->Wheels) colliders.push_back(LocalOf(wheel.wheelCollider));
  // This offset belongs to the second rear axle, so here it may move nothing. The colliders are
  // compared exactly, which also shows that laying out several times does not add up to a drift.
  rig->RearRearAxlesOffset += 0.5f;
  rig->OnValidate();
  rig->GeometryLayout();
  w.Run(0.2f);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(LocalOf(rig->Wheels[i].wheelCollider), colliders[i]) << i;
  EXPECT_EQ(stray->transform().localPosition, glm::vec3(0.3f, 0.2f, -3.0f));
  EXPECT_TRUE(SameRotation(stray->transform().localRotation, glm::quat(1, 0, 0, 0)));
}

// Two separate worlds, each in its own scope so that the first is gone before the second is built.
// The first clears parts the rig can do without, the second one that it needs.
TEST(SuspensionRig, OptionalPartsMaySitEmptyButARequiredOneStopsTheRig) {
  {
    DrivingWorld w;
    w.FlatGround();
    auto* car = w.Vehicle(Scout());
    SuspensionOffroadCar* rig = RigOf(car);
    OffroadWheel& fl = rig->Wheels[0];
    fl.Knuckle = nullptr;
    fl.SteeringJoint1 = nullptr;
    fl.SteeringJoint2 = nullptr;
    rig->Wheels[2].Arm1 = nullptr;
    rig->CarBody = nullptr;
    // The captured log may already hold lines from earlier, so both halves compare against a count
    // taken just before the run.
    std::size_t before = CapturedLogCount();
    car->externalInput.throttle = 1.0f;
    w.Run(1.0f);
    EXPECT_EQ(CapturedLogCount(), before);
    EXPECT_TRUE(rig->enabled());
    EXPECT_NE(rig->Wheels[1].AngularVelocity, 0.0f) << "the rest still moves";
  }
  {
    DrivingWorld w;
    auto* car = w.Vehicle(Scout());
    SuspensionOffroadCar* rig = RigOf(car);
    rig->otherElements.RearCardan3 = nullptr;
    std::size_t before = CapturedLogCount();
    w.Run(0.1f);
    auto lines = CapturedLogLines();
    // Exactly one new line although the run lasts five steps: the rig reports the missing part
    // once and switches itself off. The new line then sits at index `before`.
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines[before].level, LogLevel::Error);
    EXPECT_NE(lines[before].text.find("otherElements.RearCardan3"), std::string::npos) << lines[before].text;
    EXPECT_FALSE(rig->enabled());
  }
}

// A stand-in for the window's panels: records what the tuning panel draws, and plays a player who
// drags one slider to a new value and ticks the toggle.
class PanelPlayer final : public GuiBackend {
 public:
  // One drawn control. Only sliders fill in min and max; for the other kinds they stay 0.
  struct Row {
    std::string kind, text;
    Gui::Rect rect;
    float min = 0, max = 0;
  };
  std::vector<Row> drawn;
  // The rows start at height 10, so -1 matches none of them and every slider hands back the value
  // it was given.
  float dragRowY = -1.0f, dragTo = 0.0f;  // the slider at this height is moved
  bool clickToggle = false;

  void Box(const Gui::Rect& r, std::string_view) override { drawn.push_back({"box", "", r}); }
  void Label(const Gui::Rect& r, std::string_view text, const glm::vec4&) override {
    drawn.push_back({"label", std::string(text), r});
  }
  float HorizontalSlider(const Gui::Rect& r, float value, float min, float max) override {
    drawn.push_back({"slider", "", r, min, max});
    // Comparing floats exactly works because the rows sit at whole numbers. The result is what the
    // panel takes as the new value, so returning `value` means the slider was not touched.
    return r.y == dragRowY ? dragTo : value;
  }
  bool Toggle(const Gui::Rect& r, bool value, std::string_view text) override {
    drawn.push_back({"toggle", std::string(text), r});
    // A set clickToggle flips the value on each pass, so a second pass would undo the first.
    return clickToggle ? !value : value;
  }
};

struct PanelFixture {
  PanelFixture() {
    // The backend is global and points into this fixture. The destructor has to clear it before
    // `player` is destroyed, or a later GUI pass would call into a dead object.
    SetGuiBackend(&player);
    car = w.Vehicle(Scout());
    rig = RigOf(car);
    rig->ShowGUI = true;
  }
  ~PanelFixture() { SetGuiBackend(nullptr); }
  DrivingWorld w;
  PanelPlayer player;
  OffroadCarController* car = nullptr;
  SuspensionOffroadCar* rig = nullptr;
};

TEST(SuspensionPanel, RowsAreLaidOutAsTheGameShowsThem) {
  PanelFixture f;
  EXPECT_EQ(RunGuiPass(f.w.rt), 1);
  const struct {
    float y;
    const char* label;
    float min, max;
  } rows[] = {{10, "Suspension width", 0.05f, 0.3f},   {30, "Front axle offset", -0.07f, 0.3f},
              {50, "Rear axles offset", -0.14f, 0.3f}, {70, "Absorbers offset", 0.0f, 0.3f},
              {90, "Wheels radius", 1.0f, 1.5f},       {110, "Wheels width", 1.0f, 1.5f},
              {130, "Center height", -0.1f, 0.1f},     {150, "Steering wheel X", -0.1f, 0.1f},
              {170, "Steering wheel Y", -0.1f, 0.1f},  {190, "Steering wheel Z", -0.1f, 0.1f},
              {210, "Steering speed", 70.0f, 200.0f}};
  const auto& d = f.player.drawn;
  // One box, a label and a slider for each of the 11 rows, and the toggle: 24 controls. They are
  // recorded in drawing order, so row 3, "Absorbers offset", has its label at index 7 and its
  // slider at index 8.
  ASSERT_EQ(d.size(), 1u + 2u * std::size(rows) + 1u);
  EXPECT_EQ(d[0].kind, "box");
  EXPECT_EQ(d[0].rect.x, 0.0f);
  EXPECT_EQ(d[0].rect.width, 250.0f);
  EXPECT_EQ(d[0].rect.height, 270.0f);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& label = d[1 + 2 * i];
    const auto& slider = d[2 + 2 * i];
    EXPECT_EQ(label.kind, "label");
    EXPECT_EQ(label.text, rows[i].label);
    EXPECT_EQ(label.rect.x, 10.0f);
    EXPECT_EQ(label.rect.y, rows[i].y);
    EXPECT_EQ(label.rect.height, 20.0f);
    EXPECT_EQ(slider.kind, "slider") << rows[i].label;
    EXPECT_EQ(slider.rect.x, 130.0f);
    EXPECT_EQ(slider.rect.y, rows[i].y);
    EXPECT_EQ(slider.rect.width, 100.0f);
    EXPECT_FLOAT_EQ(slider.min, rows[i].min) << rows[i].label;
    EXPECT_FLOAT_EQ(slider.max, rows[i].max) << rows[i].label;
  }
  EXPECT_EQ(d.back().kind, "toggle");
  EXPECT_EQ(d.back().text, "Show car body");
  EXPECT_EQ(d.back().rect.y, 230.0f);

  // Without a body to hide there is no toggle; without ShowGUI there is no panel at all.
  f.rig->CarBody = nullptr;
  // The recorder only appends, so it is emptied before each pass that is inspected.
  f.player.drawn.clear();
  RunGuiPass(f.w.rt);
  EXPECT_EQ(f.player.drawn.back().kind, "slider");
  f.rig->ShowGUI = false;
  f.player.drawn.clear();
  EXPECT_EQ(RunGuiPass(f.w.rt), 0);
  EXPECT_TRUE(f.player.drawn.empty());
}

TEST(SuspensionPanel, SlidersChangeTheVehicleLive) {
  PanelFixture f;
  f.w.FlatGround();
  f.w.Run(1.0f);
  const glm::vec3 colliderBefore = LocalOf(f.rig->Wheels[1].wheelCollider);
  const glm::vec3 wheelBefore =
      f.car->transform().InverseTransformPoint(f.rig->Wheels[1].Wheel->transform().position());
  f.player.dragRowY = 10;
  // Wheel 1 is on the right, so 0.1 more width has to show up as +0.1 along x.
  f.player.dragTo = f.rig->SuspensionWidth + 0.1f;
  RunGuiPass(f.w.rt);
  EXPECT_NEAR(LocalOf(f.rig->Wheels[1].wheelCollider).x - colliderBefore.x, 0.1f, 1e-5f) << "the handling changes";
  f.player.dragRowY = -1;
  // The collider moves within the GUI pass itself, but the drawn wheel follows in the rig's
  // updates. It is measured in vehicle space, with a looser tolerance because the suspension
  // settles again.
  f.w.Run(0.5f);
  const glm::vec3 wheelAfter = f.car->transform().InverseTransformPoint(f.rig->Wheels[1].Wheel->transform().position());
  EXPECT_NEAR(wheelAfter.x - wheelBefore.x, 0.1f, 0.01f) << "and so do the looks";

  // The wheel rows size the drawn wheels and the physics wheels together.
  f.player.dragRowY = 90;
  f.player.dragTo = 1.4f;
  RunGuiPass(f.w.rt);
  for (const OffroadWheel& wheel : f.rig->Wheels) {
    // The slider is a factor and not a radius in metres: 1.4 * 0.4 = 0.56, while the drawn wheel
    // takes the 1.4 directly as its scale.
    EXPECT_FLOAT_EQ(wheel.wheelCollider->radius, 0.56f);
    EXPECT_FLOAT_EQ(wheel.Wheel->transform().localScale.x, 1.4f);
  }

  // The toggle hides the body at once.
  f.player.dragRowY = -1;
  f.player.clickToggle = true;
  RunGuiPass(f.w.rt);
  EXPECT_FALSE(f.rig->CarBody->activeSelf());
}

// Goes through the real key input: a press is queued, and the next step has to switch ShowGUI,
// with WantsGui following it.
TEST(SuspensionPanel, F2SwitchesThePanelOfTheDrivenVehicle) {
  DrivingWorld w;
  auto* car = w.Vehicle(Scout());
  SuspensionOffroadCar* rig = RigOf(car);
  w.Run(0.1f);
  ASSERT_FALSE(rig->ShowGUI);
  EXPECT_FALSE(rig->WantsGui());
  GetInputSystem().PressKey(KeyCode::F2);
  w.Run(0.02f);
  EXPECT_TRUE(rig->ShowGUI);
  EXPECT_TRUE(rig->WantsGui());
  w.Run(0.1f);  // held or not, one press is one switch
  EXPECT_TRUE(rig->ShowGUI);
  GetInputSystem().PressKey(KeyCode::F2);
  w.Run(0.02f);
  EXPECT_FALSE(rig->ShowGUI);
}

// A rock under the front left wheel only.
GameObject* Rock(const glm::vec3& at, float height) {
  GameObject* g = CreateGameObject("Rock");
  g->tag = "Terrain";
  // `at` is the point on the ground. The box is centred on its transform, so it is raised by half
  // its height: a rock of 0.2 has its centre at 0.1 and its top at 0.2.
  g->transform().SetPosition(at + glm::vec3(0.0f, height * 0.5f, 0.0f));
  auto* box = g->AddComponent<BoxCollider>();
  box->size = {0.8f, height, 0.8f};
  box->friction = 1.0f;
  return g;
}

float AbsorberLength(const OffroadWheel& w) {
  return glm::distance(w.AbsorberUp->transform().position(), w.AbsorberDown->transform().position());
}

TEST(SuspensionRig, ARockUnderOneWheelCompressesThatCorner) {
  DrivingWorld w;
  w.FlatGround();
  const VehicleSpec& setup = Scout();
  // Multiplying by (1, 0, 1) drops the height of the wheel centre and leaves the spot on the
  // ground below it.
  Rock(WheelCentre(setup, 0) * glm::vec3(1, 0, 1), 0.2f);
  // Placed higher by the height of the rock, so that the front left wheel comes down onto it
  // instead of starting inside it.
  auto* car = w.Vehicle(setup, {0.0f, 0.2f, 0.0f});
  car->Brake_Down();  // or it rolls off
  w.Run(3.0f);
  SuspensionOffroadCar* rig = RigOf(car);
  const OffroadWheel& onRock = rig->Wheels[0];
  const OffroadWheel& beside = rig->Wheels[1];
  // Compares two wheels of the same axle, so the vehicle's weight and tuning largely cancel out
  // and the rock is what makes the difference.
  EXPECT_GT(onRock.wheelCollider->compression(), beside.wheelCollider->compression() + 0.05f);
  EXPECT_LT(AbsorberLength(onRock), AbsorberLength(beside) - 0.05f);
  EXPECT_GT(onRock.Spring->transform().localScale.z, 0.0f);
  EXPECT_LT(onRock.Spring->transform().localScale.z, beside.Spring->transform().localScale.z);
  // The drawn wheels ride up and down with their colliders, tilting the axle between them.
  for (const OffroadWheel& wheel : rig->Wheels) {
    glm::vec3 p;
    glm::quat q;
    wheel.wheelCollider->GetWorldPose(p, q);
    EXPECT_LT(glm::distance(wheel.Wheel->transform().position(), p), 0.03f) << wheel.Wheel->name;
  }
  // The rock is 0.2 high, and at least half of that has to show between the drawn wheels. The rest
  // may go into the body leaning.
  EXPECT_GT(onRock.Wheel->transform().position().y, beside.Wheel->transform().position().y + 0.1f);
}

}  // namespace
}  // namespace ml
