// Analytics: the play-time text, the exact event texts, UAnalytical's game-start, clock and quit
// event, and the service's file of JSON lines with its rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/analytics/analytics_service.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "platform/time.h"
#include "services/analytics_events.h"
#include "services/u_analytical.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using testing::LogSince;
using testing::ScratchDir;

// Follows analytics events from a UAnalytical component's calls to the lines on disk. The
// component tests start the service on a scratch folder, then create the Runtime in an inner scope
// so that it is gone before ShutdownAnalytics runs; SentThisRun is the shared record they compare.
// The AnalyticsService tests that write files build the service directly and call Flush before
// looking at the result. ConvertToTime needs none of this setup, as it is called without an
// object.
TEST(PlayTime, IsHoursMinutesAndWholeSecondsWithoutLeadingZeros) {
  // 3725.9 s is one hour (3600), two minutes (120) and 5.9 s, and the fraction is cut, not
  // rounded: 3599.5 stays 0:59:59 instead of becoming 1:0:0. Hours do not wrap at a day, so 360000
  // s gives 100.
  const std::vector<std::pair<float, std::string>> cases = {
      {3725.9f, "1:2:5"},     {59.99f, "0:0:59"},   {60.0f, "0:1:0"},   {0.0f, "0:0:0"},
      {360000.0f, "100:0:0"}, {3599.5f, "0:59:59"}, {7322.0f, "2:2:2"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(UAnalytical::ConvertToTime(seconds), text) << seconds;
}

// UAnalytical's texts with a clock of 3725.9 s ("1:2:5"), as the service receives them.
TEST(AnalyticsEvents, EveryTextIsExact) {
  ScratchDir dir;
  InitializeAnalytics(dir.str());
  {
    Runtime rt;
    auto* a = rt.activeScene().CreateObject("UAnalytical")->AddComponent<UAnalytical>();
    // Set by hand, and no frame runs in this test, so the clock cannot move between the calls.
    a->TotalGamePlayTime = 3725.9f;
    a->GameQuitLogEvent();
    a->OpenGarageEventLog();
    a->OpenShopEventLog();
    a->MissionOrLevelStartedEventLog(3);
    a->MissionResultEventLog(500, true);
    a->MissionResultEventLog(0, false);
    a->ItemPurchaseEventLog("Ranger", 5000);
    a->PauseEventLog();
    a->BackToMenuFromPauseEventLog();
    a->BackToMenuFromMissionResultEventLog();
    a->NextFromMissionResultEventLog();
    // Compared whole and in order, so an extra event fails as surely as a missing one. No call
    // above asks for the first entry: adding the component sends it.
    const std::vector<std::string> expected = {
        "game_start",
        "GameQuit_GameplayTime: 1:2:5",
        "GarageOpened_GamePlayTime:1:2:5",
        "ShopOpened_GameTime:1:2:5",
        "MissionStarted_MissionNumber:3_GameTime1:2:5",
        "MissionComplete_Score:500Mission Status: Successfull",
        "MissionComplete_Score:0Mission Status: Failed",
        "ItemPurchased_Name:Ranger_ItemPrice:5000",
        "GamePaused_AtGameTime:1:2:5",
        "BackToMenuFromPause_GameTime:1:2:5",
        "BackToMenuFromMission_GameTime:1:2:5",
        "NextMissionFromGameOver_GameTime1:2:5",
    };
    EXPECT_EQ(Analytics::SentThisRun(), expected);
    // The scheduler's version of the mission start leaves the number out.
    EXPECT_EQ(analytics_events::MissionStarted("1:2:5"), "MissionStarted_GameTime1:2:5");
  }
  ShutdownAnalytics();
}

TEST(UAnalyticalClock, CountsGameTimeAndSendsOneQuitEventWhenTheAppQuits) {
  ScratchDir dir;
  InitializeAnalytics(dir.str());
  {
    Runtime rt;
    UseInMemoryPreferenceStore();
    auto* a = rt.activeScene().CreateObject("UAnalytical")->AddComponent<UAnalytical>();
    EXPECT_EQ(Analytics::SentThisRun(), std::vector<std::string>{"game_start"});
    for (int i = 0; i < 120; ++i) rt.Frame(0.25);  // 30 s
    Time::SetTimeScale(0.0f);                      // paused: the clock stands
    // Another 30 s of frames at time scale zero; a clock that ignored the scale would read 60.
    for (int i = 0; i < 120; ++i) rt.Frame(0.25);
    EXPECT_NEAR(a->TotalGamePlayTime, 30.0f, 0.01f);
    Time::SetTimeScale(1.0f);
    rt.Shutdown();  // what the app does when it quits
  }
  // Read after the runtime is destroyed, so a second quit event sent during its teardown would be
  // counted too.
  const auto sent = Analytics::SentThisRun();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& s) { return s.rfind("GameQuit_", 0) == 0; }), 1);
  EXPECT_EQ(sent.back(), "GameQuit_GameplayTime: 0:0:30");
  ShutdownAnalytics();
}

// Parses each line by itself, so an event split over two lines makes the parser throw and fails
// the test. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(AnalyticsService, WritesOneJsonLineAnEventAndRotatesAtOneMebibyte) {
  ScratchDir dir;
  std::chrono::system_clock::time_point t{std::chrono::seconds(1798113603)};  // 2026-12-24T12:00:03Z
  // The lambda holds t by reference, so t is declared first and outlives the service.
  auto service = std::make_unique<AnalyticsService>(dir.str(), [&t] { return t; });
  EXPECT_EQ(service->Send("game_start"), Analytics::SendResult::Sent);
  EXPECT_EQ(service->Send("Name with \"quotes\" and \xC3\xA9"), Analytics::SendResult::Sent);
  EXPECT_EQ(service->Send(""), Analytics::SendResult::Rejected);
  service->Flush();
  auto lines = ReadLines(dir.file(AnalyticsService::kFileName));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "game_start");
  EXPECT_EQ(lines[0]["time"], "2026-12-24T12:00:03.000Z");
  EXPECT_EQ(lines[1]["name"], "Name with \"quotes\" and \xC3\xA9");

  const std::string big(1000, 'x');
  // The names alone come to 1,100,000 bytes against a limit of 1,048,576, which forces a rotation.
  for (int i = 0; i < 1100; ++i) service->Send(big);  // a little over 1 MiB
  service->Flush();
  const auto current = std::filesystem::file_size(dir.file(AnalyticsService::kFileName));
  const auto old = std::filesystem::file_size(dir.file(AnalyticsService::kOldFileName));
  EXPECT_LE(current, AnalyticsService::kRotateBytes);
  EXPECT_LE(old, AnalyticsService::kRotateBytes);
  // Together the files exceed one limit, so rotation kept the earlier lines.
  EXPECT_GT(current + old, AnalyticsService::kRotateBytes);
  // Two accepted events plus 1100 big ones: the rejected empty name is not counted, and rotation
  // does not shorten this list.
  EXPECT_EQ(service->sentThisRun().size(), 1102u);
}

TEST(AnalyticsService, BeforeItStartsNothingIsSentAndAnUnwritableFolderWarnsOnce) {
  ShutdownAnalytics();
  EXPECT_EQ(Analytics::SendCustomEvent("GamePaused_AtGameTime:0:0:1"), Analytics::SendResult::NotInitialized);
  EXPECT_TRUE(Analytics::SentThisRun().empty());

  ScratchDir dir;
  // A plain file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the test runs with.
  std::ofstream(dir.file("blocker")) << "x";
  LogSince log;
  {
    AnalyticsService service(dir.file("blocker") + "/mudlark");
    for (int i = 0; i < 3; ++i) {
      service.Send("event " + std::to_string(i));
      service.Flush();
    }
    EXPECT_EQ(service.sentThisRun().size(), 3u);
  }
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace ml
