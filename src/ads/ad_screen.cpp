/*
 * Polls the ad networks each frame and mirrors their state onto ready-built panels. Start
 * subscribes to load events, so Prepare can have an ad's picture cached before it opens; Update
 * then reads the full-screen ad and the banners and calls Fill when a different creative has to be
 * shown. The last filled creative, format and second are remembered, so an unchanged ad costs
 * little per frame. Subscribing and updating both depend on Live, which ties this object to the
 * current AdsLoader.
 */
#include "ads/ad_screen.h"

#include <cmath>

#include "ads/ads_loader.h"

namespace ml {

namespace {
// In canvas units. The height is also the band that ShowBanner reserves on an edge, so the strip
// and its band change together.
constexpr glm::vec2 kBannerSize{640.0f, 100.0f};

// Called every frame for most panels, so SetActive runs only on a real change; a missing object is
// skipped.
void Show(GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}
void Show(const Ref<GameObject>& object, bool shown) { Show(object.get(), shown); }

void SetText(const Ref<Text>& label, const std::string& text) {
  if (label && label->text != text) label->text = text;  // a label lays itself out again on change
}

// Static, because AdFor returns a reference to it when HouseAds is empty.
const HouseAd& DefaultAd() {
  static const HouseAd ad{"MUDLARK",
                          "Off-road missions over mud, water and ramps",
                          "Play free",
                          {0.3f, 0.45f, 0.32f, 1.0f},
                          static_cast<int>(IconShape::Play)};
  return ad;
}
}  // namespace

void HouseAd::Fields(FieldVisitor& v) {
  v.Field("Headline", Headline);
  v.Field("Line", Line);
  v.Field("Detail", Detail);
  v.Field("Colour", Colour);
  v.Field("Icon", Icon);
}

void AdCard::Fields(FieldVisitor& v) {
  v.Field("Backdrop", Backdrop);
  v.Field("Picture", Picture);
  v.Field("Headline", Headline);
  v.Field("Line", Line);
  v.Field("Detail", Detail);
  v.Field("Sponsor", Sponsor);
}

void AdScreen::Fields(FieldVisitor& v) {
  v.Field("HouseAds", HouseAds);
  v.Field("Interstitial", Interstitial);
  v.Field("InterstitialCard", InterstitialCard);
  v.Field("CloseButton", CloseButton);
  v.Field("CloseCountdown", CloseCountdown);
  v.Field("Rewarded", Rewarded);
  v.Field("RewardedCard", RewardedCard);
  v.Field("Countdown", Countdown);
  v.Field("Progress", Progress);
  v.Field("SkipButton", SkipButton);
  v.Field("Banner", Banner);
  v.Field("BannerCard", BannerCard);
  v.Field("showing", showing);
}

// True only under the loader that is the current instance: no loader above, or a duplicate one,
// gives false.
bool AdScreen::Live() const {
  const AdsLoader* loader = gameObject().GetComponentInParent<AdsLoader>();
  return loader && loader == AdsLoader::instance;
}

// The panels are hidden before the Live test, because a copy that is not live never reaches the
// code in Update that would hide them.
void AdScreen::Start() {
  Show(Interstitial, false);
  Show(Rewarded, false);
  Show(Banner, false);
  if (!Live()) return;
  for (int id = 0; id < AdNetworks::kCount; ++id)
    subscriptions_[id] = AdNetworks::Get(id).Subscribe([this](const AdEvent& e) { Prepare(e); });
}

void AdScreen::OnDestroy() {
  if (Live()) HoldBands(0.0f, 0.0f);
  // The handlers capture this, so they must not outlive the object. An id of 0 means no
  // subscription was made, as on a copy that was not live in Start.
  for (int id = 0; id < AdNetworks::kCount; ++id)
    if (subscriptions_[id]) AdNetworks::Get(id).Unsubscribe(subscriptions_[id]);
}

void AdScreen::Prepare(const AdEvent& e) {
  if (e.kind != AdEventKind::Loaded || e.creative < 0) return;
  // The result is dropped on purpose: the call is made to put the picture in the cache.
  PictureFor(AdFor(e.creative).Icon);
}

IconShape AdScreen::PictureShape(int icon) {
  // Info serves as the highest valid shape; a shape placed after it in the enum would be drawn as
  // shape 0 until this bound is moved.
  const int last = static_cast<int>(IconShape::Info);
  return static_cast<IconShape>(icon < 0 || icon > last ? 0 : icon);
}

void AdScreen::UsePicture(int icon, std::shared_ptr<Sprite> picture) {
  // A null picture is ignored, since PictureReady takes any entry in the map as a finished
  // picture.
  if (picture) pictures_[icon] = std::move(picture);
}

bool AdScreen::PictureReady(int creative) const { return pictures_.count(AdFor(creative).Icon) > 0; }

int AdScreen::DefaultIcon() { return DefaultAd().Icon; }

std::shared_ptr<Sprite> AdScreen::PictureFor(int icon) {
  auto it = pictures_.find(icon);
  if (it != pictures_.end()) return it->second;
  // Only a house ad added after the panels were built lands here: painted now, once.
  auto sprite = CreateSprite(IconTexture(PictureShape(icon), kPicturePixels));
  // Stored under the icon number as given, not the shape it falls back to, so that PictureReady
  // and later lookups find it with the same key.
  pictures_.emplace(icon, sprite);
  return sprite;
}

const HouseAd& AdScreen::AdFor(int creative) const {
  if (HouseAds.empty()) return DefaultAd();
  // Creatives wrap around the list: with 5 house ads, creative 7 shows ad 2, and a negative one
  // shows ad 0. The reference points into HouseAds, so it must not be kept across a change to the
  // list.
  return HouseAds[static_cast<std::size_t>(creative < 0 ? 0 : creative) % HouseAds.size()];
}

// Leaves Sponsor alone, as that depends on the network and not on the creative.
void AdScreen::Fill(AdCard& card, int creative) {
  const HouseAd& ad = AdFor(creative);
  if (card.Backdrop) card.Backdrop->color = ad.Colour;
  if (card.Picture) card.Picture->sprite = PictureFor(ad.Icon);
  SetText(card.Headline, ad.Headline);
  SetText(card.Line, ad.Line);
  SetText(card.Detail, ad.Detail);
}

void AdScreen::Update() {
  if (!Live()) return;
  if (auto ad = AdNetworks::FullScreen()) {
    ShowFullScreen(*ad);
  } else {
    Show(Interstitial, false);
    Show(Rewarded, false);
    showing = "none";
    // Forgetting the creative makes the next ad fill its card and restart its countdown, even if
    // it shows the same creative again.
    filledCreative_ = -1;
  }
  ShowBanner();
}

void AdScreen::ShowFullScreen(const ShownAd& ad) {
  const bool rewarded = ad.format == AdFormat::Rewarded;
  AdCard& card = rewarded ? RewardedCard : InterstitialCard;
  // The format counts too, because each format has its own card: the same creative in the other
  // format still needs a fill.
  if (filledCreative_ != ad.creative || filledFormat_ != ad.format) {
    Fill(card, ad.creative);
    filledCreative_ = ad.creative;
    filledFormat_ = ad.format;
    // No countdown reaches -1, so the first frame of a new ad always writes its label.
    shownSeconds_ = -1;
  }
  SetText(card.Sponsor, "AD  |  network " + std::to_string(ad.network));
  Show(Interstitial, !rewarded);
  Show(Rewarded, rewarded);
  showing = rewarded ? "rewarded" : "interstitial";
  const bool closable = ad.elapsed >= ad.closableAfter;
  if (rewarded) {
    // Rounded up, so 0 appears only at the end: 15 s with 3.2 s elapsed leaves 11.8 and shows 12.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, ad.seconds - ad.elapsed)));
    if (left != shownSeconds_) SetText(Countdown, "Reward in " + std::to_string(left) + " s");
    shownSeconds_ = left;
    // A video of zero length shows a full bar instead of dividing by zero.
    if (Progress) Progress->fillAmount = ad.seconds > 0 ? std::min(1.0f, ad.elapsed / ad.seconds) : 1.0f;
    Show(SkipButton, closable);
  } else {
    // Counts down to the moment the ad may be closed, not to its end; the label and the close
    // button then swap on the same test.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, ad.closableAfter - ad.elapsed)));
    if (left != shownSeconds_) SetText(CloseCountdown, std::to_string(left));
    shownSeconds_ = left;
    Show(CloseButton, closable);
    if (CloseCountdown) Show(&CloseCountdown->gameObject(), !closable);
  }
}

void AdScreen::ShowBanner() {
  const std::vector<ShownBanner> banners = AdNetworks::Banners();
  if (banners.empty()) {
    Show(Banner, false);
    HoldBands(0.0f, 0.0f);
    return;
  }
  // There is one strip, so with several banners up only the last in the list is drawn.
  const ShownBanner& top = banners.back();
  // The game's screens make room for a banner on an edge; one in the centre lies over them.
  const bool atTop = top.position == BannerPosition::Top || top.position == BannerPosition::TopLeft ||
                     top.position == BannerPosition::TopRight;
  const bool atBottom = top.position == BannerPosition::Bottom || top.position == BannerPosition::BottomLeft ||
                        top.position == BannerPosition::BottomRight;
  HoldBands(atTop ? kBannerSize.y : 0.0f, atBottom ? kBannerSize.y : 0.0f);
  if (Banner)
    if (auto* strip = Banner->GetComponent<RectTransform>()) PlaceBanner(*strip, top.position);
  if (filledBanner_ != top.creative) {
    Fill(BannerCard, top.creative);
    filledBanner_ = top.creative;
  }
  Show(Banner, true);
}

// Touches no panel itself; Update hides them once FullScreen reports nothing.
void AdScreen::Close() { AdNetworks::CloseFullScreen(); }

void AdScreen::HoldBands(float top, float bottom) {
  // Exact comparison works here because callers pass only 0 or the banner height.
  if (top == bandTop_ && bottom == bandBottom_) return;
  bandTop_ = top;
  bandBottom_ = bottom;
  const Canvas* canvas = GetComponent<Canvas>();
  SetCoveredScreenBands(top, bottom, canvas ? canvas->sortingOrder : 0);
}

void AdScreen::PlaceBanner(RectTransform& strip, BannerPosition position) {
  // Anchor y runs from 0 at the top to 1 at the bottom. Offsets of half the strip's size bring it
  // flush with the edges: TopRight gives {-320, 50}.
  const float halfW = kBannerSize.x / 2, halfH = kBannerSize.y / 2;
  glm::vec2 anchor{0.5f, 0.5f}, offset{0.0f, 0.0f};
  switch (position) {
    case BannerPosition::Top: anchor = {0.5f, 0.0f}, offset = {0, halfH}; break;
    case BannerPosition::Bottom: anchor = {0.5f, 1.0f}, offset = {0, -halfH}; break;
    case BannerPosition::TopLeft: anchor = {0.0f, 0.0f}, offset = {halfW, halfH}; break;
    case BannerPosition::TopRight: anchor = {1.0f, 0.0f}, offset = {-halfW, halfH}; break;
    case BannerPosition::BottomLeft: anchor = {0.0f, 1.0f}, offset = {halfW, -halfH}; break;
    case BannerPosition::BottomRight: anchor = {1.0f, 1.0f}, offset = {-halfW, -halfH}; break;
    case BannerPosition::Center: break;
  }
  strip.Place(anchor, offset, kBannerSize);
}

}  // namespace ml
