/*
 * Assembles the ad canvas for a scene: it makes the house ads from the vehicle catalogue and the
 * level files, paints the pictures they need, then lays out the banner, interstitial and rewarded
 * panels. The panels start hidden with blank ad texts, and the builders hand their widgets to the
 * AdScreen component. The house ads must be set on the screen before the pictures are prepared,
 * because the icons to paint are read from them.
 */
#include "scenes/ad_screen_builder.h"

#include <cstdio>
#include <set>

#include "ads/ad_screen.h"
#include "driving/vehicle_catalog.h"
#include "platform/content.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

// The highest level number looked for. A level file above it is not advertised, and a number whose
// file does not load is skipped.
constexpr int kLevels = 15;
// River blue, mud, forest, dusk and lake teal: one after another down the level table.
constexpr glm::vec4 kLevelColours[] = {{0.12f, 0.26f, 0.50f, 1.0f},
                                       {0.45f, 0.30f, 0.15f, 1.0f},
                                       {0.18f, 0.40f, 0.20f, 1.0f},
                                       {0.32f, 0.22f, 0.42f, 1.0f},
                                       {0.10f, 0.38f, 0.42f, 1.0f}};

// Minutes and two-digit seconds: 125 gives 125 / 60 = 2 and 125 % 60 = 5, so "2:05".
std::string Clock(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// Changes only the ASCII letters a to z, so the bytes of an accented UTF-8 letter pass through
// unchanged.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Our vehicles and levels, interleaved; read once per run (the scenes after the first build the
// panels only to remove them again).
const std::vector<HouseAd>& HouseAds() {
  static const std::vector<HouseAd> ads = [] {
    std::vector<HouseAd> vehicles, levels, out;
    for (const VehicleSpec& v : VehicleCatalog::Get().all()) {
      HouseAd ad;
      ad.Headline = Upper(v.name);
      // A price of 0 marks the starter vehicle, and both the line and the detail follow from it,
      // so a second free vehicle would be called the first SUV too.
      ad.Line = v.price > 0 ? "Now in the garage: take it where the road ends." : "Your first SUV, ready for the mud.";
      ad.Detail = v.price > 0 ? std::to_string(v.price) + " xp" : "Free";
      // Darkens the paint to 80 percent and drops its own alpha: a channel of 0.5 becomes 0.4 and
      // the colour is opaque.
      ad.Colour = glm::vec4(glm::vec3(v.paint) * 0.8f, 1.0f);
      ad.Icon = static_cast<int>(IconShape::Cart);
      vehicles.push_back(ad);
    }
    for (int n = 1; n <= kLevels; ++n) {
      std::string error;
      char file[32];
      std::snprintf(file, sizeof file, "levels/level%02d.toml", n);
      auto level = LoadContent(file, error);
      // n keeps counting past a skipped file, so the headline still carries the real level number.
      if (!level) continue;
      HouseAd ad;
      ad.Headline = "LEVEL " + std::to_string(n);
      ad.Line = (*level)["objective"].asString().value_or("Another mission waits.");
      ad.Detail = Clock(static_cast<int>((*level)["time"].asInt().value_or(0))) + " on the clock";
      // Wraps over the 5 colours: level 1 takes index 1 (mud), level 5 index 0 (river blue), level
      // 6 mud again.
      ad.Colour = kLevelColours[static_cast<std::size_t>(n) % std::size(kLevelColours)];
      ad.Icon = static_cast<int>(IconShape::Star);
      levels.push_back(ad);
    }
    // Runs to the length of the longer list, so nothing is dropped: 2 vehicles and 4 levels give
    // V1, L1, V2, L2, L3, L4.
    for (std::size_t i = 0; i < std::max(vehicles.size(), levels.size()); ++i) {
      if (i < vehicles.size()) out.push_back(vehicles[i]);
      if (i < levels.size()) out.push_back(levels[i]);
    }
    return out;
  }();
  return ads;
}

// A full-screen ad's face: backdrop, picture, headline, line and detail, the "AD" badge.
AdCard BuildFullScreenCard(GameObject* panel) {
  // Only the widgets stored in the card can be reached through it later; the frame, badge and
  // brand are fixed decoration.
  AdCard card;
  card.Backdrop = MakeGradientBackdrop(panel, "Backdrop", {1, 1, 1, 1}, {0.45f, 0.45f, 0.45f, 1});
  MakePanel(panel, "Frame", kCentre, {0, -10}, {1120, 420}, {0, 0, 0, 0.25f}, 28);
  card.Picture = MakeIcon(panel, "Picture", IconShape::Play, kCentre, {-360, -10}, 280);
  card.Headline =
      MakeLabel(panel, "Headline", "", kCentre, {170, -110}, {700, 110}, 84, colour::kText, TextAnchor::MiddleLeft);
  card.Headline->bold = true;
  card.Line = MakeLabel(panel, "Line", "", kCentre, {170, -10}, {700, 90}, 30, colour::kText, TextAnchor::MiddleLeft);
  card.Detail =
      MakeLabel(panel, "Detail", "", kCentre, {170, 80}, {700, 60}, 44, colour::kGold, TextAnchor::MiddleLeft);
  MakePanel(panel, "Badge", kTopLeft, {150, 44}, {260, 48}, colour::kGold, 12);
  card.Sponsor = MakeLabel(panel, "Sponsor", "AD", kTopLeft, {150, 44}, {250, 44}, 22, {0.1f, 0.1f, 0.1f, 1});
  MakeLabel(panel, "Brand", "MUDLARK  -  OFF-ROAD MISSIONS", kBottomLeft, {280, -40}, {500, 40}, 22, colour::kTextDim,
            TextAnchor::MiddleLeft);
  return card;
}

// The close button has the countdown's place and size and is made after it, so it covers the
// number whenever both are active.
void BuildInterstitial(GameObject* canvas, AdScreen* screen) {
  GameObject* panel = MakeStretched(canvas, "Interstitial");
  screen->Interstitial = panel;
  screen->InterstitialCard = BuildFullScreenCard(panel);
  screen->CloseCountdown = MakeLabel(panel, "CloseCountdown", "2", kTopRight, {-60, 60}, {72, 72}, 34, colour::kText);
  Button* close = MakeIconButton(panel, "CloseButton", IconShape::Close, kTopRight, {-60, 60}, 72, colour::kCard);
  Bind(close, "AdScreen.Close", nullptr, Call(screen, &AdScreen::Close));
  screen->CloseButton = &close->gameObject();
  panel->SetActive(false);
}

void BuildRewarded(GameObject* canvas, AdScreen* screen) {
  GameObject* panel = MakeStretched(canvas, "Rewarded");
  screen->Rewarded = panel;
  screen->RewardedCard = BuildFullScreenCard(panel);
  screen->Countdown = MakeLabel(panel, "Countdown", "", kBottom, {0, -120}, {600, 50}, 30, colour::kText);
  screen->Progress = MakeBar(panel, "Progress", kBottom, {0, -78}, {900, 18}, colour::kGold);
  Button* skip =
      MakeButton(panel, "SkipButton", "SKIP  (NO REWARD)", kTopRight, {-170, 60}, {300, 64}, colour::kButtonAlt, 24);
  Bind(skip, "AdScreen.Skip", nullptr, Call(screen, &AdScreen::Skip));
  screen->SkipButton = &skip->gameObject();
  panel->SetActive(false);
}

// The strip is itself the card's backdrop and the other widgets are its children, so hiding this
// one object hides the whole banner.
void BuildBanner(GameObject* canvas, AdScreen* screen) {
  Image* strip = MakePanel(canvas, "Banner", kBottom, {0, -50}, {640, 100}, colour::kCard, 10);
  GameObject* banner = &strip->gameObject();
  AdCard card;
  card.Backdrop = strip;
  card.Picture = MakeIcon(banner, "Picture", IconShape::Play, kLeft, {55, 0}, 64);
  card.Headline =
      MakeLabel(banner, "Headline", "", kLeft, {290, -20}, {360, 44}, 30, colour::kText, TextAnchor::MiddleLeft);
  card.Headline->bold = true;
  card.Line = MakeLabel(banner, "Line", "", kLeft, {280, 22}, {340, 40}, 16, colour::kText, TextAnchor::MiddleLeft);
  card.Detail = MakeLabel(banner, "Detail", "", kRight, {-95, 24}, {170, 36}, 17, colour::kGold);
  MakePanel(banner, "Badge", kTopRight, {-36, 18}, {48, 24}, colour::kGold, 6);
  card.Sponsor = MakeLabel(banner, "Sponsor", "AD", kTopRight, {-36, 18}, {48, 24}, 16, {0.1f, 0.1f, 0.1f, 1});
  screen->Banner = banner;
  screen->BannerCard = card;
  banner->SetActive(false);
}

// Every house ad's picture, painted while the scene is built (behind the splash or the loading
// panel) and shared with the panels of every later scene: an ad that finishes loading in the
// middle of a level must not stop the game for tens of milliseconds to paint one.
void PreparePictures(AdScreen& screen) {
  // Starts with the default icon so that its picture is ready even if no house ad uses it. The set
  // then paints a shared icon once, however many ads carry it.
  std::set<int> icons{AdScreen::DefaultIcon()};
  for (const HouseAd& ad : screen.HouseAds) icons.insert(ad.Icon);
  for (int icon : icons) screen.UsePicture(icon, IconSprite(AdScreen::PictureShape(icon), AdScreen::kPicturePixels));
}

}  // namespace

void BuildAdScreen(Scene& scene, GameObject* parent) {
  GameObject* canvas = MakeCanvas(scene, "AdsCanvas", CanvasLayer::Ads);
  canvas->transform().SetParent(&parent->transform(), false);
  auto* screen = canvas->AddComponent<AdScreen>();
  screen->HouseAds = HouseAds();
  PreparePictures(*screen);
  // The banner first: a full-screen ad covers it.
  BuildBanner(canvas, screen);
  BuildInterstitial(canvas, screen);
  BuildRewarded(canvas, screen);
}

}  // namespace ml
