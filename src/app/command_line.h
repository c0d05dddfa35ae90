// The command line of the game binary.
#pragma once

#include <optional>
#include <string>

namespace ml::app {

struct Options {
  bool headless = false;
  std::string script;                // automation script to run
  std::optional<int> level;          // start straight in "GamePlay" with this level
  std::optional<int> vehicle;        // ... and this vehicle
  std::string platform = "android";  // what the game believes it runs on
  std::string dataDir;               // preferences, caches, service data
  std::string config;                // a TOML file laid over content/app.toml
  double seconds = 0;                // headless without a script: stop after this much real time
  bool bench = false;                // measure frames and report
  int benchFrames = 3000;
  bool fullscreen = false;
  int width = 1280, height = 720;
  int threads = 0;             // most worker threads a pool may start; 0 = no limit
  std::string remoteSettings;  // http(s) address or file of the remote settings (else content/app.toml)
  std::string scene;           // start in this registered scene instead of the splash
  bool adsDebug = false;       // the ad scheduler writes its developer log to the test scenes' panel
};

// Upper bounds of the numeric flags: a run of 30 days, a bench of 10 million frames.
inline constexpr double kMaxRunSeconds = 30.0 * 24 * 3600;
inline constexpr int kMaxBenchFrames = 10'000'000;

// Parses argv. Returns an exit code when the program should stop now (0 after --help or
// --version, 2 for a bad flag or value, with the reason printed).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& out);

}  // namespace ml::app
