#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace ml::app {

namespace {
// The most worker threads any pool of the process may start (engine/threads/worker_threads.h).
void AddThreadsOption(CLI::App& cli, Options& out) {
  cli.add_option("--threads", out.threads,
                 "worker threads each pool may start beside the main thread: the software renderer's, the font "
                 "bake's, the downloads' (0 = as many as each wants)")
      ->check(CLI::Range(0, 256));
}
}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& out) {
  CLI::App cli{"Mudlark: off-road SUV missions over rough terrain, water and ramps.", "mudlark"};
  cli.set_version_flag("--version", std::string("mudlark ") + MUDLARK_VERSION);
  cli.add_flag("--headless", out.headless, "run without a window (for tests and tools)");
  cli.add_option("--script", out.script, "automation script to run (one command a line)")->check(CLI::ExistingFile);
  cli.add_option("--level", out.level, "start straight in the gameplay scene with level N (1-15)");
  cli.add_option("--vehicle", out.vehicle, "vehicle index to drive with --level (0 = first)");
  cli.add_option("--platform", out.platform, "what the game believes it runs on")
      ->check(CLI::IsMember({"android", "ios", "editor", "desktop"}))
      ->capture_default_str();
  cli.add_option("--data-dir", out.dataDir, "where preferences, caches and service data live");
  cli.add_option("--seconds", out.seconds, "headless without a script: stop after this many seconds")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--bench", out.bench, "measure frame times and print a report");
  cli.add_option("--bench-frames", out.benchFrames, "frames to measure with --bench")->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", out.fullscreen, "start in fullscreen (F11 toggles)");
  AddThreadsOption(cli, out);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "mudlark: " << e.what() << "\nRun with --help for the options.\n";
    return 2;
  }
  if (out.vehicle && !out.level) {
    std::cerr << "mudlark: --vehicle needs --level\nRun with --help for the options.\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace ml::app
