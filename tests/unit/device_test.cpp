// Device and app: platform names, reachability, quitting, and the toast queue on real time.
#include <gtest/gtest.h>

#include "engine/device/device_engine.h"
#include "engine/scene/runtime.h"
#include "platform/device.h"

namespace ml {
namespace {

TEST(Device, PlatformFromTheCommandLineName) {
  EXPECT_EQ(ParseRuntimePlatform("android"), RuntimePlatform::Android);
  EXPECT_EQ(ParseRuntimePlatform("ios"), RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(ParseRuntimePlatform("editor"), RuntimePlatform::Editor);
  EXPECT_EQ(ParseRuntimePlatform("desktop"), RuntimePlatform::Desktop);
  EXPECT_EQ(ParseRuntimePlatform("Android"), std::nullopt);
  SetRuntimePlatform(RuntimePlatform::Editor);
  EXPECT_TRUE(Application::isEditor());
  SetRuntimePlatform(RuntimePlatform::Android);
  EXPECT_FALSE(Application::isEditor());
}

TEST(Device, ReachabilityOverrideAndRealCheck) {
  OverrideReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  OverrideReachability(std::nullopt);
  // The real answer depends on this machine; it must agree with the uncached check and never
  // claim a mobile network on a desktop.
  EXPECT_EQ(Application::internetReachability(), DetectReachability());
  EXPECT_NE(DetectReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST(Device, QuitAndSleepTimeout) {
  ResetQuitRequest();
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  ResetQuitRequest();
  Screen::SetSleepTimeout(Screen::NeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
  Screen::SetSleepTimeout(Screen::SystemSetting);
}

TEST(Toasts, EachShowsForTwoSecondsOfRealTimeInTurn) {
  Runtime rt;
  ClearToasts();
  EXPECT_EQ(ActiveToast(), "");
  ShowToast("No Internet");
  ShowToast("Sorry! No Video Available.");
  rt.SetTimeScale(0.0001f);  // paused game: toasts run on real time all the same
  EXPECT_EQ(ActiveToast(), "No Internet");
  for (int i = 0; i < 95; ++i) {  // 1.9 s
    rt.Frame(0.02);
    ASSERT_EQ(ActiveToast(), "No Internet") << "frame " << i;
  }
  for (int i = 0; i < 10; ++i) rt.Frame(0.02);  // 2.1 s
  EXPECT_EQ(ActiveToast(), "Sorry! No Video Available.");
  EXPECT_EQ(PendingToasts().size(), 1u);
  for (int i = 0; i < 110; ++i) rt.Frame(0.02);
  EXPECT_EQ(ActiveToast(), "");
  EXPECT_EQ(ToastHistory(), (std::vector<std::string>{"No Internet", "Sorry! No Video Available."}));
}

}  // namespace
}  // namespace ml
