// The player's controls: a taken key is swapped, not lost; stored values that name no key or give
// one key twice fall back to the defaults with one warning; the axes and the gamepad follow them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/controls.h"
#include "engine/device/device_engine.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/prefs/prefs_setup.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"

namespace ml {
namespace {

using controls::Action;
using controls::Bindings;

// Checks the path of a binding from an edit through the preference store to the input that the
// game reads. One group of tests changes Bindings, saves them and loads them again, and another
// applies them, feeds the InputSystem and reads Input after BeginFrame. Bindings in force,
// platform and input state are shared by the whole process, so SetUp starts from a fresh store and
// a reset input, and TearDown puts the defaults and the saved platform back.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseInMemoryPreferenceStore();
    GetInputSystem().Reset();
    saved_ = Application::platform();
  }
  void TearDown() override {
    controls::Apply(Bindings::Defaults());
    SetRuntimePlatform(saved_);
    GetInputSystem().Reset();
  }
  // Counts the lines logged from index `from` on that begin with "Controls:". Take `from` from
  // CapturedLogCount just before the call under test, so that earlier warnings stay out of the
  // count.
  std::size_t Warnings(std::size_t from) const {
    std::size_t n = 0;
    auto lines = CapturedLogLines();
    for (std::size_t i = from; i < lines.size(); ++i) n += lines[i].text.rfind("Controls:", 0) == 0;
    return n;
  }
  RuntimePlatform saved_ = RuntimePlatform::Android;
};

TEST_F(ControlsTest, ATakenKeyIsSwappedNotLost) {
  Bindings b = Bindings::Defaults();
  // HandBrake gives up Space and Camera gives up C, so the two simply trade places and no action
  // is left without a key.
  b.SetKey(Action::HandBrake, KeyCode::C);  // the camera's key
  EXPECT_EQ(b[Action::HandBrake].key, KeyCode::C);
  EXPECT_EQ(b[Action::Camera].key, KeyCode::Space);
  b.SetKey(Action::Throttle, KeyCode::W);  // a free key: nobody else changes
  EXPECT_EQ(b[Action::Throttle].key, KeyCode::W);
  // Action::Count stands for "no action": Throttle moved to W, and nobody took over the Up key it
  // left.
  EXPECT_EQ(b.WithKey(KeyCode::UpArrow), Action::Count);
  // Buttons follow the same rule: Pause takes A from HandBrake, which gets Start in return.
  b.SetPad(Action::Pause, PadButton::A);
  EXPECT_EQ(b[Action::Pause].pad, PadButton::A);
  EXPECT_EQ(b[Action::HandBrake].pad, PadButton::Start);
  b.SetKey(Action::Back, KeyCode::None);  // not a key: nothing changes
  EXPECT_EQ(b[Action::Back].key, KeyCode::Escape);

  // Stored and read back as it was.
  controls::Save(b);
  EXPECT_EQ(Prefs().GetString("ControlKeyHandBrake"), "c");
  EXPECT_EQ(Prefs().GetString("ControlPadPause"), "a");
  const std::size_t mark = CapturedLogCount();
  EXPECT_EQ(controls::Load(), b);
  EXPECT_EQ(Warnings(mark), 0u);
}

TEST_F(ControlsTest, BadStoredValuesFallBackWithOneWarning) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> stored;
    // With one key given twice, both actions fall back, since neither has the better claim.
    std::vector<Action> fallBack;  // the actions that get their defaults; the others keep what is stored
  };
  // In the last case the fallback spreads: "nope" sends Throttle back to Up, Brake has Up stored,
  // and so Brake must go back to its default as well. In the case before it, Left keeps its stored
  // "a" although two other actions fall back.
  const std::vector<Case> cases = {
      {"nothing stored", {}, {}},
      {"an unknown key name", {{"ControlKeyThrottle", "hyperspace"}, {"ControlKeyBrake", "s"}}, {Action::Throttle}},
      {"an unknown pad name", {{"ControlPadCamera", "turbo"}}, {Action::Camera}},
      {"one key twice",
       {{"ControlKeyThrottle", "w"}, {"ControlKeyBrake", "w"}, {"ControlKeyLeft", "a"}},
       {Action::Throttle, Action::Brake}},
      {"a default given back meets a stored key",
       {{"ControlKeyThrottle", "nope"}, {"ControlKeyBrake", "up"}},  // Throttle's default is Up
       {Action::Throttle, Action::Brake}},
  };
  for (const Case& c : cases) {
    // Each case gets an empty store, or the values of the case before would still count.
    UseInMemoryPreferenceStore();
    for (auto [key, value] : c.stored) Prefs().SetString(key, value);
    const std::size_t mark = CapturedLogCount();
    const Bindings loaded = controls::Load();
    const Bindings defaults = Bindings::Defaults();
    // One warning covers the whole load, even when two actions fall back.
    EXPECT_EQ(Warnings(mark), c.fallBack.empty() ? 0u : 1u) << c.what;
    // Only stored preferences are compared here. The name decides whether it is the key or the
    // button of an action that is checked.
    for (auto [key, value] : c.stored) {
      for (int i = 0; i < controls::kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        const bool falls = std::find(c.fallBack.begin(), c.fallBack.end(), a) != c.fallBack.end();
        if (controls::KeyPref(a) == key) {
          EXPECT_EQ(loaded[a].key, falls ? defaults[a].key : KeyCodeFromName(value)) << c.what << ": " << key;
        }
        if (controls::PadPref(a) == key) {
          EXPECT_EQ(loaded[a].pad, falls ? defaults[a].pad : PadButtonFromName(value)) << c.what << ": " << key;
        }
      }
    }
    // Whatever was stored, no key and no button does two things.
    for (int i = 0; i < controls::kActionCount; ++i)
      for (int j = i + 1; j < controls::kActionCount; ++j) {
        // Every pair is compared, including actions the case never mentions, so a fallback that
        // lands on another action's key is caught too.
        EXPECT_NE(loaded[static_cast<Action>(i)].key, loaded[static_cast<Action>(j)].key) << c.what;
        EXPECT_NE(loaded[static_cast<Action>(i)].pad, loaded[static_cast<Action>(j)].pad) << c.what;
      }
  }
}

TEST_F(ControlsTest, TheAxesAndActionsFollowTheKeysInForce) {
  SetRuntimePlatform(RuntimePlatform::Editor);
  InputSystem& in = GetInputSystem();
  Bindings b = Bindings::Defaults();
  b.SetKey(Action::Throttle, KeyCode::W);
  b.SetPad(Action::Throttle, PadButton::A);
  controls::Apply(b);
  in.SetKey(KeyCode::UpArrow, true);
  // Every change to the raw input is followed by BeginFrame before Input is read, as in a running
  // game.
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "Up no longer drives";
  in.SetKey(KeyCode::UpArrow, false);
  in.SetKey(KeyCode::W, true);
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  // W must be up before the gamepad part, or the 1.0 expected there could still come from the
  // keyboard.
  in.SetKey(KeyCode::W, false);
  // The gamepad: the throttle's button, the brake's trigger pressed by degrees.
  in.SetGamepad(true, {0, 0}, 0.0f, 0.0f);
  in.SetPadButton(PadButton::A, true);
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
  in.SetPadButton(PadButton::A, false);
  // A trigger acts both as an axis and as a button. At 0.4 it already brakes by 0.4 but is not yet
  // a pressed button; at 0.8 it has passed the half and counts as pressed in that frame.
  in.SetGamepad(true, {0, 0}, 0.0f, 0.4f);
  in.BeginFrame(0.02f);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -0.4f, 1e-6f);
  EXPECT_FALSE(Input::GetPadButton(PadButton::LeftTrigger)) << "not yet half way";
  in.SetGamepad(true, {-0.9f, 0}, 0.0f, 0.8f);
  in.BeginFrame(0.02f);
  EXPECT_EQ(Input::firstPadButtonDown(), PadButton::LeftTrigger);
  EXPECT_TRUE(controls::Pressed(Action::Brake));
  EXPECT_TRUE(controls::Held(Action::Left)) << "the stick pushed left";
  // Keys of the actions.
  in.PressKey(KeyCode::Backspace);
  in.BeginFrame(0.02f);
  EXPECT_TRUE(controls::Pressed(Action::Respawn));
  EXPECT_EQ(Input::firstKeyDown(), KeyCode::Backspace);
}

TEST_F(ControlsTest, KeyAndPadNamesReadBack) {
  // Runs up to Count, so a new key placed before it is covered at once. It needs a name of its own
  // to read back, and a label that is not empty.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    const auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    EXPECT_FALSE(std::string(KeyCodeLabel(key)).empty()) << KeyCodeName(key);
  }
  for (int i = 1; i < static_cast<int>(PadButton::Count); ++i) {
    const auto pad = static_cast<PadButton>(i);
    EXPECT_EQ(PadButtonFromName(PadButtonName(pad)), pad) << PadButtonName(pad);
  }
}

}  // namespace
}  // namespace ml
