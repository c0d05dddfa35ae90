/*
 * Plays a script command by command against the running game. Next runs commands until one needs
 * time to pass, then returns what to wait for, and its caller calls it again once that has gone
 * by. Execute hands each immediate command to its method, which returns false after writing the
 * reason to the error stream; the first failure ends the script. Between calls the runner keeps
 * its place in the script, the keys it holds down, the gamepad state, the position in the log and
 * the deadline of a running log wait.
 */
#include "app/automation/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

#include "app/automation/addresses.h"
#include "app/automation/ads_commands.h"
#include "app/automation/near_values.h"
#include "app/automation/pref_values.h"
#include "app/automation/services_commands.h"
#include "core/pref_keys.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "gameplay/ghost_run.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace ml::automation {

// Output and errors fall back to the console streams, so the other methods use both pointers
// without a test. The screenshot hook may stay empty; Execute tests for it.
ScriptRunner::ScriptRunner(Script script, RunnerHooks hooks) : script_(std::move(script)), hooks_(std::move(hooks)) {
  if (!hooks_.out) hooks_.out = &std::cout;
  if (!hooks_.err) hooks_.err = &std::cerr;
}

// The index moves on before the command runs, so a command that has to be asked again steps it
// back by one. Done comes back both after the last command and after a failure; failed_ tells the
// two apart, and once it is set no further command runs.
Advance ScriptRunner::Next() {
  while (!failed_ && next_ < script_.commands.size()) {
    const Command& c = script_.commands[next_++];
    if (c.op == Op::Wait) return {Advance::Kind::RealSeconds, c.number};
    if (c.op == Op::Frames) return {Advance::Kind::Frames, c.number};
    if (c.op == Op::WaitDownloads) return {Advance::Kind::Downloads, 0};
    if (c.op == Op::WaitUntilLog) {
      if (LogArrived(c)) continue;
      // LogArrived returns false both while waiting and after its time is up; in the second case
      // it has already reported and set failed_, so no further frame is asked for.
      if (failed_) break;
      --next_;  // asked again after the frame
      return {Advance::Kind::Frames, 1};
    }
    if (NeedsKeyUpFirst(c)) {
      // A key still down from the previous press needs one frame up, or the new press would
      // not be a new press at all.
      --next_;
      return {Advance::Kind::Frames, 1};
    }
    if (!Execute(c)) {
      failed_ = true;
      break;
    }
  }
  return {Advance::Kind::Done, 0};
}

// Reports an expectation that did not hold. Like Error, it returns false so that callers can
// return its result directly; neither sets failed_, which Next does when Execute returns false.
bool ScriptRunner::Fail(const Command& c, const std::string& expected, const std::string& found) {
  *hooks_.err << script_.file << ":" << c.line << ": " << c.source << "\n"
              << "  expected: " << expected << "\n"
              << "  found:    " << found << "\n";
  return false;
}

bool ScriptRunner::Error(const Command& c, const std::string& message) {
  *hooks_.err << script_.file << ":" << c.line << ": " << c.source << "\n  " << message << "\n";
  return false;
}

bool ScriptRunner::Execute(const Command& c) {
  switch (c.op) {
    case Op::Click: return Click(c);
    case Op::Key: return Key(c);
    case Op::Pad: return Pad(c);
    case Op::Axis: GetInputSystem().HoldScriptAxis(c.args[0], static_cast<float>(c.number)); return true;
    case Op::Autopilot: return Autopilot(c);
    case Op::SetPref: return SetPref(c);
    case Op::ExpectScene: {
      std::string active = SceneManager::ActiveSceneName();
      return active == c.args[0] ? true : Fail(c, "scene \"" + c.args[0] + "\"", "scene \"" + active + "\"");
    }
    case Op::ExpectPref: return ExpectPref(c);
    case Op::ExpectShown: return ExpectShown(c, true);
    case Op::ExpectHidden: return ExpectShown(c, false);
    case Op::ExpectText: return ExpectText(c);
    case Op::ExpectLog: return ExpectLog(c);
    case Op::ExpectField: return ExpectField(c);
    case Op::ExpectNear: return ExpectNear(c);
    case Op::ExpectGhost: return ExpectGhost(c);
    case Op::ExpectTimescale: {
      float ts = Time::timeScale();
      // The value read is a float and the script's number a double, so 0.1 differs by about 1.5e-9
      // and an exact comparison would fail. The tolerance is 1e-6 up to 1 and grows in proportion
      // above that.
      return std::abs(ts - c.number) <= 1e-6 * std::max(1.0, std::abs(c.number))
                 ? true
                 : Fail(c, "timescale " + FormatFloat(c.number), "timescale " + FormatFloat(ts));
    }
    case Op::Print: Print(c); return true;
    case Op::Ads: {
      std::string error;
      return RunAdsCommand(c, error) ? true : Error(c, error);
    }
    case Op::Network: RunNetworkCommand(c); return true;
    case Op::ExpectAd: return ExpectAd(c);
    case Op::Screenshot: {
      // A run without a screenshot hook notes the skip and goes on, so the same script can play
      // with or without a window.
      if (!hooks_.screenshot) {
        *hooks_.err << script_.file << ":" << c.line << ": screenshot skipped (no window in a headless run)\n";
        return true;
      }
      std::string error;
      return hooks_.screenshot(c.args[0], error) ? true : Error(c, "screenshot failed: " + error);
    }
    case Op::ServicesSignIn: SetNextSignIn(c.args[0] == "ok"); return true;
    case Op::Type: return Type(c);
    // Next answers these itself before it reaches Execute; they are listed so that the switch
    // names them.
    case Op::Wait:
    case Op::WaitDownloads:
    case Op::WaitUntilLog:
    case Op::Frames: return true;
  }
  return true;
}

bool ScriptRunner::Click(const Command& c) {
  std::optional<int> arg;
  // The number is passed on only when the script wrote one, so a plain click differs from a click
  // with 0.
  if (c.args.size() == 2) arg = static_cast<int>(c.number);
  ui::ClickResult r = ui::Click(c.args[0], arg);
  if (r.ok) return true;
  return Error(c, "cannot click " + c.args[0] + (arg ? " " + c.args[1] : "") + ": " + r.reason);
}

namespace {
KeyCode ScriptKey(const Command& c) { return KeyCodeFromName(c.args[0]); }
}  // namespace

// Only a plain press, with one argument, can need the wait. A key in held_ is down because the
// script asked for it, so waiting for it to come up would go on until the script's own "up", which
// could never be reached.
bool ScriptRunner::NeedsKeyUpFirst(const Command& c) const {
  if (c.op != Op::Key || c.args.size() != 1) return false;
  KeyCode key = ScriptKey(c);
  return Input::GetKey(key) && !held_.count(static_cast<int>(key));
}

bool ScriptRunner::Key(const Command& c) {
  KeyCode key = ScriptKey(c);
  InputSystem& input = GetInputSystem();
  if (c.args.size() == 1) {
    input.PressKey(key);
  } else {
    // held_ follows the explicit down and up commands only; a plain press never enters it, which
    // is how NeedsKeyUpFirst tells the two apart.
    bool down = c.args[1] == "down";
    input.SetKey(key, down);
    if (down)
      held_.insert(static_cast<int>(key));
    else
      held_.erase(static_cast<int>(key));
  }
  return true;
}

bool ScriptRunner::Type(const Command& c) {
  std::string error;
  return TypeText(c.args[0], error) ? true : Error(c, "cannot type: " + error);
}

// The script's gamepad, connected from its first press on: buttons as they are, triggers and
// stick directions pushed all the way.
bool ScriptRunner::Pad(const Command& c) {
  const PadButton button = PadButtonFromName(c.args[0]);
  const bool down = c.args[1] == "down";
  const float v = down ? 1.0f : 0.0f;
  // Triggers and stick directions are kept in pad_, so separate commands add up: StickRight down
  // and then StickUp down leaves the stick at (1, 1). Right and up are positive. Other buttons go
  // straight to the input system.
  switch (button) {
    case PadButton::LeftTrigger: pad_.leftTrigger = v; break;
    case PadButton::RightTrigger: pad_.rightTrigger = v; break;
    case PadButton::StickLeft: pad_.stick.x = -v; break;
    case PadButton::StickRight: pad_.stick.x = v; break;
    case PadButton::StickUp: pad_.stick.y = v; break;
    case PadButton::StickDown: pad_.stick.y = -v; break;
    default: GetInputSystem().SetPadButton(button, down); break;
  }
  // Sent after plain buttons too, with the kept stick and triggers, so a button press does not
  // disturb them. The right trigger goes before the left.
  GetInputSystem().SetGamepad(true, pad_.stick, pad_.rightTrigger, pad_.leftTrigger);
  return true;
}

bool ScriptRunner::Autopilot(const Command& c) {
  auto all = FindComponentsByTypeName("Autopilot", true);
  // Finding none is an error, so a script cannot believe it switched something in the wrong scene.
  if (all.empty()) return Error(c, "no Autopilot in scene \"" + SceneManager::ActiveSceneName() + "\"");
  for (Component* a : all) a->SetEnabled(c.args[0] == "on");
  return true;
}

bool ScriptRunner::SetPref(const Command& c) {
  PrefValue v;
  std::string error;
  // A value of the wrong type stops the script before anything is written.
  if (!ParsePrefValue(c.args[0], c.args[1], c.quoted[1], v, error)) return Error(c, error);
  WritePref(c.args[0], v);
  return true;
}

bool ScriptRunner::ExpectPref(const Command& c) {
  PrefValue want;
  std::string error;
  if (!ParsePrefValue(c.args[0], c.args[1], c.quoted[1], want, error)) return Error(c, error);
  // Read with the kind the wanted value was parsed as, so both sides have the same kind when
  // compared.
  PrefValue found = ReadPref(c.args[0], want.kind);
  if (PrefValuesEqual(want, found)) return true;
  return Fail(c, c.args[0] + " = " + FormatPrefValue(want),
              c.args[0] + " = " + FormatPrefValue(found) + (Prefs().HasKey(c.args[0]) ? "" : " (never written)"));
}

// Serves both expect shown and expect hidden. An address that leads to no object fails either way:
// a missing object does not count as hidden.
bool ScriptRunner::ExpectShown(const Command& c, bool shown) {
  Resolved r = Resolve(c.args[0]);
  if (!r.object) return Fail(c, c.args[0] + (shown ? " shown" : " hidden"), r.error);
  // Counts the parents as well: an object that is active itself but sits under an inactive parent
  // is hidden, and the message says so.
  bool isShown = r.object->activeInHierarchy();
  if (isShown == shown) return true;
  std::string why = isShown ? "shown" : (r.object->activeSelf() ? "hidden (a parent is hidden)" : "hidden");
  return Fail(c, c.args[0] + (shown ? " shown" : " hidden"), c.args[0] + " " + why);
}

bool ScriptRunner::ExpectText(const Command& c) {
  Resolved r = Resolve(c.args[0]);
  if (!r.object) return Fail(c, "text \"" + c.args[1] + "\"", r.error);
  // An object without a label is reported apart from one whose label holds other text, even when
  // the wanted text is empty.
  std::optional<std::string> text = ui::LabelText(*r.object);
  if (!text) return Fail(c, "text \"" + c.args[1] + "\"", c.args[0] + " (" + r.object->Path() + ") has no label");
  return *text == c.args[1] ? true : Fail(c, "text \"" + c.args[1] + "\"", "text \"" + *text + "\"");
}

bool ScriptRunner::ExpectField(const Command& c) {
  Resolved r = Resolve(c.args[0]);
  if (!r.field)
    return Fail(c, c.args[0] + " = " + c.args[1], r.error.empty() ? c.args[0] + " is not a field" : r.error);
  // Fields are compared as printed text, so 1.0 does not match a field shown as 1; expect near
  // compares by value. A quoted word gets its quotes back and matches only text that is shown in
  // quotes.
  std::string want = c.quoted[1] ? "\"" + c.args[1] + "\"" : c.args[1];
  return r.field->text == want ? true : Fail(c, c.args[0] + " = " + want, c.args[0] + " = " + r.field->text);
}

namespace {
// The level and vehicle the ghost commands talk about: the ones being played, else the ones the
// next level start would play.
std::pair<int, int> GhostLevelAndVehicle() {
  // A stored level below 1 counts as 1 and a negative vehicle as 0.
  return {std::max(1, Prefs().GetInt(keys::Level)), std::max(0, Prefs().GetInt(keys::Vehicle))};
}

// The order of the tests matters: a replay that exists without a driving ghost means hidden, and
// only without a replay is the ghost reported as unusable.
std::string GhostState() {
  GhostRun* g = GhostRun::instance;
  if (!g) return "ghost off (not in a level)";
  if (g->ghostDriving()) return "ghost on";
  if (g->replay()) return "ghost off (hidden by the player)";
  auto [level, vehicle] = GhostLevelAndVehicle();
  return "ghost off (no usable ghost of level " + std::to_string(level) + " with vehicle " + std::to_string(vehicle) +
         ")";
}
}  // namespace

bool ScriptRunner::ExpectGhost(const Command& c) {
  const bool want = c.args[0] == "on";
  GhostRun* g = GhostRun::instance;
  // Outside a level there is no GhostRun, which counts as off, so expect ghost off holds there.
  const bool on = g && g->ghostDriving();
  return on == want ? true : Fail(c, std::string("ghost ") + (want ? "on" : "off"), GhostState());
}

bool ScriptRunner::ExpectNear(const Command& c) {
  const double tolerance = c.number;
  const std::string expected = c.args[0] + " within " + FormatFloat(tolerance) + " of " + c.args[1];
  Resolved r = Resolve(c.args[0]);
  if (!r.field) return Fail(c, expected, r.error.empty() ? c.args[0] + " is not a field" : r.error);
  const std::vector<double> want = *ReadNearValue(c.args[1]);  // checked when the script was read
  const std::optional<std::vector<double>> found = ReadNearValue(r.field->text);
  const std::string shown = c.args[0] + " = " + r.field->text;
  if (!found) return Fail(c, expected, shown + " (not a number or vector)");
  // NearDistance stops at the shorter value, so without this test (1, 2) would match (1, 2, 50).
  if (found->size() != want.size())
    return Fail(c, expected,
                shown + " (" + std::to_string(found->size()) + " parts, not " + std::to_string(want.size()) + ")");
  const double distance = NearDistance(*found, want);
  // The limit itself passes: 2.5 is within 0.5 of 3.
  if (distance <= tolerance) return true;
  return Fail(c, expected, shown + " (distance " + FormatFloat(distance) + ")");
}

// Searches from the cursor and moves it just past the match, so one line satisfies one command and
// the lines passed over cannot match later. With the cursor at 0 and lines A, B, A, finding B
// moves it to 2, and a search for A then matches the third line. A failed search leaves the cursor
// where it was.
bool ScriptRunner::FindLog(const std::string& text) {
  auto lines = CapturedLogLines();
  for (std::size_t i = logCursor_; i < lines.size(); ++i) {
    if (lines[i].text.find(text) != std::string::npos) {
      logCursor_ = i + 1;
      return true;
    }
  }
  return false;
}

bool ScriptRunner::ExpectLog(const Command& c) {
  if (FindLog(c.args[0])) return true;
  auto lines = CapturedLogLines();
  std::string last = lines.empty() ? "(no log lines)" : "last line: \"" + lines.back().text + "\"";
  return Fail(c, "a log line containing \"" + c.args[0] + "\" since the last expect log", last);
}

// Holds when the wanted name is among those showing, so with a banner under a rewarded ad both
// expectations pass. The failure message joins the names, as in "rewarded and banner".
bool ScriptRunner::ExpectAd(const Command& c) {
  const std::vector<std::string> showing = AdsShowing();
  for (const std::string& s : showing)
    if (s == c.args[0]) return true;
  std::string found;
  for (const std::string& s : showing) found += (found.empty() ? "" : " and ") + s;
  return Fail(c, "ad showing " + c.args[0], "ad showing " + found);
}

// Called once per frame by Next until it returns true or sets failed_. The deadline is fixed at
// the first call: a wait of 5 seconds first asked at 10.0 ends at 15.0. A negative deadline means
// no wait is running, so each way out of the wait has to reset it for the next one.
bool ScriptRunner::LogArrived(const Command& c) {
  const double now = Runtime::Current().realTime();
  if (waitDeadline_ < 0) waitDeadline_ = now + c.number;
  // The log is searched before the time is checked, so a line that arrives in the last frame still
  // counts.
  if (FindLog(c.args[0])) {
    waitDeadline_ = -1;
    return true;
  }
  // The small margin lets a clock that lands a rounding error short of the deadline count as
  // having reached it.
  if (now + 1e-9 < waitDeadline_) return false;
  waitDeadline_ = -1;
  auto lines = CapturedLogLines();
  std::string last = lines.empty() ? "(no log lines)" : "last line: \"" + lines.back().text + "\"";
  Fail(c, "a log line containing \"" + c.args[0] + "\" since the last expect log, within " + c.args[1] + " s", last);
  // Set here because Next does not pass this command to Execute, whose false result would
  // otherwise set it.
  failed_ = true;
  return false;
}

void ScriptRunner::PrintHash(std::ostream& out) {
  PhysicsWorld* physics = PhysicsWorld::Current();
  if (!physics) {
    out << "hash (no physics world)\n";
    return;
  }
  // Sixteen hex digits and the closing zero; the padding keeps leading zeros, so printed hashes
  // have equal width.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(physics->StateHash()));
  out << "hash " << hex << " scene \"" << SceneManager::ActiveSceneName() << "\" step " << physics->stepCount()
      << " bodies " << physics->bodyCount() << "\n";
}

void ScriptRunner::Print(const Command& c) {
  std::ostream& out = *hooks_.out;
  if (c.args[0] == "prefs") {
    auto entries = Prefs().Entries();
    // Sorted by key so that the output does not depend on the order the store returns.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
    for (auto& e : entries) out << e.Describe() << "\n";
  } else if (c.args[0] == "scene") {
    PrintScene(out);
  } else if (c.args[0] == "hash") {
    PrintHash(out);
  } else if (c.args[0] == "notifications") {
    PrintNotifications(out);
  } else if (c.args[0] == "analytics") {
    PrintAnalytics(out);
  } else if (c.args[0] == "ghost") {
    auto [level, vehicle] = GhostLevelAndVehicle();
    std::string why;
    const std::string which = "level " + std::to_string(level) + ", vehicle " + std::to_string(vehicle);
    // Load fills in the reason when it has one, and the line for no ghost adds it in brackets. The
    // live state follows in both cases, since a stored ghost may still not be driving.
    if (auto stored = GhostRun::Load(level, vehicle, why)) {
      char time[32];
      std::snprintf(time, sizeof time, "%.2f", stored->timeLeft());
      out << "ghost: " << which << ", time " << time << ", frames " << stored->frames.size() << "\n";
    } else {
      out << "ghost: none for " << which << (why.empty() ? "" : " (" + why + ")") << "\n";
    }
    out << GhostState() << "\n";
  } else {
    // Any other word prints the captured log from its first line, whatever the log cursor has
    // passed, and leaves the cursor alone.
    for (auto& l : CapturedLogLines()) out << LogLevelName(l.level) << ": " << l.text << "\n";
  }
  // Flushed after each print, so the text is out before the game runs on.
  out.flush();
}

}  // namespace ml::automation
