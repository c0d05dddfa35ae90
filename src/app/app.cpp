#include "app/app.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/automation/script.h"
#include "app/command_line.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "platform/log.h"
#include "platform/scene_loading.h"

namespace ml::app {

namespace {
// Headless runs step real time by this much a frame, so "2 s" is exactly 100 frames.
constexpr double kHeadlessFrameSeconds = 0.02;

std::optional<automation::Script> LoadScript(const std::string& path, int& exitCode) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "mudlark: cannot read script " << path << "\n";
    exitCode = 2;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  automation::Script script;
  if (auto error = automation::ParseScript(text.str(), path, script)) {
    std::cerr << error->Describe() << "\n";
    exitCode = 2;
    return std::nullopt;
  }
  return script;
}
}  // namespace

int Run(int argc, char** argv) {
  Options options;
  if (auto code = ParseCommandLine(argc, argv, options)) return *code;
  int exitCode = 0;
  std::optional<automation::Script> script;
  if (!options.script.empty()) {
    script = LoadScript(options.script, exitCode);
    if (!script) return exitCode;
  }
  InitLogging("", false);
  Runtime runtime;
  std::string first = RegisteredSceneNames().empty() ? "" : RegisteredSceneNames().front();
  if (!first.empty()) runtime.LoadSceneNow(first);
  for (int i = 0; i < 10; ++i) runtime.Frame(kHeadlessFrameSeconds);
  return exitCode;
}

}  // namespace ml::app
