/*
 * Downloads and plays promotion videos in two places: a small panel filled after each refresh, and
 * a full-screen one started by PlayFullScreenPromoVideo. Both draw only among apps whose video
 * file is on disk. While the full-screen video runs, LateUpdate watches the player, offers the
 * skip button after a set time and ends the showing. Stopping swaps the video for a still picture
 * and offers the close button; the panel goes only with CloseFullScreenAd. isFullScreenPlaying
 * ties these steps together.
 */
#include "promotion/video_cross_promotion_handler.h"

#include "promotion/promo_random.h"
#include "promotion/routine_with_data.h"
#include "promotion/single_app_panel.h"
#include "promotion/store_action.h"

namespace ml {

namespace {
// The two panels bind under separate names, so rebinding one does not remove the other's listener.
constexpr const char* kSmallOperation = "VideoCrossPromotionHandler.getBtnAction";
constexpr const char* kFullScreenOperation = "VideoCrossPromotionHandler.getBtnActionFullScreen";
}  // namespace

std::function<void()> VideoCrossPromotionHandler::getBtnAction(const std::string& appId) { return StoreAction(appId); }

// Without a descriptor address the whole scene root is hidden and start-up stops before the cache
// is read, so videos already on disk are not shown either.
bool VideoCrossPromotionHandler::StartUp() {
  if (!configFileUrl.empty()) return true;
  transform().root()->gameObject().SetActive(false);
  Log::Info("VideoCrossPromotion Disabled.");
  return false;
}

Routine VideoCrossPromotionHandler::DownloadVideo(int index, std::function<void(bool)> produce) {
  // The address and path are copied into the routine at once, so it does not depend on the
  // descriptor while it waits.
  return DownloadFile(_currentDesc->Items[index].VideoURL, Utils::GetVideoPath(index), kVideoDownload,
                      std::move(produce), /*logAddress=*/true);
}

Routine VideoCrossPromotionHandler::DownloadImage(int index, std::function<void(bool)> produce) {
  return DownloadFile(_currentDesc->Items[index].ImageURL, Utils::GetImagePath(index), kPictureDownload,
                      std::move(produce));
}

Routine VideoCrossPromotionHandler::RefreshFiles(bool forceReplace) {
  // The descriptor is tested again on each pass, because the routine waits inside the loop and the
  // member may have changed meanwhile.
  for (int index = 0; _currentDesc && index < _currentDesc->AppsCount; ++index) {
    // An ordinary refresh fetches only what is missing: with videos 0 and 2 of three on disk, only
    // 1 is downloaded. A forced one fetches them all, since an index may now stand for another
    // app.
    if (!forceReplace && Files::Exists(Utils::GetVideoPath(index))) continue;
    RoutineWithData<bool> cd([&](auto produce) { return DownloadVideo(index, produce); });
    co_await cd.coroutine();
    // No value produced counts as a failure too. The loop goes on, so one bad video does not hold
    // up the rest.
    if (!cd.result.value_or(false)) Error("Failded to load videos");
  }
  for (int index = 0; _currentDesc && index < _currentDesc->AppsCount; ++index) {
    // Only the full-screen panel uses a still, so it is fetched just for apps marked "Yes".
    if (_currentDesc->Items[index].IsFullScreen != "Yes") continue;
    if (!forceReplace && Files::Exists(Utils::GetImagePath(index))) continue;
    RoutineWithData<bool> cd([&](auto produce) { return DownloadImage(index, produce); });
    co_await cd.coroutine();
    if (!cd.result.value_or(false)) Error("Failded to load image");
  }
}

void VideoCrossPromotionHandler::DeleteFilesOf(int index) {
  for (const std::string& file : {Utils::GetVideoPath(index), Utils::GetImagePath(index)})
    if (Files::Exists(file)) Files::Delete(file);
}

// Gives the descriptor indices, in order, of apps with a cached video whose mark differs from
// `excluded`. An app marked neither "Yes" nor "No" suits both panels: with marks "Yes", "No" and
// none, all cached, excluding "Yes" gives 1 and 2, excluding "No" gives 0 and 2.
std::vector<int> VideoCrossPromotionHandler::Playable(const char* excluded) const {
  std::vector<int> out;
  if (!_currentDesc) return out;
  for (int i = 0; i < _currentDesc->AppsCount; ++i)
    if (_currentDesc->Items[i].IsFullScreen != excluded && Files::Exists(Utils::GetVideoPath(i))) out.push_back(i);
  return out;
}

void VideoCrossPromotionHandler::Bind(const Ref<RawImage>& image, const std::string& operation,
                                      const std::string& appId) {
  if (!image) return;
  // The click target is a Button on the image's own object; without one the picture is shown but
  // opens nothing.
  if (auto* button = image->gameObject().GetComponent<Button>()) {
    button->onClick.RemoveListener(operation);
    button->onClick.AddListener(operation, getBtnAction(appId));
  }
}

// The small panel: an app not marked "Yes", drawn among those whose video is cached. Without one
// the panel stays hidden.
void VideoCrossPromotionHandler::FillPanel() {
  std::vector<int> candidates = Playable("Yes");
  if (candidates.empty()) {
    ShowWidget(PromoVideoImage, false);
    return;
  }
  // The draw is a position among the candidates, not an app index: with candidates 1 and 4,
  // drawing 1 chooses app 4.
  randomNumberofApps = candidates[RandomAppIndex(static_cast<int>(candidates.size()))];
  id = _currentDesc->Items[randomNumberofApps].Id;
  ShowWidget(PromoVideoImage, true);
  if (CrossPromoVideoPlayer) {
    CrossPromoVideoPlayer->url = Utils::GetVideoPath(randomNumberofApps);
    CrossPromoVideoPlayer->Play();
  }
  Bind(PromoVideoImage, kSmallOperation, id);
}

void VideoCrossPromotionHandler::PlayFullScreenPromoVideo() {
  // The choice stays local, so randomNumberofApps and id keep describing the small panel's app.
  std::vector<int> candidates = Playable("No");
  if (candidates.empty() || !FullScreenPromoPlayer) return;
  const int index = candidates[RandomAppIndex(static_cast<int>(candidates.size()))];
  Bind(FullScreenVideoPromoImage, kFullScreenOperation, _currentDesc->Items[index].Id);
  ShowWidget(FullScreenVideoPromoImage, true);
  FullScreenPromoPlayer->url = Utils::GetVideoPath(index);
  if (FullScreenVideoPromoImage) FullScreenVideoPromoImage->texture = FullScreenPromoPlayer->texture();
  // Loaded now but shown only when the video stops; null when no still is cached for this app.
  FullScreenTexture = Utils::GetStillTexture(index);
  FullScreenPromoPlayer->Play();
  // Set last, these start the watch in LateUpdate with the skip button still to be offered.
  isSkipEnable = false;
  isFullScreenPlaying = true;
}

void VideoCrossPromotionHandler::LateUpdate() {
  if (!isFullScreenPlaying || !FullScreenPromoPlayer) return;
  // The flag makes this happen once per showing. The time must be passed, not just reached: with a
  // limit of 5, the button comes at 5.1 but not at 5.0.
  if (FullScreenPromoPlayer->time() > TimeToShowSkip && !isSkipEnable) {
    isSkipEnable = true;
    ShowWidget(FullScreenPromoSkipButton, true);
  }
  if (FullScreenPromoPlayer->frame() > FullScreenPromoPlayer->frameCount()) VideoCompleted();
}

void VideoCrossPromotionHandler::VideoCompleted() {
  isSkipEnable = false;
  isFullScreenPlaying = false;
  ShowWidget(FullScreenPromoSkipButton, false);
  ShowWidget(FullScreenAdCloseButton, true);
  // The same stop serves a skipped video, so both endings leave the still picture and the close
  // button.
  StopFullScreenVideoPromo();
}

// Leaves the panel open: the image changes from the player's texture to the still, and closing is
// a separate step.
void VideoCrossPromotionHandler::StopFullScreenVideoPromo() {
  if (FullScreenPromoPlayer) FullScreenPromoPlayer->Stop();
  isFullScreenPlaying = false;
  ShowWidget(FullScreenPromoSkipButton, false);
  ShowWidget(FullScreenAdCloseButton, true);
  if (FullScreenVideoPromoImage) FullScreenVideoPromoImage->texture = FullScreenTexture;
}

void VideoCrossPromotionHandler::CloseFullScreenAd() { ShowWidget(FullScreenVideoPromoImage, false); }

// Returns true whenever the panel is visible, even if nothing changes, as before the skip button
// appears. Once it has, the first call stops the video and the next closes the panel.
bool VideoCrossPromotionHandler::TakeBack() {
  auto shown = [](const auto& widget) { return widget && widget->gameObject().activeInHierarchy(); };
  if (!shown(FullScreenVideoPromoImage)) return false;
  if (shown(FullScreenPromoSkipButton))
    StopFullScreenVideoPromo();
  else if (shown(FullScreenAdCloseButton) && !isFullScreenPlaying)
    CloseFullScreenAd();
  return true;
}

void VideoCrossPromotionHandler::Fields(FieldVisitor& v) {
  PromotionHandler::Fields(v);
  v.Field("CrossPromoVideoPlayer", CrossPromoVideoPlayer);
  v.Field("FullScreenPromoPlayer", FullScreenPromoPlayer);
  v.Field("FullScreenVideoPromoImage", FullScreenVideoPromoImage);
  v.Field("TimeToShowSkip", TimeToShowSkip);
  v.Field("PromoVideoImage", PromoVideoImage);
  v.Field("FullScreenPromoSkipButton", FullScreenPromoSkipButton);
  v.Field("FullScreenAdCloseButton", FullScreenAdCloseButton);
  v.Field("PromoWindow", PromoWindow);
  v.Field("randomNumberofApps", randomNumberofApps);
  v.Field("id", id);
  v.Field("isSkipEnable", isSkipEnable);
  v.Field("isFullScreenPlaying", isFullScreenPlaying);
  // Only the still's name is given to the visitor, as a local copy, and an empty one when there is
  // no still.
  std::string still = FullScreenTexture ? FullScreenTexture->name : "";
  v.Field("FullScreenTexture", still);
}

}  // namespace ml
