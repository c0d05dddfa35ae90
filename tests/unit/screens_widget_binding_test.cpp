// Widgets bound to operations: the automation presses them by name and argument, the click plays,
// the action reaches the screen's controller, and a controller that is gone is never called.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "scenes/widgets.h"

namespace ml {
namespace {

using namespace widgets;

class Counter : public Component {
  ML_COMPONENT(Counter)
 public:
  inline static Counter* instance = nullptr;
  inline static int calls = 0;  // across every counter, alive or gone
  int last = -1;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Bump() { ++calls; }
  void Take(int n) {
    ++calls;
    last = n;
  }
};

class WidgetBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::UseSilentBackend();
    Counter::calls = 0;
    canvas = MakeCanvas(CurrentScene(), "Canvas");
  }
  Counter* NewCounter() { return CurrentScene().CreateObject("Counter")->AddComponent<Counter>(); }
  Button* NewButton(const std::string& name) { return MakeButton(canvas, name, name, kCentre, {0, 0}, {200, 80}); }
  Runtime rt;
  GameObject* canvas = nullptr;
};

TEST_F(WidgetBinding, TheButtonOfThePressedArgumentClicksAndRunsWithIt) {
  Counter* counter = NewCounter();
  AudioSource* click = MakeScreenSounds(CurrentScene(), /*withMusic=*/false).click;
  for (int level = 1; level <= 3; ++level)
    Bind(NewButton("Level " + std::to_string(level)), "Test.Take", level, click, Call(counter, &Counter::Take));
  ASSERT_FALSE(click->isPlaying());

  const ui::ClickResult r = ui::Click("Test.Take", 2);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.button->gameObject().name, "Level 2");
  EXPECT_EQ(counter->last, 2);
  EXPECT_EQ(Counter::calls, 1);
  EXPECT_TRUE(click->isPlaying());
}

TEST_F(WidgetBinding, AButtonWhoseControllerIsGoneDoesNothing) {
  Counter* counter = NewCounter();
  Bind(NewButton("Bump"), "Test.Bump", nullptr, Call(counter, &Counter::Bump));
  Destroy(&counter->gameObject());
  rt.Frame(0.02);  // freed at the end of the frame
  ASSERT_TRUE(ui::Click("Test.Bump").ok);
  EXPECT_EQ(Counter::calls, 0);
}

TEST_F(WidgetBinding, AnInstanceActionFindsTheControllerMadeAfterTheButton) {
  // The menus' top bar is built before the screen's controller exists.
  Bind(NewButton("Bump"), "Test.Bump", nullptr, CallInstance(&Counter::Bump));
  ASSERT_TRUE(ui::Click("Test.Bump").ok);
  EXPECT_EQ(Counter::calls, 0) << "no controller yet";
  NewCounter();
  ASSERT_TRUE(ui::Click("Test.Bump").ok);
  EXPECT_EQ(Counter::calls, 1);
}

TEST_F(WidgetBinding, AHoldButtonRunsItsDownAndUpOperations) {
  Counter* counter = NewCounter();
  Button* brake = NewButton("HandBrake");
  BindHold(brake, "Test.Down", Call(counter, &Counter::Bump), "Test.Up", [counter] { counter->last = 0; });
  brake->onDown.Invoke();
  EXPECT_EQ(Counter::calls, 1);
  EXPECT_EQ(counter->last, -1);
  brake->onUp.Invoke();
  EXPECT_EQ(counter->last, 0);
  EXPECT_TRUE(brake->BoundTo("Test.Down", std::nullopt) && brake->BoundTo("Test.Up", std::nullopt));
}

}  // namespace
}  // namespace ml
