#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/web/url_scheme.h"
#include "platform/scene_loading.h"

namespace ml::app {

namespace {
// Whole bounds print as whole numbers ("2592000", not "2.592e+06").
std::string BoundText(double v) { return std::to_string(static_cast<long long>(v)); }

// A number from `lo` to `hi`; refuses nan and inf, which CLI11's own range check lets through.
CLI::Validator FiniteRange(double lo, double hi) {
  const std::string range = BoundText(lo) + " to " + BoundText(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
          return "must be a number from " + range + ", got " + text;
        return "";
      },
      "NUMBER from " + range);
}

// Refuses an empty folder name, which would otherwise mean the player's real data folder.
CLI::Validator NotEmpty() {
  return CLI::Validator([](std::string& text) { return text.empty() ? std::string("must not be empty") : ""; }, "DIR");
}

// The most worker threads any pool of the process may start (engine/threads/worker_threads.h).
void AddThreadsOption(CLI::App& cli, Options& out) {
  cli.add_option("--threads", out.threads,
                 "worker threads each pool may start beside the main thread: the software renderer's, the font "
                 "bake's, the downloads' (0 = as many as each wants)")
      ->check(CLI::Range(0, 256));
}

// "" when `value` names an http(s) address or a readable file.
std::string RemoteSettingsSourceProblem(const std::string& value) {
  if (value.find("://") != std::string::npos)
    return IsWebUrl(value) ? "" : "the remote settings address must be http or https: " + value;
  std::error_code ec;
  return std::filesystem::is_regular_file(value, ec) ? "" : "no such remote settings file: " + value;
}

std::string UnknownSceneProblem(const std::string& name) {
  if (SceneExists(name)) return "";
  std::string known;
  for (const std::string& n : RegisteredSceneNames()) known += (known.empty() ? "\"" : ", \"") + n + "\"";
  return "no scene \"" + name + "\" (known: " + known + ")";
}

// After the options in --help: where the game keeps things, what it reads from the
// environment, and what its exit codes mean.
constexpr const char* kHelpFooter = R"(
Without --headless the game opens a window that plays like the phone build: on-screen
controls, the keys and gamepad buttons of the Controls page, Esc as the phone's Back key.

Files:
  $XDG_DATA_HOME/mudlark     preferences, best-run ghosts, caches and the log
                             (~/.local/share/mudlark when XDG_DATA_HOME is unset)
  PREFIX/share/mudlark/content
                             levels, vehicles and the app configuration, found beside
                             the installed binary (PREFIX/bin/mudlark)

Environment:
  XDG_DATA_HOME              where the data folder is made (see Files)
  MUDLARK_CONTENT_DIR        read the content from this folder instead

Exit status:
  0  success (with --script: every expectation held)
  1  a script expectation failed
  2  a bad command line or a malformed script
)";

constexpr const char* kDescription =
    "Mudlark: timed off-road SUV missions over rough terrain, water, ramps and animal crossings.\n";

constexpr const char* kUsageHint = "Try 'mudlark --help' for more information.\n";

std::string VersionText() {
  return std::string("mudlark ") + MUDLARK_VERSION + "\nCopyright (C) 2026 the Mudlark developers.";
}
}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& out) {
  CLI::App cli{"", "mudlark"};
  cli.set_version_flag("--version", VersionText(), "print the version and exit");
  cli.set_help_flag("-h,--help", "print this help and exit");
  cli.footer(kHelpFooter);
  cli.add_flag("--headless", out.headless, "run without a window (for tests and tools)");
  cli.add_option("--script", out.script, "automation script to run (one command a line)")->check(CLI::ExistingFile);
  cli.add_option("--level", out.level, "start straight in the gameplay scene with level N (1-15)");
  cli.add_option("--vehicle", out.vehicle, "vehicle index to drive with --level (0 = first)");
  cli.add_option("--platform", out.platform, "what the game believes it runs on")
      ->check(CLI::IsMember({"android", "ios", "editor", "desktop"}))
      ->capture_default_str();
  cli.add_option("--data-dir", out.dataDir, "where preferences, caches and service data live")->check(NotEmpty());
  cli.add_option("--seconds", out.seconds, "headless without a script: stop after this many seconds")
      ->check(FiniteRange(0, kMaxRunSeconds));
  cli.add_flag("--bench", out.bench, "measure frame times and print a report");
  cli.add_option("--bench-frames", out.benchFrames, "frames to measure with --bench")
      ->check(FiniteRange(1, kMaxBenchFrames));
  cli.add_flag("--fullscreen", out.fullscreen, "start in fullscreen (F11 toggles)");
  AddThreadsOption(cli, out);

  // Remote settings from an address or a file instead of content/app.toml's source.
  cli.add_option("--remote-settings", out.remoteSettings,
                 "remote settings: an http(s) address, or a JSON file read at once")
      ->check([](const std::string& v) { return RemoteSettingsSourceProblem(v); });

  // Start in any registered scene (the ad test scenes, a screen under work).
  cli.add_option("--scene", out.scene, "start in this scene instead of the splash screen")
      ->check([](const std::string& v) { return UnknownSceneProblem(v); });

  // The ad scheduler's developer log, shown on the ad test scenes' debug panel.
  cli.add_flag("--ads-debug", out.adsDebug, "show the ad scheduler's developer log on the ad test scenes");

  // Its keys are checked against content/app.toml when the game starts (a usage error too).
  cli.add_option("--config", out.config, "a TOML file whose keys override those of content/app.toml")
      ->check(CLI::ExistingFile);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // The usage line first, then what the program is, as --help pages usually read.
    std::string help = cli.help();
    const std::size_t usageEnd = help.find('\n') + 1;
    help.insert(usageEnd, kDescription);
    std::cout << help;
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "mudlark: " << e.what() << "\n" << kUsageHint;
    return 2;
  }
  if (!out.scene.empty() && out.level) {
    std::cerr << "mudlark: --scene and --level both choose the first scene; give one\n" << kUsageHint;
    return 2;
  }
  if (out.vehicle && !out.level) {
    std::cerr << "mudlark: --vehicle needs --level\n" << kUsageHint;
    return 2;
  }
  return std::nullopt;
}

}  // namespace ml::app
