/*
 * Takes the program from command line to main loop, rejecting bad input before the engine starts.
 * Options are parsed first, then the config override, the script and the window are checked; only
 * then is EngineHost built and handed to the headless or the windowed loop. A failed check ends
 * Run with an exit code.
 */
#include "app/app.h"

#include <iostream>

#include "app/automation/runner.h"
#include "app/automation/script.h"
#include "app/automation/script_file.h"
#include "app/bench_report.h"
#include "app/command_line.h"
#include "app/engine_host.h"
#include "app/loops.h"
#include "engine/content/app_config.h"
#include "engine/scene/runtime.h"

namespace ml::app {

namespace {
// Set during static initialisation; reading the clock inside ProcessStartTime would give the
// moment of the call instead.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

// On failure prints the reader's description, sets exitCode to 2 and returns nullopt; on success
// exitCode is left alone.
std::optional<automation::Script> LoadScript(const std::string& path, int& exitCode) {
  automation::Script script;
  if (auto error = automation::ReadScriptFile(path, script)) {
    std::cerr << error->Describe() << "\n";
    exitCode = 2;
    return std::nullopt;
  }
  return script;
}
}  // namespace

std::chrono::steady_clock::time_point ProcessStartTime() { return g_processStart; }

int Run(int argc, char** argv) {
  Options options;
  if (auto code = ParseCommandLine(argc, argv, options)) return *code;
  // Before anything reads the app's configuration: a key it does not know is a usage error.
  if (!options.config.empty()) {
    std::string error;
    if (!OverrideAppConfig(options.config, error)) {
      std::cerr << "mudlark: --config " << error << "\nRun with --help for the options.\n";
      return 2;
    }
  }
  // A malformed script is an error before anything starts.
  int exitCode = 0;
  std::optional<automation::Script> script;
  if (!options.script.empty()) {
    script = LoadScript(options.script, exitCode);
    if (!script) return exitCode;
  }
  // A headless run opens no window, so it skips this check.
  if (!options.headless) {
    std::string why;
    if (!WindowCanOpen(why)) {
      std::cerr << "mudlark: " << why << "\n";
      return 2;
    }
  }
  EngineHost host(options);
  if (options.headless) return RunHeadless(host, options, std::move(script));
  return RunWindowed(host, options, std::move(script));
}

}  // namespace ml::app
