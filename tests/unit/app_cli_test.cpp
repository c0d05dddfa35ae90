// The game binary as scripts and tools use it: exit codes, script errors, printed facts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr together
};

RunResult RunGame(const std::string& args) {
  std::string cmd = std::string(MUDLARK_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("mudlark-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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

TEST_F(GameBinary, FlagsAndTheirErrors) {
  EXPECT_EQ(RunGame("--help").code, 0);
  RunResult v = RunGame("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.output.find("mudlark "), std::string::npos);
  for (const char* bad : {"--no-such-flag", "--platform pc --headless", "--level many --headless",
                          "--headless --script /no/such/file.mls", "--headless --vehicle 2", "--headless --threads -1",
                          "--headless --threads lots"}) {
    RunResult r = RunGame(bad);
    EXPECT_EQ(r.code, 2) << bad << "\n" << r.output;
    EXPECT_NE(r.output.find("mudlark"), std::string::npos) << bad;
  }
}

TEST_F(GameBinary, NoDisplaySaysSoAndSuggestsHeadless) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(MUDLARK_BINARY) + " --data-dir " +
                    (dir_ / "data").string() + " 2>&1";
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

TEST_F(GameBinary, MalformedScriptStopsBeforeAnythingRuns) {
  std::string s = Script("set pref Earning 7\nwait 1\nwait forever\n");
  RunResult r = RunGame(Headless(s));
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("s.mls:3: "), std::string::npos) << r.output;
  // Nothing ran: the first line's write never happened.
  RunResult check = RunGame(Headless(Script("expect pref Earning 0\n")));
  EXPECT_EQ(check.code, 0) << check.output;
}

TEST_F(GameBinary, FailedExpectationSaysWhatItFound) {
  RunResult r = RunGame(Headless(Script("set pref Earning 5\nexpect pref Earning 2000\nset pref Level 9\n")));
  EXPECT_EQ(r.code, 1);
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

TEST_F(GameBinary, ExpectLogReadsForwardOnly) {
  RunResult r = RunGame(Headless(Script("set pref Level 1\nexpect log \"no such line ever\"\n")));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("since the last expect log"), std::string::npos) << r.output;
}

}  // namespace
