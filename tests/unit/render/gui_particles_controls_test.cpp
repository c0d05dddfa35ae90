// Immediate-mode panels without a window, particle budgets by quality, and the on-screen
// controls feeding the touch layers.
#include <gtest/gtest.h>

#include "engine/imgui/gui_backend.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "platform/imgui_panel.h"
#include "platform/input.h"
#include "platform/render.h"
#include "scenes/driving_controls.h"

namespace ml {
namespace {

// Steps the runtime by hand, 20 ms a call by default, with the input system's BeginFrame run from
// inside the runtime's frame, and checks what panels, particles and touch controls make of it. A
// frame draws no panel: RunGuiPass does that, through the backend set at the time. On-screen
// controls feed named touch layers, which are read back once a frame has run. Input system, GUI
// backend and quality level outlive a test, so input is reset before the controls tests, and the
// other two are put back by the tests that change them.
void Frame(Runtime& rt, float dt = 0.02f) {
  rt.Frame(dt, [dt] { GetInputSystem().BeginFrame(dt); });
}

class Panel : public Component, public GuiDrawer {
  ML_COMPONENT(Panel)
 public:
  float width = 0.1f;
  bool body = true;
  int passes = 0;
  int relayouts = 0;
  void OnGUI() override {
    ++passes;
    Gui::Box({0, 0, 250, 270});
    width = Gui::HorizontalSlider({130, 10, 100, 20}, width, 0.05f, 0.3f);
    // Asked between the slider and the toggle, so a relayout is counted for a new width but not
    // for the toggle drawn after it.
    if (Gui::changed()) ++relayouts;
    body = Gui::Toggle({10, 230, 200, 20}, body, "Show car body");
  }
};

// A player who drags every slider to its maximum.
class GreedyPlayer : public GuiBackend {
 public:
  // Ignores the current value, so the first pass sees a change and later ones, already at max, do
  // not.
  float HorizontalSlider(const Gui::Rect&, float, float, float max) override { return max; }
};

TEST(ImmediatePanels, WithoutAWindowValuesPassThroughUnchanged) {
  Runtime rt;
  auto* panel = CreateGameObject("Tuner")->AddComponent<Panel>();
  auto* hidden = CreateGameObject("Hidden")->AddComponent<Panel>();
  hidden->gameObject().SetActive(false);
  Frame(rt);
  // The pass reports how many panels it drew: the one on the inactive object is neither counted
  // nor called.
  EXPECT_EQ(RunGuiPass(rt), 1);
  EXPECT_EQ(panel->passes, 1);
  EXPECT_EQ(hidden->passes, 0);
  EXPECT_FLOAT_EQ(panel->width, 0.1f);
  EXPECT_TRUE(panel->body);
  EXPECT_EQ(panel->relayouts, 0);
  EXPECT_FALSE(Gui::Button({0, 0, 10, 10}, "x"));
}

TEST(ImmediatePanels, AChangedControlIsReportedForThatPassOnly) {
  Runtime rt;
  auto* panel = CreateGameObject("Tuner")->AddComponent<Panel>();
  Frame(rt);
  GreedyPlayer player;
  SetGuiBackend(&player);
  RunGuiPass(rt);
  EXPECT_FLOAT_EQ(panel->width, 0.3f);
  // The slider was handed 0.1 and gave back 0.3, which is the one change counted so far.
  EXPECT_EQ(panel->relayouts, 1);
  RunGuiPass(rt);  // already at the maximum: nothing changes
  EXPECT_EQ(panel->relayouts, 1);
  // The player is a local, so the global backend must let go of it before the test returns.
  SetGuiBackend(nullptr);
}

TEST(Particles, BudgetFollowsTheQualityLevelAndParticlesDie) {
  Runtime rt;
  auto* splash = CreateGameObject("Splash")->AddComponent<ParticleSystem>(ParticleSystem::Kind::Splash);
  splash->maxParticles = 100;
  // The burst is far above maxParticles, so the cap and the quality level decide the count, not
  // the burst size.
  splash->burst = 1000;
  Frame(rt);
  QualitySettings::SetQualityLevel(0);
  splash->Play();
  int low = static_cast<int>(splash->particles().size());
  // Without this, survivors of the low-quality burst would take up room in the count for the high
  // one.
  splash->Clear();
  QualitySettings::SetQualityLevel(2);
  splash->Play();
  int high = static_cast<int>(splash->particles().size());
  EXPECT_EQ(high, 100);
  EXPECT_LT(low, high);
  EXPECT_GT(low, 0);
  splash->Stop();
  for (int i = 0; i < 150; ++i) Frame(rt);  // 3 s, longer than any splash particle lives
  EXPECT_TRUE(splash->particles().empty());
  EXPECT_FALSE(splash->isPlaying());
  QualitySettings::SetQualityLevel(0);
}

TEST(Particles, APausedGameFreezesThem) {
  Runtime rt;
  auto* spray = CreateGameObject("Spray")->AddComponent<ParticleSystem>(ParticleSystem::Kind::WaterSpray);
  Frame(rt);
  spray->Play();
  Frame(rt);
  // Fatal on purpose: the first particle is indexed below, and an empty list would make the freeze
  // check meaningless.
  ASSERT_FALSE(spray->particles().empty());
  rt.SetTimeScale(0.0f);
  auto before = spray->particles();
  for (int i = 0; i < 10; ++i) Frame(rt);
  ASSERT_EQ(spray->particles().size(), before.size());
  EXPECT_EQ(spray->particles()[0].position, before[0].position);
}

class DrivingControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetInputSystem().Reset();
    canvas = CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>();
    controls = BuildDrivingControls(canvas);
    Frame(rt);
  }
  // Every call runs one frame before reading, so a press or release made just before it has
  // reached the layer, and 20 ms have passed.
  float Layer(std::string_view layer, std::string_view axis) {
    Frame(rt);
    return TouchControls::GetAxis(layer, axis);
  }
  Runtime rt;
  GameObject* canvas = nullptr;
  DrivingControls controls;
};

TEST_F(DrivingControlsTest, PedalsAndButtonsHoldTheirAxesAndAddUp) {
  using TouchControls::kButtonLayer;
  controls.gas->onDown.Invoke();
  EXPECT_FLOAT_EQ(Layer(kButtonLayer, "Vertical"), 1.0f);
  EXPECT_TRUE(controls.gas->GetComponent<TouchAxisButton>()->lit());
  // Gas and brake are both held here: 1 - 1 = 0. Letting go of the gas then leaves -1, so the
  // layer sums its buttons instead of keeping the latest.
  controls.brake->onDown.Invoke();
  EXPECT_FLOAT_EQ(Layer(kButtonLayer, "Vertical"), 0.0f);
  controls.gas->onUp.Invoke();
  EXPECT_FLOAT_EQ(Layer(kButtonLayer, "Vertical"), -1.0f);
  controls.brake->onUp.Invoke();
  EXPECT_FLOAT_EQ(Layer(kButtonLayer, "Vertical"), 0.0f);

  controls.left->onDown.Invoke();
  EXPECT_FLOAT_EQ(Layer(kButtonLayer, "Horizontal"), -1.0f);
  // Hiding the controls (pause) lets go of what was held.
  controls.allControls->SetActive(false);
  EXPECT_FLOAT_EQ(Layer(kButtonLayer, "Horizontal"), 0.0f);
}

TEST_F(DrivingControlsTest, TheKeyboardLightsThePedalItDrives) {
  if (!InputSystem::PhoneControls()) GTEST_SKIP() << "the keyboard feeds the layers on phone platforms only";
  auto* gas = controls.gas->GetComponent<TouchAxisButton>();
  auto* brake = controls.brake->GetComponent<TouchAxisButton>();
  GetInputSystem().SetKey(KeyCode::UpArrow, true);
  for (int i = 0; i < 30; ++i) Frame(rt);  // the mapped axis eases in
  EXPECT_TRUE(gas->lit());
  EXPECT_FALSE(brake->lit());
  EXPECT_FALSE(gas->held());  // lit by the key, not by a finger
  GetInputSystem().SetKey(KeyCode::UpArrow, false);
  for (int i = 0; i < 30; ++i) Frame(rt);
  EXPECT_FALSE(gas->lit());
}

TEST_F(DrivingControlsTest, TheAutomationFindsThePedalsByOperation) {
  ASSERT_EQ(ui::FindButtonsByOperation("TouchControls.Gas").size(), 1u);
  ASSERT_EQ(ui::FindButtonsByOperation("TouchControls.Right").size(), 1u);
  ui::ClickResult r = ui::Click("TouchControls.Gas");
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_FLOAT_EQ(Layer(TouchControls::kButtonLayer, "Vertical"), 0.0f);  // a click presses and lets go
}

TEST_F(DrivingControlsTest, TheWheelFollowsTheFingerAndReturnsToCentre) {
  auto* wheel = controls.steering->GetComponent<TouchSteeringWheel>();
  ASSERT_NE(wheel, nullptr);
  const glm::vec2 centre{200, 520};
  // Screen y grows downwards here, so -100 is above the centre. The leading 3 is the pointer's id,
  // which the wheel remembers as the finger holding it.
  PointerEventData e{3, centre + glm::vec2(0, -100), {0, 0}, centre};  // finger at the top
  wheel->OnPointerDown(e);
  // A quarter turn clockwise on screen (top -> right) is a right turn of half of full lock.
  for (int step = 1; step <= 9; ++step) {
    // Runs from -80 degrees at step 1 to 0 at step 9, from near the top round to the right. The
    // nine moves of 10 degrees add up to the 90 expected below.
    float a = glm::radians(-90.0f + 10.0f * step);
    e.position = centre + 100.0f * glm::vec2(std::cos(a), std::sin(a));
    wheel->OnPointerDrag(e);
  }
  EXPECT_NEAR(wheel->angle(), 90.0f, 0.01f);
  // Layer runs a frame while the finger is still down, and the wheel keeps its angle: it turns
  // back only after release.
  EXPECT_NEAR(Layer(TouchControls::kWheelLayer, "Horizontal"), 90.0f / wheel->maxAngle, 1e-4f);
  // Another finger elsewhere does not move it.
  wheel->OnPointerDrag({7, centre + glm::vec2(-100, 0), {0, 0}, centre});
  EXPECT_NEAR(wheel->angle(), 90.0f, 0.01f);
  wheel->OnPointerUp(e);
  // At that rate a frame takes off 540 * 0.02 = 10.8 degrees, so 90 degrees are gone after 9
  // frames and the other frames show that it stays at rest.
  for (int i = 0; i < 50; ++i) Frame(rt);  // 1 s at 540 degrees a second: back at the centre
  EXPECT_FLOAT_EQ(wheel->angle(), 0.0f);
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal"), 0.0f);
}

}  // namespace
}  // namespace ml
