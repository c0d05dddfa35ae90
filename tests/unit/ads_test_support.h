// What the ad tests share: a runtime with the simulated ad networks (quick to load, every load
// filled unless a test says otherwise), an in-memory store, a phone platform and a connection,
// a scene holding the game's ad objects, frames that wait for the networks' threads, and a look
// into the log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ads_loader.h"
#include "ads/vireo_ads_helper.h"
#include "engine/ads/ad_service.h"
#include "engine/device/device_engine.h"
#include "engine/log/log_capture.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/remote/remote_settings_engine.h"
#include "engine/scene/runtime.h"
#include "platform/ad_network.h"
#include "platform/prefs.h"

namespace ml::adstest {

// The scene the ad tests open: the game's ad objects and the test scenes' debug panel.
inline constexpr const char* kScene = "AdsUnitTest";

// Networks that answer quickly, so a test needs few frames.
inline adsim::Behaviour QuickBehaviour() {
  adsim::Behaviour b;
  for (auto& n : b.networks) {
    n.fillRate = 1.0;
    n.loadSecondsMin = n.loadSecondsMax = 0.1;
    n.initSeconds = 0.04;
    n.interstitialSeconds = 1.0;
    n.videoSeconds = 2.0;
    n.closableAfterSeconds = 0.5;
    n.retrySeconds = 5.0;
    n.videoEnd = AdShowResult::Finished;
  }
  return b;
}

class AdsTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;

  void SetUp() override {
    UseInMemoryPreferenceStore();
    OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    SetRuntimePlatform(RuntimePlatform::Android);
    ResetRemoteSettings();
    ClearToasts();
    adsim::Behaviour b = QuickBehaviour();
    Adjust(b);
    service = std::make_unique<adsim::AdService>(rt, b);
    service->SetFrameLocked(true);
    logMark_ = CapturedLogCount();
  }
  void TearDown() override {
    rt.Shutdown();
    service.reset();
    VireoAdsHelper::isNative = false;
    OverrideReachability(std::nullopt);
    SetRuntimePlatform(RuntimePlatform::Android);
    ResetRemoteSettings();
  }
  // A test's own change to the networks' behaviour, before they start.
  virtual void Adjust(adsim::Behaviour&) {}

  // One frame; the networks serve what came due before it ends (frame-locked, as headless runs
  // are), so the next frame delivers all of it.
  void Frame() { rt.Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

  // Opens the ad scene and lets the networks initialise and load their first ads.
  void Open() {
    ASSERT_TRUE(rt.LoadSceneNow(kScene));
    Seconds(0.5);
  }
  AdsLoader& Ads() { return *AdsLoader::instance; }
  adsim::SimulatedNetwork& Net(int id) { return service->network(id); }
  // Only the networks named here have an ad ready now; the others find none from now on.
  void OnlyFilled(std::initializer_list<int> ids) {
    for (int n = 0; n < AdNetworks::kCount; ++n) Net(n).SetFill(false);
    for (int n : ids) Net(n).SetFill(true);
    Frame();
  }
  int ShowingNetwork() const {
    auto shown = AdNetworks::FullScreen();
    return shown ? shown->network : -1;
  }
  // Closes the full-screen ad, if any, and delivers what that sets off.
  void CloseAd() {
    AdNetworks::CloseFullScreen();
    Frames(3);
  }

  bool Logged(const std::string& text) const { return Count(text) > 0; }
  int Count(const std::string& text) const {
    int n = 0;
    const auto lines = CapturedLogLines();
    for (std::size_t i = logMark_; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) ++n;
    return n;
  }
  void MarkLog() { logMark_ = CapturedLogCount(); }

  Runtime rt;
  std::unique_ptr<adsim::AdService> service;

 private:
  std::size_t logMark_ = 0;
};

}  // namespace ml::adstest
