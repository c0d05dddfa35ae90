// The "Game Over" scene: one result panel per result kind (all hidden until the result screen
// shows the right one), the stars, the earning and the time left, Next, Restart and Home, one of
// our other games beside the card (and its full-screen window), the rating prompt and the loading
// panel, with the menu music and click.
#include <string>

#include "ads/ads_loader.h"
#include "gameplay/loading_manager.h"
#include "menus/game_over.h"
#include "menus/game_over_bubble_fast.h"
#include "menus/game_over_star_fx.h"
#include "menus/level_result_report.h"
#include "menus/promotion_moment.h"
#include "menus/screen_music.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/loading_panel.h"
#include "scenes/player_services.h"
#include "scenes/promotion_panels.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

// The result titles share this one spot, 120 units below the top edge, so two active at once would
// draw over each other. Each starts inactive, and the caller keeps the returned object in the
// matching field of the screen.
GameObject* MakeResultPanel(GameObject* parent, const std::string& name, const std::string& title, glm::vec4 colour) {
  GameObject* panel = MakeRect(parent, name, kTop, {0, 120}, {900, 120});
  MakeLabel(panel, "Title", title, kCentre, {0, 0}, {900, 110}, 80, colour)->bold = true;
  panel->SetActive(false);
  return panel;
}

// Builds the row in two layers: a dim slot that stays visible and a gold star over it that starts
// hidden. The gold stars go to the effect component, the row itself to the screen.
void BuildStars(GameObject* card, GameOver* screen) {
  GameObject* stars = MakeRect(card, "Star", kTop, {0, 110}, {420, 120});
  auto* fx = stars->AddComponent<starFxController>();
  fx->delay = 0.5f;
  for (int i = 0; i < 3; ++i) {
    // Offsets grow downwards, so i = 0, 1, 2 gives x = -130, 0, 130, with the middle star at -12,
    // 18 units higher than its neighbours at 6.
    const glm::vec2 pos{(i - 1) * 130.0f, i == 1 ? -12.0f : 6.0f};
    MakeIcon(stars, "Slot " + std::to_string(i), IconShape::Star, kCentre, pos, 110, colour::kStarSlot);
    // Same position and size as the slot, and created after it, so a shown star covers its slot
    // exactly.
    Image* star =
        MakeIcon(stars, "starFX[" + std::to_string(i) + "]", IconShape::Star, kCentre, pos, 110, colour::kGold);
    star->gameObject().SetActive(false);
    // Pushed from left to right, so an index in starFX matches the number in the object's name.
    fx->starFX.push_back(&star->gameObject());
  }
  // The row has its own active flag on top of those of the gold stars: a gold star is seen only
  // when both are on.
  stars->SetActive(false);
  screen->Star = stars;
}

// Three 240-unit buttons centred at -280, 0 and 280 leave gaps of 40 and span -400 to 400, inside
// the 900-unit card. A wider button or caption needs new offsets.
void BuildButtons(GameObject* card, GameOver* screen, AudioSource* click) {
  Button* home = MakeButton(card, "Home", "HOME", kBottom, {-280, -70}, {240, 84}, colour::kButtonAlt, 34);
  Bind(home, "GameOver.HomeBtnFun", click, Call(screen, &GameOver::HomeBtnFun));
  player_services::ReportOnPress(home, [](AdsLoader& a) { a.BackToMenuFromMissionResultEventLog(); });

  Button* restart = MakeButton(card, "restart", "RESTART", kBottom, {0, -70}, {240, 84}, colour::kButton, 34);
  // Added switched off, so the button holds still until something enables the component.
  restart->gameObject().AddComponent<BubbleFast>()->SetEnabled(false);
  Bind(restart, "GameOver.RestartBtnFun", click, Call(screen, &GameOver::RestartBtnFun));
  screen->restart = &restart->gameObject();

  // Next waits, greyed out, until a success makes it available.
  Button* next = MakeButton(card, "nextButton", "NEXT", kBottom, {280, -70}, {240, 84}, colour::kButton, 34);
  next->interactable = false;
  // The caption's colour is set apart from `interactable`, so code that makes Next available has
  // to restore both.
  if (Text* caption = FindLabel(next->gameObject())) caption->color = colour::kTextDim;
  next->gameObject().AddComponent<BubbleFast>()->SetEnabled(false);
  Bind(next, "GameOver.NextBtnFun", click, Call(screen, &GameOver::NextBtnFun));
  player_services::ReportOnPress(next, [](AdsLoader& a) { a.NextFromMissionResultEventLog(); });
  screen->nextButton = &next->gameObject();
}

// The label and buttons hang on the dialog's card, but the screen receives the root, so switching
// that one object shows or hides the whole prompt.
void BuildRatePrompt(GameObject* canvas, GameOver* screen, AudioSource* click) {
  Dialog prompt = MakeDialog(canvas, "RateUsPanel", {640, 360}, "ENJOYING MUDLARK?");
  MakeLabel(prompt.card, "Question", "Give us a rating in the store!", kCentre, {0, -10}, {560, 60}, 30);
  Bind(MakeButton(prompt.card, "Rate", "RATE", kBottom, {-130, -65}, {220, 70}), "GameOver.RateUs", click,
       Call(screen, &GameOver::RateUs));
  Bind(MakeButton(prompt.card, "Later", "LATER", kBottom, {130, -65}, {220, 70}, colour::kButtonAlt),
       "GameOver.RateLater", click, Call(screen, &GameOver::RateLater));
  screen->RateUsPanel = prompt.root;
}

// The order matters: the sounds come first because the buttons bind the click, and the GameOver
// component comes before the widgets because the builders store them in its fields. On the canvas,
// later children draw over earlier ones.
void BuildGameOver(Scene& scene) {
  MakeScreenCamera(scene, colour::kBackdrop);

  const ScreenSounds sounds = MakeScreenSounds(scene);
  sounds.music->gameObject().AddComponent<ScreenMusic>();
  GameObject* holder = scene.CreateObject("GameOver");
  auto* screen = holder->AddComponent<GameOver>();
  screen->ClickSound = sounds.click;
  holder->AddComponent<LevelResultReport>();

  GameObject* canvas = MakeCanvas(scene, "Canvas");
  MakeGradientBackdrop(canvas, "Background", {0.18f, 0.22f, 0.26f, 1.0f}, {0.08f, 0.07f, 0.06f, 1.0f});
  screen->levelComplete = MakeResultPanel(canvas, "levelComplete", "LEVEL COMPLETE", colour::kGold);
  screen->crash = MakeResultPanel(canvas, "crash", "CRASHED", colour::kFailureTitle);
  screen->timeUp = MakeResultPanel(canvas, "timeUp", "TIME UP", colour::kFailureTitle);
  screen->fuel = MakeResultPanel(canvas, "fuel", "OUT OF FUEL", colour::kFailureTitle);

  Image* cardImage = MakePanel(canvas, "Card", kCentre, {0, 70}, {900, 470}, colour::kCard, 26.0f);
  GameObject* card = &cardImage->gameObject();
  BuildStars(card, screen);
  // Two columns 300 units wide, centred at -180 and 180, with each caption 50 units above its
  // value. The values start as placeholders.
  MakeLabel(card, "Earning Caption", "EARNED", kCentre, {-180, -10}, {300, 44}, 28);
  screen->EarningText = MakeLabel(card, "EarningText", "0 xp", kCentre, {-180, 40}, {300, 60}, 44, colour::kGold);
  MakeLabel(card, "Time Caption", "TIME LEFT", kCentre, {180, -10}, {300, 44}, 28);
  screen->TimeTxt = MakeLabel(card, "TimeTxt", "0 Sec", kCentre, {180, 40}, {300, 60}, 44);
  BuildButtons(card, screen, sounds.click);

  // One of our other games beside the card; its full-screen window opens over everything.
  promotion_panels::BuildSelfPromotionPanel(scene, canvas, kRight, {-96, 70});
  BuildRatePrompt(canvas, screen, sounds.click);
  // Created after the card and the rating prompt, so it covers both while it is up.
  screen->loading = &BuildLoadingPanel(canvas, "loading")->gameObject();
  promotion_panels::BuildFullscreenPromotion(scene, sounds.click);
  // Every other result of a run, once the result has settled, the full-screen window.
  auto* moment = scene.CreateObject("PromotionMoment")->AddComponent<PromotionMoment>();
  moment->kind = PromotionMoment::Kind::Window;
  moment->delay = 2.5f;
  // Filled in last because it copies the current pointers: before the prompt and the loading panel
  // are built, both fields would still be unset.
  moment->blockers = {screen->RateUsPanel, screen->loading};
}

}  // namespace

}  // namespace ml

// The ad objects and player services are listed ahead of the screen's own builder, as in the
// garage scene.
ML_REGISTER_SCENE(GameOverScene, "Game Over", {ml::BuildAdObjects, ml::player_services::Build, ml::BuildGameOver});
