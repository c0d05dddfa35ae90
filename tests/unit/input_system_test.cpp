// The input system: frame edges, smoothing, touches, and where the automation's axis goes.
#include <gtest/gtest.h>

#include "engine/device/device_engine.h"
#include "engine/input/input_system.h"
#include "engine/window/window_input.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace ml {
namespace {

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetInputSystem().Reset();
    saved_ = Application::platform();
  }
  void TearDown() override {
    SetRuntimePlatform(saved_);
    GetInputSystem().Reset();
  }
  InputSystem& in = GetInputSystem();
  RuntimePlatform saved_ = RuntimePlatform::Android;
};

TEST_F(InputSystemTest, KeyEdgesLastOneFrame) {
  in.SetKey(KeyCode::Space, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // nothing changes until the frame starts
  in.BeginFrame(0.02f);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  in.BeginFrame(0.02f);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  in.SetKey(KeyCode::Space, false);
  in.BeginFrame(0.02f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  in.BeginFrame(0.02f);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputSystemTest, PressedKeyIsDownForExactlyOneFrame) {
  in.PressKey(KeyCode::Escape);
  in.BeginFrame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  in.BeginFrame(0.02f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_EQ(KeyCodeFromName("back"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("Space"), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromName("nonsense"), KeyCode::None);
}

// A quick tap in the window (pressed and released between two frames) still reaches the game,
// as one frame down: ten quick taps of Esc are ten presses of the Back key.
TEST_F(InputSystemTest, AQuickTapInTheWindowIsDownForOneFrame) {
  WindowInput window;
  auto key = [&window](Uint32 type) {
    SDL_KeyboardEvent e{};
    e.type = type;
    e.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.keysym.sym = SDLK_ESCAPE;
    window.Key(e);
  };
  int presses = 0;
  for (int tap = 0; tap < 10; ++tap) {
    key(SDL_KEYDOWN);
    key(SDL_KEYUP);
    in.BeginFrame(0.02f);
    presses += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0;
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    in.BeginFrame(0.02f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  }
  EXPECT_EQ(presses, 10);

  // A key held across frames is down from its first frame to its release, as before.
  key(SDL_KEYDOWN);
  for (int frame = 0; frame < 3; ++frame) {
    in.BeginFrame(0.02f);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), frame == 0);
  }
  key(SDL_KEYUP);
  in.BeginFrame(0.02f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputSystemTest, KeyboardAxesAreSmoothedAndSnapOnReversal) {
  SetRuntimePlatform(RuntimePlatform::Editor);
  in.SetKey(KeyCode::W, true);
  in.BeginFrame(0.1f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  in.BeginFrame(0.5f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  in.SetKey(KeyCode::W, false);
  in.SetKey(KeyCode::DownArrow, true);
  in.BeginFrame(0.1f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f);  // from 0, not from 1
  in.SetKey(KeyCode::DownArrow, false);
  in.BeginFrame(0.05f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.15f, 1e-5f);  // falling back towards 0
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
}

TEST_F(InputSystemTest, ScriptAxisGoesWhereThePlatformReads) {
  struct Case {
    RuntimePlatform platform;
    bool phone;
  } cases[] = {{RuntimePlatform::Android, true},
               {RuntimePlatform::IPhonePlayer, true},
               {RuntimePlatform::Editor, false},
               {RuntimePlatform::Desktop, false}};
  for (const Case& c : cases) {
    in.Reset();
    SetRuntimePlatform(c.platform);
    in.HoldScriptAxis("Vertical", 1.0f);
    in.HoldScriptAxis("Horizontal", -2.0f);  // clamped
    in.BeginFrame(0.02f);
    const float layerV = TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical");
    const float wheelH = TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal");
    const float buttonH = TouchControls::GetAxis(TouchControls::kButtonLayer, "Horizontal");
    EXPECT_EQ(layerV, c.phone ? 1.0f : 0.0f) << int(c.platform);
    EXPECT_EQ(buttonH, c.phone ? -1.0f : 0.0f) << int(c.platform);
    EXPECT_EQ(wheelH, c.phone ? -1.0f : 0.0f) << int(c.platform);
    // In the editor the value is used as given, without the keyboard's smoothing.
    EXPECT_EQ(Input::GetAxis("Vertical"), c.phone ? 0.0f : 1.0f) << int(c.platform);
    EXPECT_EQ(Input::GetAxis("Horizontal"), c.phone ? 0.0f : -1.0f) << int(c.platform);
    in.ReleaseScriptAxes();
    EXPECT_EQ(TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  }
}

TEST_F(InputSystemTest, PhoneModeKeyboardAndGamepadPressTheVirtualControls) {
  SetRuntimePlatform(RuntimePlatform::Android);
  in.SetKey(KeyCode::UpArrow, true);
  in.SetGamepad(true, {0.6f, 0.0f}, 0.0f, 0.0f);
  in.BeginFrame(0.02f);
  EXPECT_EQ(TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical"), 1.0f);
  const float steer = TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal");
  EXPECT_GT(steer, 0.4f);
  EXPECT_LT(steer, 0.6f);  // past the stick's dead zone, rescaled
  // An on-screen control pushing harder wins over the gamepad.
  in.SetVirtualAxis(TouchControls::kWheelLayer, "Horizontal", -1.0f);
  EXPECT_EQ(TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal"), -1.0f);
  in.SetVirtualButton(TouchControls::kButtonLayer, "Brake", true);
  EXPECT_TRUE(TouchControls::GetButton(TouchControls::kButtonLayer, "Brake"));
  EXPECT_FALSE(TouchControls::GetButton(TouchControls::kButtonLayer, "Other"));
}

// In phone mode the arrow keys turn the on-screen steering wheel as a hand would: a short tap
// turns it a little, holding reaches full lock in half a second, and letting go it comes back.
TEST_F(InputSystemTest, KeysTurnTheWheelLayerLikeAHand) {
  SetRuntimePlatform(RuntimePlatform::Android);
  auto wheel = [] { return TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal"); };
  in.SetKey(KeyCode::RightArrow, true);
  in.BeginFrame(0.05f);
  EXPECT_GT(wheel(), 0.0f);
  EXPECT_LE(wheel(), 0.15f) << "a 50 ms tap is a nudge, not full lock";
  // The steering buttons' layer keeps the key's value: the drive input eases it itself.
  EXPECT_EQ(TouchControls::GetAxis(TouchControls::kButtonLayer, "Horizontal"), 1.0f);
  for (int i = 0; i < 10; ++i) in.BeginFrame(0.05f);
  EXPECT_FLOAT_EQ(wheel(), 1.0f);
  in.SetKey(KeyCode::RightArrow, false);
  in.BeginFrame(0.05f);
  EXPECT_GT(wheel(), 0.5f);
  for (int i = 0; i < 10; ++i) in.BeginFrame(0.05f);
  EXPECT_FLOAT_EQ(wheel(), 0.0f);
  // Straight from right to left it turns through the centre, not in one jump.
  in.SetKey(KeyCode::RightArrow, true);
  for (int i = 0; i < 12; ++i) in.BeginFrame(0.05f);
  in.SetKey(KeyCode::RightArrow, false);
  in.SetKey(KeyCode::LeftArrow, true);
  in.BeginFrame(0.05f);
  EXPECT_GT(wheel(), 0.5f);
}

TEST_F(InputSystemTest, TouchPhasesAndDeltas) {
  in.TouchBegan(3, {10, 10});
  in.BeginFrame(0.02f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  in.TouchMoved(3, {15, 12});
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 2));
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // A second finger that lifts before the next frame still shows Began, then Ended.
  in.TouchBegan(4, {50, 50});
  in.TouchEnded(4, {52, 50});
  in.TouchEnded(3, {15, 12});
  in.BeginFrame(0.02f);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  in.BeginFrame(0.02f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputSystemTest, MouseAxesCountThisFramesMotionOnly) {
  in.SetMousePosition({100, 100});
  in.BeginFrame(0.02f);
  in.SetMousePosition({110, 95});
  in.AddMouseScroll(2);
  in.BeginFrame(0.02f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 95));
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::GetMouseScroll(), 0.0f);
}

}  // namespace
}  // namespace ml
