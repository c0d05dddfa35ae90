// The platform log: captured lines with their level, from any thread, and the log file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log/log_capture.h"
#include "platform/log.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

// Checks the log through both of its outputs: lines captured in memory while several threads
// write, and text written to a file and read back. Each test finishes its writing before it reads,
// by joining the threads or by closing the file.
TEST(PlatformLog, CapturesEveryLineWithItsLevelFromAnyThread) {
  testing::LogSince log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  Log::Warning("Game Finish");
  Log::Error("SelfCrossPromo: Json parse error");

  auto lines = log.lines();
  // Four threads with 250 lines each, plus the warning and the error.
  ASSERT_EQ(lines.size(), 1002u);
  EXPECT_EQ(log.at(LogLevel::Info).size(), 1000u);
  EXPECT_EQ(log.at(LogLevel::Warning), std::vector<std::string>{"Game Finish"});
  EXPECT_EQ(log.at(LogLevel::Error), std::vector<std::string>{"SelfCrossPromo: Json parse error"});
  // The error is last because it is logged after the threads have been joined.
  EXPECT_STREQ(LogLevelName(lines.back().level), "error");
}

TEST(PlatformLog, WritesTheLogFile) {
  testing::ScratchDir dir;
  std::string file = dir.file("mudlark.log");
  InitLogging(file, true);
  Log::Info("Open URL: https://mudlark.example/privacy-policy.html");
  Log::Warning("Preferences: flush to disk failed");
  // Needed before the read, since buffered lines might not be on disk yet.
  InitLogging("", false);  // back to stderr only, closing the file
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_NE(text.str().find("[info] Open URL: https://mudlark.example/privacy-policy.html"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("[warning] Preferences: flush to disk failed"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace ml
