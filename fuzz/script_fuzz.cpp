// Fuzz target: the automation script reader, parser and runner, against the live headless game.
// Every input is read as a script file would be; a script that parses is then run for at most a
// few seconds of game time, its clicks, keys, prefs and expectations acting on whatever scene
// the inputs before it left. No input may end the process with a signal or a sanitizer report.
// libFuzzer and AFL++ both drive it (see fuzz/README.md).
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/automation/runner.h"
#include "app/automation/script_file.h"
#include "app/command_line.h"
#include "app/engine_host.h"
#include "app/loops.h"
#include "engine/device/device_engine.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "platform/device.h"

namespace {

using namespace ml;

// Frames one input may run: 6 s of game time, enough to reach the next scene.
constexpr long kFramesPerInput = 300;

// The game, started once for the whole run, on a data folder of its own.
struct Game {
  Game() {
    options.headless = true;
    options.dataDir =
        (std::filesystem::temp_directory_path() / ("mudlark-fuzz-" + std::to_string(::getpid()))).string();
    host = std::make_unique<app::EngineHost>(options);
    host->LoadFirstScene(options);
  }
  app::Options options;
  std::unique_ptr<app::EngineHost> host;
};

Game& TheGame() {
  static Game game;
  return game;
}

long FramesFor(const automation::Advance& next) {
  if (next.kind == automation::Advance::Kind::Frames) return static_cast<long>(next.amount);
  return static_cast<long>(next.amount / app::kHeadlessFrameSeconds) + 1;
}

void Run(automation::Script script) {
  Runtime& rt = TheGame().host->runtime();
  std::ostringstream out, err;
  automation::RunnerHooks hooks;
  hooks.out = &out;
  hooks.err = &err;
  automation::ScriptRunner runner(std::move(script), hooks);
  long budget = kFramesPerInput;
  while (budget > 0) {
    automation::Advance next = runner.Next();
    if (next.kind == automation::Advance::Kind::Done) break;
    for (long n = std::min(FramesFor(next), budget); n > 0; --n, --budget) app::HeadlessFrame(rt);
    if (Application::quitRequested()) break;
  }
  // A script that quit the game, or left it somewhere odd, hands the next input a fresh start.
  if (Application::quitRequested()) {
    ResetQuitRequest();
    TheGame().host->LoadFirstScene(TheGame().options);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TheGame();
  ClearCapturedLogLines();
  // Read through a stream, as a script file is: the line and size caps and the byte-order mark
  // are part of what is tested.
  if (size == 0) return 0;  // nothing to run, and fmemopen refuses an empty buffer
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (!file) return 0;
  automation::Script script;
  auto error = automation::ReadScript(file, "fuzz.mls", script);
  std::fclose(file);
  if (!error) Run(std::move(script));
  return 0;
}
