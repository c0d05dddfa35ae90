/*
 * Assembles the pause dialog and connects it to two components that share its controls: PauseFunc
 * on the dialog itself and SettingsCheck on an object beside it. Both are created first, then the
 * sliders and the scheme highlights are built once and handed to both, so they act on the same
 * widgets. Button presses go to PauseFunc or, for leaving the pause, to the live GameManager. The
 * driving buttons are handed over in a separate call once they exist.
 */
#include "scenes/pause_dialog.h"

#include <array>
#include <string>

#include "ads/ads_loader.h"
#include "core/store_links.h"
#include "gameplay/game_manager.h"
#include "scenes/player_services.h"
#include "scenes/promotion_panels.h"
#include "scenes/widgets.h"
#include "settings/pause_func.h"
#include "settings/settings_check.h"
#include "settings/settings_model.h"

namespace ml {

namespace {

using namespace widgets;

// One setting's row. The two member pointers say which field of each component receives the
// slider, so a single table fills both and they cannot end up with different sliders for the same
// setting.
struct SliderRow {
  const char* label;
  settings::Range range;
  Ref<Slider> PauseFunc::*pauseField;
  Ref<Slider> SettingsCheck::*checkField;
  const char* name;
};

// The in-game settings: two columns of three sliders, each with its minus and plus steps. The
// same sliders are the SettingsCheck's, which restores them when the level starts.
void BuildSliders(GameObject* card, PauseFunc* pause, SettingsCheck* check) {
  // The order of the rows is the layout: the first three fill the left column from the top, the
  // last three the right one. A new row also needs the loop bound and the column rule below to
  // change.
  const SliderRow rows[] = {
      {"MUSIC", settings::kVolume, &PauseFunc::musicValue, &SettingsCheck::musicValue, "musicValue"},
      {"VIEW DISTANCE", settings::kViewDistance, &PauseFunc::ViewDistance, &SettingsCheck::ViewDistance,
       "ViewDistance"},
      {"DASHBOARD SIZE", settings::kDashboardSize, &PauseFunc::Dashboardsize, &SettingsCheck::Dashboardsize,
       "Dashboardsize"},
      {"TILT SENSITIVITY", settings::kTiltSensitivity, &PauseFunc::tiltSensitivity, &SettingsCheck::tiltSensitivity,
       "tiltSensitivity"},
      {"ARROW SENSITIVITY", settings::kArrowSensitivity, &PauseFunc::arrowSensitivity, &SettingsCheck::arrowSensitivity,
       "arrowSensitivity"},
      {"GRAVITY", settings::kGravity, &PauseFunc::ControlsGranvity, &SettingsCheck::ControlsGranvity,
       "ControlsGranvity"},
  };
  for (int i = 0; i < 6; ++i) {
    const SliderRow& row = rows[i];
    const float x = i < 3 ? -260.0f : 260.0f;
    // Row 4 (ARROW SENSITIVITY) gives x = 260 and y = -170 + 1 * 85 = -85, the middle of the right
    // column. Offsets grow downwards, so the label at y - 26 sits above its slider at y + 10.
    const float y = -170.0f + (i % 3) * 85.0f;
    MakeLabel(card, std::string(row.name) + " Label", row.label, kCentre, {x, y - 26}, {420, 34}, 24);
    // The slider starts at the bottom of its range merely to have a valid value; the stored
    // setting is not read here.
    Slider* s =
        MakeSlider(card, row.name, kCentre, {x, y + 10}, {330, 22}, row.range.min, row.range.max, row.range.min);
    pause->*row.pauseField = s;
    check->*row.checkField = s;
    AddSliderSteps(s, std::string("PauseFunc.") + row.name + "Step", nullptr);
  }
  // These two settings also have an operation of their own bound to the slider. The binding has to
  // follow the loop, because the fields hold no slider until the loop has set them.
  Bind(pause->Dashboardsize.get(), "PauseFunc.DashBoardSizeChange", Call(pause, &PauseFunc::DashBoardSizeChange));
  Bind(pause->ViewDistance.get(), "PauseFunc.DistanceIncrease", Call(pause, &PauseFunc::DistanceIncrease));
}

// Control scheme: three choices, each with its highlight.
void BuildSchemes(GameObject* card, PauseFunc* pause, SettingsCheck* check, AudioSource* click) {
  static constexpr std::array<const char*, 3> kSchemes{"ARROWS", "WHEEL", "TILT"};
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 pos{(i - 1) * 230.0f, 80.0f};
    // The highlight is made before its button so that it draws beneath it. At 214 by 74 against
    // 200 by 60, it shows as a rim 7 wide on each side.
    Image* glow =
        MakePanel(card, "controlsGlow[" + std::to_string(i) + "]", kCentre, pos, {214, 74}, colour::kGlow, 22.0f);
    glow->raycastTarget = false;
    glow->gameObject().SetActive(false);
    // Both lists grow in the order of the loop, so position i is the same scheme number that the
    // button passes to SetControls. Reordering kSchemes changes what each number means to both
    // components.
    pause->controlsGlow.push_back(&glow->gameObject());
    check->controlsGlow.push_back(&glow->gameObject());
    Bind(MakeButton(card, std::string("Scheme ") + kSchemes[i], kSchemes[i], kCentre, pos, {200, 60},
                    colour::kButtonAlt, 24),
         "PauseFunc.SetControls", i, click, Call(pause, &PauseFunc::SetControls));
  }
}

// The free-cash offer, over the pause dialog.
GameObject* BuildFreeCashOffer(GameObject* dialog, PauseFunc* pause, AudioSource* click) {
  // The offer hangs from the dialog root, not from the card, so it can cover the card and still
  // disappears with the dialog.
  Dialog offer = MakeDialog(dialog, "WatchVideo", {620, 360}, "FREE CASH");
  MakeLabel(offer.card, "Offer", "Watch a short video for 100 xp", kCentre, {0, -30}, {560, 50}, 28);
  pause->PauseEarning = MakeLabel(offer.card, "PauseEarning", "0 xp", kCentre, {0, 30}, {300, 44}, 30, colour::kGold);
  Bind(MakeButton(offer.card, "Watch", "WATCH", kBottom, {-120, -60}, {200, 64}), "PauseFunc.FreeCashAd", click,
       Call(pause, &PauseFunc::FreeCashAd));
  Bind(MakeButton(offer.card, "Close", "CLOSE", kBottom, {120, -60}, {200, 64}, colour::kButtonAlt),
       "PauseFunc.WatchVideoFuncClose", click, Call(pause, &PauseFunc::WatchVideoFuncClose));
  return offer.root;
}

}  // namespace

PauseDialog BuildPauseDialog(Scene& scene, GameObject* canvas, AudioSource* click) {
  PauseDialog out;
  Dialog dialog = MakeDialog(canvas, "PauseDialoge", {1040, 640}, "PAUSED");
  GameObject* card = dialog.card;
  out.dialog = dialog.root;
  auto* pause = out.dialog->AddComponent<PauseFunc>();
  out.pauseFunc = pause;
  pause->Earning =
      MakeLabel(card, "Earning", "0 xp", kTopRight, {-130, 50}, {220, 50}, 32, colour::kGold, TextAnchor::MiddleRight);

  // A child of the canvas and not of the dialog: hiding the dialog would otherwise deactivate this
  // component too, and it has to work while the dialog is hidden.
  GameObject* checkObject = scene.CreateObject("SettingsCheck", canvas);
  checkObject->AddComponent<RectTransform>()->Stretch();
  auto* check = checkObject->AddComponent<SettingsCheck>();
  out.settingsCheck = check;
  // Both builders write into the two components, so they can run only after both have been added.
  BuildSliders(card, pause, check);
  BuildSchemes(card, pause, check, click);

  Bind(MakeButton(card, "Save", "SAVE", kBottom, {-120, -160}, {200, 60}), "PauseFunc.SaveSettings", click,
       Call(pause, &PauseFunc::SaveSettings));
  // On the 640-high card, 160 up from the bottom is 160 below the centre, the same line as the ad
  // panel. Cancel ends at x = 220 and the 250-wide panel begins at 260, so widening either uses up
  // that gap of 40.
  Bind(MakeButton(card, "Cancel", "CANCEL", kBottom, {120, -160}, {200, 60}, colour::kButtonAlt),
       "PauseFunc.CancelSetting", click, Call(pause, &PauseFunc::CancelSetting));
  // One of our other games, as a native ad beside Save and Cancel.
  promotion_panels::BuildNativeAdPanel(scene, card, kCentre, {385, 160});

  // The level controller's own operations.
  Button* resume = MakeButton(card, "Resume", "RESUME", kBottom, {-300, -60}, {220, 70});
  Bind(resume, "GameManager.ResumeFun", click, CallInstance(&GameManager::ResumeFun));
  Button* home = MakeButton(card, "Home", "HOME", kBottom, {0, -60}, {220, 70});
  Bind(home, "GameManager.MenuFun", click, CallInstance(&GameManager::MenuFun));
  player_services::ReportOnPress(home, [](AdsLoader& a) { a.BackToMenuFromPauseEventLog(); });
  Button* restart = MakeButton(card, "Restart", "RESTART", kBottom, {300, -60}, {220, 70});
  Bind(restart, "GameManager.RestartFun", click, CallInstance(&GameManager::RestartFun));
  out.resumeButton = &resume->gameObject();
  out.homeButton = &home->gameObject();
  out.restartButton = &restart->gameObject();

  // Free cash and more games, top left of the card.
  Bind(MakeButton(card, "FreeCash", "FREE CASH", kTopLeft, {115, 50}, {190, 50}, colour::kButtonAlt, 22),
       "PauseFunc.WatchVideoFuncShow", click, Call(pause, &PauseFunc::WatchVideoFuncShow));
  Bind(MakeButton(card, "MoreGames", "MORE GAMES", kTopLeft, {315, 50}, {190, 50}, colour::kButtonAlt, 22),
       "PauseFunc.MoreGameLinks", 0, click, Call(pause, &PauseFunc::MoreGameLinks));
  // The 0 bound to the MORE GAMES button above is the index of this single entry; the list must
  // not be left empty.
  pause->Links = {links::DeveloperPage()};
  // Built last so that the offer draws over everything on the card.
  pause->WatchVideo = BuildFreeCashOffer(out.dialog, pause, click);
  return out;
}

void SetDashboardButtons(const PauseDialog& pause, const std::vector<GameObject*>& buttons) {
  // The raw pointers are turned into Refs once, and each component gets its own copy of the list.
  // A second call replaces the earlier list instead of adding to it, and a dialog without one of
  // the components is accepted.
  std::vector<Ref<GameObject>> refs(buttons.begin(), buttons.end());
  if (pause.pauseFunc) pause.pauseFunc->ControlBtns = refs;
  if (pause.settingsCheck) pause.settingsCheck->ControlBtns = refs;
}

}  // namespace ml
