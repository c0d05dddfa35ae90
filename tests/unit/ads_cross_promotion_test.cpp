// The scheduler's cross-promotion lookups: nothing without the switch, a message when the scene
// has no handler, and the handler's video or window when it has one, looked for at every call.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/ads_loader.h"
#include "promotion_test_support.h"

namespace ml {
namespace {

using promotest::AppRun;
using testing::LogSince;
using testing::ScratchDir;

// Compared in full, markup included, so any change to the scheduler's message has to be repeated
// here. The same holds for the window's text below.
const std::string kVideoMissing =
    "<color=red>VideoCrossPromotion Prefab Not Found</color> Add CrossPromotionFullScreen prefab in scene from "
    "Ads/Prefabs folder.";
const std::string kWindowMissing =
    "<color=red>Fullscreen Crosspromotion.</color> Add CrossPromotionFullScreen prefab in scene from Ads/Prefabs "
    "folder.";

// Members are built in the order they are declared, and this order is needed: the app run takes
// its directory from data, and the scheduler's object can only be created once the app exists.
struct CrossPromotionLookup : ::testing::Test {
  ScratchDir data;
  AppRun run{data.str()};
  AdsLoader* ads = CreateGameObject("AdsLoader")->AddComponent<AdsLoader>();

  FullscreenCrossPromotionHandler* MakeWindow() {
    auto* window = CreateGameObject("Full")->AddComponent<FullscreenCrossPromotionHandler>();
    window->configFileUrl = "http://127.0.0.1:9/none.json";
    window->PromoWindow = CreateGameObject("PromoWindow");
    // Hidden at first, so that finding it active later proves the scheduler's call opened it.
    window->PromoWindow->SetActive(false);
    return window;
  }
  // A video handler with one cached video of an app for the full screen.
  VideoCrossPromotionHandler* MakeVideo() {
    // The video and its list are written before the handler is created, so it finds them as if an
    // earlier run had downloaded them. The 0 in the file name goes with the first and only app in
    // the list.
    std::ofstream(data.file("VideoCrossPromo_0.mp4"), std::ios::binary) << promotest::Mp4Bytes(data, 4);
    std::ofstream(data.file("VideoCrossPromotion.json"), std::ios::binary)
        << "{\"Version\": 1, \"AppsList-Android\": [{\"VideoURL\": \"http://127.0.0.1:9/v.mp4\", \"Id\": \"com.v\", "
           "\"IsFullScreen\": \"Yes\"}]}";
    GameObject* root = CreateGameObject("VideoCrossPromotion");
    auto* video = root->AddComponent<VideoCrossPromotionHandler>();
    video->configFileUrl = "http://127.0.0.1:9/video.json";
    video->FullScreenPromoPlayer = CreateGameObject("FullScreenPromoPlayer", root)->AddComponent<VideoPlayer>();
    video->FullScreenVideoPromoImage = CreateGameObject("FullScreenVideoPromoImage", root)->AddComponent<RawImage>();
    // Starts hidden for the same reason as the window: only playing the video should bring it up.
    video->FullScreenVideoPromoImage->gameObject().SetActive(false);
    return video;
  }
};

TEST_F(CrossPromotionLookup, WithTheSwitchesOffNothingIsLookedForOrSaid) {
  // A handler is present, so the false answers below come from the switches and not from a missing
  // object.
  MakeWindow();
  // The first frame runs before the log is watched, so start-up messages do not count.
  run.Frames(1);
  LogSince log;
  EXPECT_FALSE(ads->FindVideoCrossPromoObject());
  EXPECT_FALSE(ads->FindFullscreenCrosspromo());
  ads->ShowFullScreenCrosspromotional();
  EXPECT_FALSE(ads->fullscreenCrossPromotion);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(CrossPromotionLookup, AMissingHandlerIsSaidAtEveryCallAndFoundOnceThere) {
  // Set before the first frame, because the scheduler's start looks for the handlers only if the
  // switches are already on.
  ads->EnableVideoCrossPromotion = ads->EnableFullscreenCrossPromotion = true;
  LogSince log;
  run.Frames(1);  // the scheduler's start looks for both
  EXPECT_EQ(log.at(LogLevel::Error), (std::vector<std::string>{kVideoMissing, kWindowMissing}));
  // A second watcher sees only what follows it. The two messages come in the opposite order this
  // time because the window is asked for first, whereas the start looks for the video first.
  LogSince again;
  ads->ShowFullScreenCrosspromotional();
  ads->ShowVideoCrosspromotion();
  EXPECT_EQ(again.at(LogLevel::Error), (std::vector<std::string>{kWindowMissing, kVideoMissing}));

  FullscreenCrossPromotionHandler* window = MakeWindow();
  // Lets the new handler start. The scheduler itself is not restarted, so the call below has to
  // look again to find it.
  run.Frames(1);
  ads->ShowFullScreenCrosspromotional();
  EXPECT_EQ(ads->fullscreenCrossPromotion.get(), window);
  EXPECT_TRUE(window->PromoWindow->activeSelf());
}

TEST_F(CrossPromotionLookup, TheVideoHandlerPlaysItsFullScreenVideo) {
  ads->EnableVideoCrossPromotion = true;
  // Created before the first frame, so that the scheduler's own start finds it without a call to
  // show anything.
  VideoCrossPromotionHandler* video = MakeVideo();
  run.Frames(1);
  EXPECT_EQ(ads->videoCrossPromotionHandler.get(), video) << "kept at the scheduler's start";
  ads->ShowVideoCrosspromotion();
  EXPECT_TRUE(video->isFullScreenPlaying);
  EXPECT_TRUE(video->FullScreenVideoPromoImage->gameObject().activeSelf());
}

}  // namespace
}  // namespace ml
