// The video cross-promotion: a small panel that loops a promotion video of one of the maker's
// other apps, and a full-screen video that the ad scheduler starts (PlayFullScreenPromoVideo),
// with a skip button after TimeToShowSkip seconds and, at the end or on skip, the app's still
// picture with a close button. Both open the app's store page when pressed.
//
// With an empty configFileUrl the whole object tree of the handler is hidden at start and
// nothing is read or downloaded. The handler should therefore sit on a root object of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/video.h"
#include "promotion/promo_files.h"
#include "promotion/promotion_handler.h"

namespace ml {

struct VideoCrossPromoTraits {
  using AppItem = VideoAppItem;
  using Utils = VideoCrossPromoUtils;
  static constexpr const char* kPrefix = "SelfCrossPromo: ";
  static constexpr bool kLogsProgress = true;
  static constexpr bool kVideo = true;
};

class VideoCrossPromotionHandler : public PromotionHandler<VideoCrossPromoTraits> {
  ML_COMPONENT(VideoCrossPromotionHandler)
 public:
  using VideoCrossPromoDescriptor = Descriptor;

  Ref<VideoPlayer> CrossPromoVideoPlayer;   // the small panel's player
  Ref<VideoPlayer> FullScreenPromoPlayer;   // the full-screen video's player
  Ref<RawImage> FullScreenVideoPromoImage;  // shows the full-screen video, then the still; carries a button
  float TimeToShowSkip = 5.0f;              // seconds of playback before the skip button shows
  Ref<RawImage> PromoVideoImage;            // shows the small panel's video; carries a button
  Ref<Button> FullScreenPromoSkipButton;
  Ref<Button> FullScreenAdCloseButton;
  Ref<GameObject> PromoWindow;  // not used by the code
  int randomNumberofApps = 0;   // the small panel's app
  std::string id;               // its store id
  bool isSkipEnable = false;
  bool isFullScreenPlaying = false;
  std::shared_ptr<Texture> FullScreenTexture;  // the still picture of the current full-screen app

  // Starts a full-screen video of an app not marked "No" whose video is cached; nothing happens
  // without one.
  void PlayFullScreenPromoVideo();
  void StopFullScreenVideoPromo();  // the skip button
  void VideoCompleted();
  void CloseFullScreenAd();  // the close button
  // The device's Back while the full-screen video or its still is up: it does what the button on
  // show does (skip, then close) and nothing before the skip button appears. False when nothing
  // full-screen is up, so the screen under it can take Back.
  bool TakeBack();

  Routine updateMoreAppsPage(std::string responseJson) { return UpdateRoutine(std::move(responseJson)); }
  Routine DownloadVideo(int index, std::function<void(bool)> produce);
  Routine DownloadImage(int index, std::function<void(bool)> produce);
  static std::function<void()> getBtnAction(const std::string& appId);

  // The per-frame step, after the players have moved their playheads this frame.
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 protected:
  bool StartUp() override;
  Routine RefreshFiles(bool forceReplace) override;
  void DeleteFilesOf(int index) override;
  void FillPanel() override;

 private:
  // Indexes of the apps whose video is cached and whose IsFullScreen is not `excluded`.
  std::vector<int> Playable(const char* excluded) const;
  static void Bind(const Ref<RawImage>& image, const std::string& operation, const std::string& appId);
};

}  // namespace ml
