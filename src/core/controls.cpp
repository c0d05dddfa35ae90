/*
 * Keeps a table with one key and one pad button per action and answers the input queries of a
 * frame from it. Load builds a table from the stored strings, Apply puts it in force and hands
 * Throttle, Brake, Left and Right to the two input axes, and Save writes a table back. The table
 * in force is one shared object, so an edited copy changes nothing until Apply is called with it.
 */
#include "core/controls.h"

#include <utility>

#include "platform/log.h"
#include "platform/prefs.h"

namespace ml::controls {

namespace {

struct ActionInfo {
  const char* label;
  const char* id;
  Binding defaults;
};

// Info and Load find entries by position, so they must stand in the order of Action. No key or pad
// button may appear twice: Load relies on the defaults having no clash among themselves.
constexpr ActionInfo kActions[kActionCount] = {
    {"Throttle", "Throttle", {KeyCode::UpArrow, PadButton::RightTrigger}},
    {"Brake", "Brake", {KeyCode::DownArrow, PadButton::LeftTrigger}},
    {"Left", "Left", {KeyCode::LeftArrow, PadButton::StickLeft}},
    {"Right", "Right", {KeyCode::RightArrow, PadButton::StickRight}},
    {"Hand brake", "HandBrake", {KeyCode::Space, PadButton::A}},
    {"Reverse", "Reverse", {KeyCode::X, PadButton::X}},
    {"Splash", "Splash", {KeyCode::Z, PadButton::RightShoulder}},
    {"Camera", "Camera", {KeyCode::C, PadButton::Y}},
    {"Respawn", "Respawn", {KeyCode::Backspace, PadButton::LeftShoulder}},
    {"Pause", "Pause", {KeyCode::P, PadButton::Start}},
    {"Back", "Back", {KeyCode::Escape, PadButton::B}},
};

const ActionInfo& Info(Action a) { return kActions[static_cast<int>(a)]; }

// Starts as the defaults, built on the first call, so a query made before the first Apply already
// has keys to read.
Bindings& InForce() {
  static Bindings current = Bindings::Defaults();
  return current;
}

Action ActionAt(int i) { return static_cast<Action>(i); }

}  // namespace

const char* ActionLabel(Action action) { return action < Action::Count ? Info(action).label : "?"; }
const char* ActionId(Action action) { return action < Action::Count ? Info(action).id : "?"; }
std::string KeyPref(Action action) { return std::string("ControlKey") + ActionId(action); }
std::string PadPref(Action action) { return std::string("ControlPad") + ActionId(action); }

Bindings Bindings::Defaults() {
  Bindings b;
  for (int i = 0; i < kActionCount; ++i) b.table_[i] = kActions[i].defaults;
  return b;
}

Action Bindings::WithKey(KeyCode key) const {
  for (int i = 0; i < kActionCount; ++i)
    if (table_[i].key == key) return ActionAt(i);
  return Action::Count;
}

Action Bindings::WithPad(PadButton pad) const {
  for (int i = 0; i < kActionCount; ++i)
    if (table_[i].pad == pad) return ActionAt(i);
  return Action::Count;
}

// With Throttle on Up and Brake on Down, giving Down to Throttle puts Brake on Up. The other
// action must take the old key before it is overwritten.
void Bindings::SetKey(Action action, KeyCode key) {
  if (action >= Action::Count || key == KeyCode::None) return;
  Binding& mine = table_[static_cast<int>(action)];
  if (const Action other = WithKey(key); other != Action::Count && other != action)
    table_[static_cast<int>(other)].key = mine.key;
  mine.key = key;
}

void Bindings::SetPad(Action action, PadButton pad) {
  if (action >= Action::Count || pad == PadButton::None) return;
  Binding& mine = table_[static_cast<int>(action)];
  if (const Action other = WithPad(pad); other != Action::Count && other != action)
    table_[static_cast<int>(other)].pad = mine.pad;
  mine.pad = pad;
}

Bindings Load() {
  // What is stored, with None where the store has nothing usable.
  std::array<Binding, kActionCount> stored{};
  std::array<bool, kActionCount> bad{};
  for (int i = 0; i < kActionCount; ++i) {
    const Action a = ActionAt(i);
    const std::string key = Prefs().GetString(KeyPref(a)), pad = Prefs().GetString(PadPref(a));
    // An empty string takes the default and raises no warning; only a name that reads as None
    // marks the action bad.
    stored[i].key = key.empty() ? kActions[i].defaults.key : KeyCodeFromName(key);
    stored[i].pad = pad.empty() ? kActions[i].defaults.pad : PadButtonFromName(pad);
    bad[i] = stored[i].key == KeyCode::None || stored[i].pad == PadButton::None;
  }
  // A key or button given to two actions: both go back to their defaults.
  for (int i = 0; i < kActionCount; ++i)
    for (int j = i + 1; j < kActionCount; ++j) {
      // A clash in the key or the pad button alone still sends both halves of both actions back.
      if (stored[i].key == stored[j].key || stored[i].pad == stored[j].pad) bad[i] = bad[j] = true;
    }
  Bindings out = Bindings::Defaults();
  std::string fallen;
  for (int i = 0; i < kActionCount; ++i) {
    if (bad[i]) {
      fallen += std::string(fallen.empty() ? "" : ", ") + kActions[i].label;
      continue;
    }
    out.table_[i] = stored[i];
  }
  // The defaults put back may now meet a key kept elsewhere: the kept ones give way as well.
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < kActionCount; ++i)
      for (int j = 0; j < kActionCount; ++j) {
        // Only a kept action j gives way to a defaulted i. If Throttle's stored name is unreadable
        // and Brake is stored on Up, Throttle returns to Up and Brake must return to Down, which
        // may push out a third action. Flags in `bad` are only ever set here, so the loop ends.
        if (i == j || !bad[i] || bad[j]) continue;
        if (out.table_[i].key == out.table_[j].key || out.table_[i].pad == out.table_[j].pad) {
          out.table_[j] = kActions[j].defaults;
          bad[j] = changed = true;
          fallen += std::string(", ") + kActions[j].label;
        }
      }
  }
  if (!fallen.empty())
    Log::Warning("Controls: the stored keys or pad buttons of " + fallen +
                 " name no key or are given twice; those actions have their defaults");
  return out;
}

// Writes every action, defaults included, and leaves the table in force alone.
void Save(const Bindings& bindings) {
  for (int i = 0; i < kActionCount; ++i) {
    const Action a = ActionAt(i);
    Prefs().SetString(KeyPref(a), KeyCodeName(bindings[a].key));
    Prefs().SetString(PadPref(a), PadButtonName(bindings[a].pad));
  }
}

void Apply(const Bindings& bindings) {
  InForce() = bindings;
  // The +1 side of each axis is passed first: Throttle before Brake, Right before Left.
  Input::SetAxisBinding("Vertical", bindings[Action::Throttle].key, bindings[Action::Brake].key,
                        bindings[Action::Throttle].pad, bindings[Action::Brake].pad);
  Input::SetAxisBinding("Horizontal", bindings[Action::Right].key, bindings[Action::Left].key,
                        bindings[Action::Right].pad, bindings[Action::Left].pad);
}

const Bindings& Current() { return InForce(); }

void LoadAndApply() { Apply(Load()); }

// Key and pad are asked separately, so Released can be true while the other one is still held.
bool Held(Action a) { return Input::GetKey(Current()[a].key) || Input::GetPadButton(Current()[a].pad); }
bool Pressed(Action a) { return Input::GetKeyDown(Current()[a].key) || Input::GetPadButtonDown(Current()[a].pad); }
bool Released(Action a) { return Input::GetKeyUp(Current()[a].key) || Input::GetPadButtonUp(Current()[a].pad); }

}  // namespace ml::controls
