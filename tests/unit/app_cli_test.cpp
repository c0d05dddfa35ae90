// The game binary as scripts and tools use it: exit codes, script errors, printed facts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driving/vehicle_catalog.h"
#include "game_binary.h"

namespace {

using ml::testing::RunGame;
using ml::testing::RunResult;

class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: other checkouts may run the same tests at the same time.
    dir_ = std::filesystem::temp_directory_path() /
           ("mudlark-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Script(const std::string& text) {
    auto path = dir_ / "s.mls";
    std::ofstream(path) << text;
    return path.string();
  }
  std::string Headless(const std::string& script) {
    return "--headless --data-dir " + (dir_ / "data").string() + " --script " + script;
  }
  std::filesystem::path dir_;
};

// --help and --version as command-line programs usually answer: on stdout, exit 0, the usage line
// first and the version alone on the first line; a usage error points at --help.
TEST_F(GameBinary, HelpAndVersionFollowTheUsualConventions) {
  RunResult help = RunGame("--help", false);
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.output.rfind("Usage: mudlark ", 0), 0u) << help.output;
  for (const char* part : {"--headless", "--data-dir", "XDG_DATA_HOME", "Exit status:"})
    EXPECT_NE(help.output.find(part), std::string::npos) << part;
  EXPECT_EQ(RunGame("-h", false).output, help.output);
  RunResult version = RunGame("--version", false);
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.output.substr(0, version.output.find('\n')), std::string("mudlark ") + MUDLARK_VERSION);
  RunResult bad = RunGame("--no-such-flag");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("Try 'mudlark --help' for more information."), std::string::npos) << bad.output;
}

TEST_F(GameBinary, FlagsAndTheirErrors) {
  for (const char* bad : {"--no-such-flag", "--platform pc --headless", "--level many --headless",
                          "--headless --script /no/such/file.mls", "--headless --vehicle 2", "--headless --seconds nan",
                          "--headless --seconds inf", "--headless --seconds -1", "--headless --seconds 1e17",
                          "--headless --bench --bench-frames 0", "--headless --bench --bench-frames 99999999999",
                          "--headless --level 99999999999", "--headless --seconds 1 --data-dir ''",
                          "--headless --threads -1", "--headless --threads lots"}) {
    RunResult r = RunGame(bad);
    EXPECT_EQ(r.code, 2) << bad << "\n" << r.output;
    EXPECT_NE(r.output.find("mudlark"), std::string::npos) << bad;
  }
}

// A development start with a level or vehicle the game does not have plays the nearest one, and
// the store is never given a value outside the game's ranges.
TEST_F(GameBinary, StartLevelAndVehicleAreClampedBeforeTheyAreStored) {
  const std::string data = " --data-dir " + (dir_ / "data").string();
  RunResult r = RunGame("--headless --seconds 0.1 --level 16 --vehicle 99" + data);
  EXPECT_EQ(r.code, 0) << r.output;
  const std::string lastVehicle = std::to_string(ml::VehicleCatalog::Get().count() - 1);
  RunResult check = RunGame(Headless(Script("expect pref Level 15\nexpect pref Vehicle " + lastVehicle + "\n")));
  EXPECT_EQ(check.code, 0) << check.output;
  ASSERT_EQ(RunGame("--headless --seconds 0.1 --level -3 --vehicle -1" + data).code, 0);
  EXPECT_EQ(RunGame(Headless(Script("expect pref Level 1\nexpect pref Vehicle 0\n"))).code, 0);
}

// No display named, or one nobody serves (SDL would fall back to drawing offscreen, and the game
// would run where no one sees it): either way the game says so and suggests --headless. (SDL's
// D-Bus start leaves a block behind when the display is not reached: not ours to free.)
TEST_F(GameBinary, NoDisplaySaysSoAndSuggestsHeadless) {
  for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                          "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 DISPLAY=:9731 "}) {
    SCOPED_TRACE(env);
    std::string cmd =
        "timeout 30 " + std::string(env) + MUDLARK_BINARY + " --data-dir " + (dir_ / "data").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 1024> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  }
}

TEST_F(GameBinary, MalformedScriptStopsBeforeAnythingRuns) {
  std::string s = Script("set pref Earning 7\nwait 1\nwait forever\n");
  RunResult r = RunGame(Headless(s));
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("s.mls:3: "), std::string::npos) << r.output;
  // Nothing ran: the first line's write never happened.
  RunResult check = RunGame(Headless(Script("expect pref Earning 0\n")));
  EXPECT_EQ(check.code, 0) << check.output;
}

TEST_F(GameBinary, AConfigFileOverridesTheAppsKeysAndRefusesOthers) {
  auto config = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return " --config " + (dir_ / name).string();
  };
  std::string rate =
      Script("wait 3.2\nclick MainMenu.RateUs\nexpect log \"Open URL: http://127.0.0.1:9/d?id=com.mudlark.offroad\"\n");
  RunResult ok = RunGame(Headless(rate) + config("ok.toml", "[store]\ndetails_page = \"http://127.0.0.1:9/d\"\n"));
  EXPECT_EQ(ok.code, 0) << ok.output;

  struct Bad {
    const char* toml;
    const char* says;
  };
  for (const Bad& bad :
       {Bad{"[store]\nnope = 1\n", "unknown key store.nope"}, Bad{"[nothing]\nself = \"x\"\n", "unknown key nothing"},
        Bad{"[promotion]\nself = 3\n", "promotion.self must be text"}, Bad{"[promotion\n", "bad.toml:1"}}) {
    RunResult r = RunGame(Headless(Script("wait 0.1\n")) + config("bad.toml", bad.toml));
    EXPECT_EQ(r.code, 2) << bad.toml << r.output;
    EXPECT_NE(r.output.find(bad.says), std::string::npos) << r.output;
  }
}

TEST_F(GameBinary, FailedExpectationSaysWhatItFound) {
  RunResult r = RunGame(Headless(Script("set pref Earning 5\nexpect pref Earning 2000\nset pref Level 9\n")));
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("s.mls:2: expect pref Earning 2000"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("expected: Earning = 2000"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("found:    Earning = 5"), std::string::npos) << r.output;
  // The run stopped at the failure.
  RunResult check = RunGame(Headless(Script("expect pref Level 0\n")));
  EXPECT_EQ(check.code, 0) << check.output;
}

TEST_F(GameBinary, PrefsPersistBetweenRunsAndPrintTyped) {
  ASSERT_EQ(
      RunGame(Headless(Script("set pref Earning 2150\nset pref MusicChange 0.5\nset pref GameOver \"Crash\"\n"))).code,
      0);
  RunResult r = RunGame(Headless(Script("expect pref Earning 2150\nprint prefs\n")));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Earning (int) = 2150"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("GameOver (string) = \"Crash\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("MusicChange (float) = 0.5"), std::string::npos) << r.output;
  // A value that does not fit the key's type is refused before the run.
  EXPECT_EQ(RunGame(Headless(Script("set pref Earning lots\n"))).code, 2);
}

// However odd the script, the game answers with a usage error naming the line, never a signal.
TEST_F(GameBinary, OddScriptsAreUsageErrorsNotCrashes) {
  struct Case {
    std::string script;
    const char* where;
  };
  const std::vector<Case> cases = {
      {Script("wait 0.1\nclick MainMenu.Play 99999999999\n"), "s.mls:2: "},
      {"/dev/zero", "/dev/zero:1: "},
  };
  for (const Case& c : cases) {
    RunResult r = RunGame(Headless(c.script));
    EXPECT_EQ(r.code, 2) << c.script << "\n" << r.output;
    EXPECT_NE(r.output.find(c.where), std::string::npos) << r.output;
  }
}

// A game killed without warning (a crash, the system ending it) keeps its log up to a second
// before: info lines are not held back until the next warning or a clean exit.
TEST_F(GameBinary, InfoLinesReachTheLogFileWithinASecondEvenIfTheGameIsKilled) {
  const std::string script = Script("wait 0.1\nautopilot on\nwait 2000000\n");
  const std::string data = (dir_ / "data").string();
  pid_t child = ::fork();
  if (child == 0) {
    ::execl(MUDLARK_BINARY, MUDLARK_BINARY, "--headless", "--level", "1", "--data-dir", data.c_str(), "--script",
            script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {  // up to 10 s, for a slow start under the sanitizers
    ::usleep(100 * 1000);
    std::stringstream text;
    text << std::ifstream(dir_ / "data" / "mudlark.log").rdbuf();
    found = text.str().find("[info] Autopilot on") != std::string::npos;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(found) << "the info line never reached the log file";
}

TEST_F(GameBinary, ExpectLogReadsForwardOnly) {
  RunResult r = RunGame(Headless(Script("set pref Level 1\nexpect log \"no such line ever\"\n")));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("since the last expect log"), std::string::npos) << r.output;
}

}  // namespace
