// The keyboard and gamepad controls a player can set on the Controls page: which key and which pad
// button does each action. One key and one pad button an action; no key or button does two.
//
//   action      key      pad        what it does
//   Throttle    Up       RT         the "Vertical" axis +1, as the GAS pedal
//   Brake       Down     LT         the "Vertical" axis -1, as the BRAKE pedal (brakes, then backs up)
//   Left        Left     Stick left the "Horizontal" axis -1
//   Right       Right    Stick right the "Horizontal" axis +1
//   Hand brake  Space    A          the hand-brake button (and the brake pedal the space key is)
//   Reverse     X        X          the reverse button (the reversing lights)
//   Splash      Z        RB         the water-splash button
//   Camera      C        Y          the camera button
//   Respawn     Backspace LB        the respawn button
//   Pause       P        Start      the pause button, and resume
//   Back        Esc      B          the device Back key of every screen
//
// Stored in the preference store as strings, "ControlKey" + the action's id and "ControlPad" + it
// ("ControlKeyThrottle" = "up", "ControlPadThrottle" = "righttrigger"), read at start, applied at
// once. A stored value that names no key, or a key another action already has, falls back to the
// defaults for those actions, with one warning.
#pragma once

#include <array>
#include <string>

#include "platform/input.h"

namespace ml::controls {

enum class Action { Throttle, Brake, Left, Right, HandBrake, Reverse, Splash, Camera, Respawn, Pause, Back, Count };
inline constexpr int kActionCount = static_cast<int>(Action::Count);

struct Binding {
  KeyCode key = KeyCode::None;
  PadButton pad = PadButton::None;
  bool operator==(const Binding&) const = default;
};

// "Throttle", "Hand brake", ... as the Controls page shows them.
const char* ActionLabel(Action action);
// "Throttle", "HandBrake", ...: the end of the action's preference keys.
const char* ActionId(Action action);
std::string KeyPref(Action action);  // "ControlKeyThrottle"
std::string PadPref(Action action);  // "ControlPadThrottle"

class Bindings;
Bindings Load();

class Bindings {
 public:
  static Bindings Defaults();

  const Binding& operator[](Action a) const { return table_[static_cast<int>(a)]; }
  // Gives `action` the key; the action that had it takes this action's old key, so none is lost.
  void SetKey(Action action, KeyCode key);
  void SetPad(Action action, PadButton pad);
  // The action that has the key / pad button, or Action::Count.
  Action WithKey(KeyCode key) const;
  Action WithPad(PadButton pad) const;
  bool operator==(const Bindings&) const = default;

 private:
  friend Bindings Load();
  std::array<Binding, kActionCount> table_{};
};

// The stored controls, unknown names and duplicates replaced by the defaults (one warning names
// the actions).
Bindings Load();
// Stores every action's key and pad button.
void Save(const Bindings& bindings);
// The controls in force: what the queries below read, and the axes' keys in the input facility.
void Apply(const Bindings& bindings);
const Bindings& Current();
// Load() then Apply(): at start.
void LoadAndApply();

// This frame: the action's key or pad button is held / went down / went up.
bool Held(Action action);
bool Pressed(Action action);
bool Released(Action action);

}  // namespace ml::controls
