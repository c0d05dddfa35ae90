// Runs a parsed automation script against the live game, between frames.
#pragma once

#include <functional>
#include <iosfwd>
#include <set>
#include <string>

#include <glm/vec2.hpp>

#include "app/automation/script.h"

namespace ml::automation {

// What the main loop should do before asking the runner again.
struct Advance {
  enum class Kind { Frames, RealSeconds, Downloads, Done } kind = Kind::Done;
  double amount = 0;
};

struct RunnerHooks {
  // Saves a picture of the window; empty in headless runs.
  std::function<bool(const std::string& path, std::string& error)> screenshot;
  std::ostream* out = nullptr;  // print output (stdout by default)
  std::ostream* err = nullptr;  // failures (stderr by default)
};

class ScriptRunner {
 public:
  ScriptRunner(Script script, RunnerHooks hooks);

  // Runs commands up to the next one that needs time to pass.
  Advance Next();
  bool failed() const { return failed_; }
  int exitCode() const { return failed_ ? 1 : 0; }

 private:
  bool Execute(const Command& c);  // false: the run has failed
  bool Fail(const Command& c, const std::string& expected, const std::string& found);
  bool Error(const Command& c, const std::string& message);
  bool ExpectPref(const Command& c);
  bool ExpectText(const Command& c);
  bool ExpectShown(const Command& c, bool shown);
  bool ExpectLog(const Command& c);
  bool ExpectField(const Command& c);
  bool ExpectAd(const Command& c);
  bool ExpectNear(const Command& c);
  // wait until log: whether the line has come (true), or the run must go on waiting (false with
  // `failed_` unset) or has failed.
  bool LogArrived(const Command& c);
  bool FindLog(const std::string& text);  // since the cursor; moves it past the line found
  void PrintHash(std::ostream& out);
  bool ExpectGhost(const Command& c);
  bool SetPref(const Command& c);
  bool Click(const Command& c);
  bool Key(const Command& c);
  bool Pad(const Command& c);
  bool NeedsKeyUpFirst(const Command& c) const;
  bool Autopilot(const Command& c);
  bool Type(const Command& c);
  void Print(const Command& c);

  Script script_;
  RunnerHooks hooks_;
  std::size_t next_ = 0;
  std::size_t logCursor_ = 0;
  double waitDeadline_ = -1;  // real time at which the running `wait until` gives up
  bool failed_ = false;
  std::set<int> held_;  // keys the script holds down with `key NAME down`
  struct ScriptPad {
    glm::vec2 stick{0.0f};
    float rightTrigger = 0.0f, leftTrigger = 0.0f;
  } pad_;
};

}  // namespace ml::automation
