// Where the player's controls come from: the platform, the control scheme under "Controls" (read
// every frame), the steering sensitivities, and the space key as a brake pedal.
#include <gtest/gtest.h>

#include "driving/drive_input.h"
#include "driving/vehicle_catalog.h"
#include "engine/device/device_engine.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs_setup.h"
#include "platform/prefs.h"
#include "unit/driving_test_world.h"

namespace ml {
namespace {

using TouchControls::kButtonLayer;
using TouchControls::kWheelLayer;

class DriveInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseInMemoryPreferenceStore();
    GetInputSystem().Reset();
  }
  void TearDown() override {
    SetRuntimePlatform(RuntimePlatform::Android);
    GetInputSystem().Reset();
  }
  // One frame of `dt` seconds with its input, then what the player's controls read.
  DriveInput Read(float dt = 0.02f) {
    rt.Frame(dt, [dt] { GetInputSystem().BeginFrame(dt); });
    DriveInput in;
    readable = ReadPlayerDriveInput(in, buttonSteer);
    return in;
  }
  Runtime rt;
  float buttonSteer = 0.0f;
  bool readable = false;
};

TEST_F(DriveInputTest, PhoneSteeringFollowsTheChosenScheme) {
  InputSystem& input = GetInputSystem();
  input.SetVirtualAxis(kButtonLayer, "Vertical", 0.8f);
  input.SetVirtualAxis(kButtonLayer, "Horizontal", -1.0f);
  input.SetVirtualAxis(kWheelLayer, "Horizontal", 0.4f);
  input.SetAcceleration({0.2f, 0.0f, -1.0f}, true);
  Prefs().SetFloat("TiltSensChange", 3.0f);
  struct Case {
    int controls;
    bool steers;
    float steer;
  };
  const Case cases[] = {
      {1, true, 0.4f},   // the on-screen wheel
      {2, true, 0.6f},   // tilt x sensitivity
      {7, false, 0.0f},  // no steering source: the steer angle stays where it is
  };
  for (const Case& c : cases) {
    Prefs().SetInt("Controls", c.controls);
    DriveInput in = Read();
    EXPECT_TRUE(readable);
    EXPECT_FLOAT_EQ(in.throttle, 0.8f) << c.controls;
    EXPECT_EQ(in.steers, c.steers) << c.controls;
    if (c.steers) {
      EXPECT_NEAR(in.steer, c.steer, 1e-5) << c.controls;
    }
  }
}

TEST_F(DriveInputTest, SteeringButtonsEaseAtTheArrowSensitivity) {
  GetInputSystem().SetVirtualAxis(kButtonLayer, "Horizontal", 1.0f);
  Prefs().SetInt("Controls", 0);
  // "ArrowSensChange" absent: the slider's minimum, 3 units a second.
  EXPECT_NEAR(Read(0.1f).steer, 0.3f, 1e-5);
  Prefs().SetFloat("ArrowSensChange", 6.0f);
  EXPECT_NEAR(Read(0.1f).steer, 0.9f, 1e-5);
  EXPECT_NEAR(Read(0.1f).steer, 1.0f, 1e-5);
  // Reversing snaps through the middle first, as keyboard axes do.
  GetInputSystem().SetVirtualAxis(kButtonLayer, "Horizontal", -1.0f);
  EXPECT_NEAR(Read(0.1f).steer, -0.6f, 1e-5);
}

TEST_F(DriveInputTest, TiltWithoutAccelerometerUsesTheGamepadStick) {
  Prefs().SetInt("Controls", 2);  // "TiltSensChange" absent: sensitivity 1
  GetInputSystem().SetGamepad(true, {-1.0f, 0.0f}, 0.0f, 0.0f);
  EXPECT_NEAR(Read().steer, -1.0f, 1e-5);
  GetInputSystem().SetAcceleration({0.9f, 0.0f, -0.4f}, true);
  Prefs().SetFloat("TiltSensChange", 5.0f);
  EXPECT_FLOAT_EQ(Read().steer, 1.0f) << "clamped to full lock";
}

TEST_F(DriveInputTest, EditorReadsTheKeyboardAxesAndSpaceBrakes) {
  SetRuntimePlatform(RuntimePlatform::Editor);
  Prefs().SetInt("Controls", 7);  // the scheme does not matter in the editor
  GetInputSystem().HoldScriptAxis("Vertical", -1.0f);
  GetInputSystem().HoldScriptAxis("Horizontal", 0.5f);
  GetInputSystem().SetKey(KeyCode::Space, true);
  DriveInput in = Read();
  EXPECT_TRUE(readable);
  EXPECT_FLOAT_EQ(in.throttle, -1.0f);
  EXPECT_FLOAT_EQ(in.steer, 0.5f);
  EXPECT_TRUE(in.steers);
  EXPECT_TRUE(in.brake);
}

TEST_F(DriveInputTest, DesktopGivesNoControls) {
  SetRuntimePlatform(RuntimePlatform::Desktop);
  GetInputSystem().HoldScriptAxis("Vertical", 1.0f);
  Read();
  EXPECT_FALSE(readable);
}

TEST(DriveControllerInput, ControlsChangeTakesEffectTheNextFrame) {
  UseInMemoryPreferenceStore();
  testing::DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  car->useExternalInput = false;
  GetInputSystem().SetVirtualAxis(kWheelLayer, "Horizontal", 0.5f);
  Prefs().SetInt("Controls", 1);
  w.Run(0.02f);
  WheelCollider* front = car->Wheels[0].wheelCollider.get();
  EXPECT_FLOAT_EQ(front->steerAngle, 0.5f * car->SteeringAngle);
  Prefs().SetInt("Controls", 3);  // a scheme with no steering: the wheels stay as they are
  GetInputSystem().SetVirtualAxis(kWheelLayer, "Horizontal", -1.0f);
  w.Run(0.02f);
  EXPECT_FLOAT_EQ(front->steerAngle, 0.5f * car->SteeringAngle);
  Prefs().SetInt("Controls", 1);
  w.Run(0.02f);
  EXPECT_FLOAT_EQ(front->steerAngle, -car->SteeringAngle);
  GetInputSystem().Reset();
}

TEST(EaseTowards, Table) {
  struct Case {
    float from, to, rate, dt, expected;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 3.0f, 0.1f, 0.3f}, {0.9f, 1.0f, 3.0f, 0.1f, 1.0f},  {0.5f, -1.0f, 3.0f, 0.1f, -0.3f},
      {0.5f, 0.0f, 3.0f, 0.1f, 0.2f}, {-0.1f, 0.0f, 3.0f, 0.1f, 0.0f}, {0.4f, 0.4f, 3.0f, 0.0f, 0.4f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseTowards(c.from, c.to, c.rate, c.dt), c.expected, 1e-6) << c.from << "->" << c.to;
}

}  // namespace
}  // namespace ml
