// The game binary's ad flags: --scene starts in any registered scene and refuses an unknown one,
// --remote-settings takes an http(s) address or a file, and --ads-debug turns the developer log on.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "game_binary.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using testing::RunGame;
using Result = testing::RunResult;

TEST(AdFlags, BadValuesAreUsageErrors) {
  testing::ScratchDir dir;
  // The leading space matters, as this is appended straight to each bad flag. The short headless
  // run makes a value that is wrongly accepted end soon with another code, not hang the test.
  const std::string data = " --headless --seconds 0.1 --data-dir " + dir.str();
  for (const char* bad : {"--scene Nowhere", "--scene \"\"", "--scene Test --level 2",
                          "--remote-settings /no/such/settings.json", "--remote-settings ftp://example.com/s.json"}) {
    Result r = RunGame(bad + data);
    // 2 stands for a usage error, distinct from the 1 that a failed script gives in the next test.
    EXPECT_EQ(r.code, 2) << bad << "\n" << r.output;
  }
  Result unknown = RunGame("--scene Nowhere" + data);
  EXPECT_NE(unknown.output.find("no scene \"Nowhere\""), std::string::npos) << unknown.output;
  EXPECT_NE(unknown.output.find("\"Test\""), std::string::npos) << "the known scenes are listed";
}

TEST(AdFlags, TheSceneTheSettingsAndTheDebugLogAreTaken) {
  testing::ScratchDir dir;
  const std::string settings = dir.file("settings.json");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // game starts. The script below is written the same way.
  std::ofstream(settings) << R"({"AdsSequence": "2,2,2,2"})";
  const std::string script = dir.file("s.mls");
  // The built-in main menu sequence starts with 0, so finding 2 proves the settings file was
  // applied. The log is cleared before the request, so what the panel shows comes from the
  // request.
  std::ofstream(script) << "expect scene \"Pause\"\n"
                           "frames 2\n"
                           "expect field AdsLoader.MainMenuSequence[0] 2\n"
                           "expect field AdsLoader.DebugPackage true\n"
                           "click TestCalling.ClearLog\n"
                           "click TestCalling.MainMenu_Ads\n"
                           "print scene\n";
  Result r = RunGame("--headless --scene Pause --ads-debug --remote-settings " + settings + " --data-dir " +
                     dir.file("data") + " --script " + script);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("MainMenu_Ads counter: 0"), std::string::npos) << "the panel shows the developer log";
  // The same script now fails at its first expectation, the scene name. A separate data directory
  // keeps the first run's stored values out of this one.
  Result quiet = RunGame("--headless --scene Test --data-dir " + dir.file("data2") + " --script " + script);
  EXPECT_EQ(quiet.code, 1) << "without --ads-debug, and in another scene";
}

}  // namespace
}  // namespace ml
