// AdScreen: what the player sees of the ads, drawn by the game itself as house ads for its own
// vehicles and levels: the full-screen interstitial (its close button after a moment), the
// rewarded video (a countdown, a progress bar and a skip button that forfeits the reward) and the
// banner strip at its anchored place. It shows whatever the ad networks have on screen
// (platform/ad_network.h), each frame, on a canvas above every screen of the game; while a banner
// sits on the top or bottom edge, the game's screens lay out in the rest of the screen, so none
// of their UI hides behind it.
//
// Each ad's house ad is chosen when the ad loads, so opening an ad only switches a prepared panel
// on. The pictures are painted before play (the builder hands over one per house ad's icon, shared
// by every scene of the run): an ad that finishes loading in the middle of a level only looks its
// picture up. Lives with the scheduler (under the AdsLoader object); the copy a later scene brings
// stays dark.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "art/icons.h"
#include "platform/ad_network.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ml {

// One of our own ads: a vehicle of the garage or a level.
struct HouseAd {
  std::string Headline;  // "RANGER", "LEVEL 7"
  std::string Line;      // a sentence about it
  std::string Detail;    // "3000 xp", "1:15 on the clock"
  glm::vec4 Colour{0.3f, 0.45f, 0.32f, 1.0f};
  int Icon = 0;  // IconShape
  void Fields(FieldVisitor& v);
};

// The labels and pictures of one ad's face.
struct AdCard {
  Ref<Image> Backdrop;
  Ref<Image> Picture;
  Ref<Text> Headline;
  Ref<Text> Line;
  Ref<Text> Detail;
  Ref<Text> Sponsor;  // the "Ad" badge with the network's number
  void Fields(FieldVisitor& v);
};

class AdScreen : public Component {
  ML_COMPONENT(AdScreen)

 public:
  std::vector<HouseAd> HouseAds;

  Ref<GameObject> Interstitial;  // the full-screen interstitial panel
  AdCard InterstitialCard;
  Ref<GameObject> CloseButton;  // shows once the ad may be closed
  Ref<Text> CloseCountdown;     // the seconds until then
  Ref<GameObject> Rewarded;     // the full-screen rewarded video panel
  AdCard RewardedCard;
  Ref<Text> Countdown;  // "Reward in 12 s"
  Ref<Image> Progress;  // fills as the video plays
  Ref<GameObject> SkipButton;
  Ref<GameObject> Banner;  // the strip
  AdCard BannerCard;

  std::string showing = "none";  // what is on screen: none, interstitial or rewarded

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The close button of the interstitial and the skip button of the rewarded video: the ad on
  // screen ends now (a rewarded one before its end without its reward).
  void Close();
  void Skip() { Close(); }

  // A house ad's picture is this many pixels square.
  static constexpr int kPicturePixels = 256;
  // The shape drawn for icon number `icon` (an unknown number draws the first shape).
  static IconShape PictureShape(int icon);
  // The picture shown for house ads with icon `icon` (an IconShape), made ahead of play.
  void UsePicture(int icon, std::shared_ptr<Sprite> picture);
  // Whether the picture of house ad `creative` is there already, so showing it paints nothing.
  bool PictureReady(int creative) const;
  // The house ad shown for `creative` (the game's own when the list is empty).
  const HouseAd& AdFor(int creative) const;
  // The icon of the ad shown when there is no house ad at all.
  static int DefaultIcon();

  // Where the banner strip sits for each position (anchor and offset, canvas units).
  static void PlaceBanner(RectTransform& strip, BannerPosition position);

 private:
  bool Live() const;
  void Prepare(const AdEvent& e);
  void Fill(AdCard& card, int creative);
  void ShowFullScreen(const ShownAd& ad);
  void ShowBanner();
  std::shared_ptr<Sprite> PictureFor(int icon);
  // Makes the game's canvases keep clear of the banner's band (see SetCoveredScreenBands).
  void HoldBands(float top, float bottom);

  int subscriptions_[AdNetworks::kCount] = {};
  std::map<int, std::shared_ptr<Sprite>> pictures_;  // by IconShape
  int filledCreative_ = -1;
  AdFormat filledFormat_ = AdFormat::Banner;
  int filledBanner_ = -1;
  int shownSeconds_ = -1;
  float bandTop_ = 0.0f, bandBottom_ = 0.0f;
};

}  // namespace ml
