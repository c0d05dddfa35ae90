#include "scenes/pause_dialog.h"

#include <array>
#include <functional>
#include <string>

#include "core/store_links.h"
#include "gameplay/game_manager.h"
#include "scenes/screen_widgets.h"
#include "settings/pause_func.h"
#include "settings/settings_check.h"
#include "settings/settings_model.h"

namespace ml {

namespace {

using namespace widgets;

// The dialog's buttons click with the level controller's click sound (its volume is the stored
// "ClickChange", set when the level starts).
std::function<void()> Clicking(std::function<void()> action) {
  return [action = std::move(action)] {
    if (GameManager::instance && GameManager::instance->ClickSound) GameManager::instance->ClickSound->Play();
    action();
  };
}

void CallGameManager(void (GameManager::*op)()) {
  if (GameManager::instance) (GameManager::instance->*op)();
}

struct SliderRow {
  const char* label;
  settings::Range range;
  Ref<Slider> PauseFunc::*pauseField;
  Ref<Slider> SettingsCheck::*checkField;
  const char* name;
};

}  // namespace

PauseDialog BuildPauseDialog(Scene& scene, GameObject* canvas) {
  PauseDialog out;
  GameObject* card = nullptr;
  out.dialog = MakeDialog(scene, canvas, "PauseDialoge", {1040, 640}, "PAUSED", &card);
  auto* pause = out.dialog->AddComponent<PauseFunc>();
  out.pauseFunc = pause;
  Ref<PauseFunc> self = pause;

  pause->Earning = MakeLabel(scene, card, "Earning", "0 xp", kTopRight, {-130, 50}, {220, 50}, 32, colour::kGold,
                             TextAnchor::MiddleRight);

  // Settings: two columns of three sliders.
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
  GameObject* checkObject = scene.CreateObject("SettingsCheck", canvas);
  checkObject->AddComponent<RectTransform>()->Stretch();
  auto* check = checkObject->AddComponent<SettingsCheck>();
  out.settingsCheck = check;
  for (int i = 0; i < 6; ++i) {
    const SliderRow& row = rows[i];
    const float x = i < 3 ? -260.0f : 260.0f;
    const float y = -170.0f + (i % 3) * 85.0f;
    MakeLabel(scene, card, std::string(row.name) + " Label", row.label, kCentre, {x, y - 26}, {420, 34}, 24);
    Slider* s =
        MakeSlider(scene, card, row.name, kCentre, {x, y + 10}, {330, 22}, row.range.min, row.range.max, row.range.min);
    pause->*row.pauseField = s;
    check->*row.checkField = s;
    AddSliderSteps(scene, s, std::string("PauseFunc.") + row.name + "Step", nullptr);
  }
  BindSlider(pause->Dashboardsize.get(), "PauseFunc.DashBoardSizeChange", [self] {
    if (self) self->DashBoardSizeChange();
  });
  BindSlider(pause->ViewDistance.get(), "PauseFunc.DistanceIncrease", [self] {
    if (self) self->DistanceIncrease();
  });

  // Control scheme: three choices, each with its highlight.
  static constexpr std::array<const char*, 3> kSchemes{"ARROWS", "WHEEL", "TILT"};
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 pos{(i - 1) * 230.0f, 80.0f};
    Image* glow = MakePanel(scene, card, "controlsGlow[" + std::to_string(i) + "]", kCentre, pos, {214, 74},
                            colour::kGlow, 22.0f);
    glow->raycastTarget = false;
    glow->gameObject().SetActive(false);
    pause->controlsGlow.push_back(&glow->gameObject());
    check->controlsGlow.push_back(&glow->gameObject());
    Button* b = MakeButton(scene, card, std::string("Scheme ") + kSchemes[i], kSchemes[i], kCentre, pos, {200, 60},
                           colour::kButtonAlt, 24);
    Bind(b, "PauseFunc.SetControls", i, nullptr, [self](int n) {
      if (GameManager::instance && GameManager::instance->ClickSound) GameManager::instance->ClickSound->Play();
      if (self) self->SetControls(n);
    });
  }

  Bind(MakeButton(scene, card, "Save", "SAVE", kBottom, {-120, -160}, {200, 60}), "PauseFunc.SaveSettings", nullptr,
       Clicking([self] {
         if (self) self->SaveSettings();
       }));
  Bind(MakeButton(scene, card, "Cancel", "CANCEL", kBottom, {120, -160}, {200, 60}, colour::kButtonAlt),
       "PauseFunc.CancelSetting", nullptr, Clicking([self] {
         if (self) self->CancelSetting();
       }));

  // The level controller's own operations.
  Button* resume = MakeButton(scene, card, "Resume", "RESUME", kBottom, {-300, -60}, {220, 70});
  Bind(resume, "GameManager.ResumeFun", nullptr, Clicking([] { CallGameManager(&GameManager::ResumeFun); }));
  Button* home = MakeButton(scene, card, "Home", "HOME", kBottom, {0, -60}, {220, 70});
  Bind(home, "GameManager.MenuFun", nullptr, Clicking([] { CallGameManager(&GameManager::MenuFun); }));
  Button* restart = MakeButton(scene, card, "Restart", "RESTART", kBottom, {300, -60}, {220, 70});
  Bind(restart, "GameManager.RestartFun", nullptr, Clicking([] { CallGameManager(&GameManager::RestartFun); }));
  out.resumeButton = &resume->gameObject();
  out.homeButton = &home->gameObject();
  out.restartButton = &restart->gameObject();

  // Free cash and more games, top left of the card.
  Bind(MakeButton(scene, card, "FreeCash", "FREE CASH", kTopLeft, {115, 50}, {190, 50}, colour::kButtonAlt, 22),
       "PauseFunc.WatchVideoFuncShow", nullptr, Clicking([self] {
         if (self) self->WatchVideoFuncShow();
       }));
  Bind(MakeButton(scene, card, "MoreGames", "MORE GAMES", kTopLeft, {315, 50}, {190, 50}, colour::kButtonAlt, 22),
       "PauseFunc.MoreGameLinks", 0, nullptr, [self](int n) {
         if (GameManager::instance && GameManager::instance->ClickSound) GameManager::instance->ClickSound->Play();
         if (self) self->MoreGameLinks(n);
       });
  pause->Links = {links::DeveloperPage()};

  GameObject* offerCard = nullptr;
  GameObject* offer = MakeDialog(scene, out.dialog, "WatchVideo", {620, 360}, "FREE CASH", &offerCard);
  pause->WatchVideo = offer;
  MakeLabel(scene, offerCard, "Offer", "Watch a short video for 100 xp", kCentre, {0, -30}, {560, 50}, 28);
  pause->PauseEarning =
      MakeLabel(scene, offerCard, "PauseEarning", "0 xp", kCentre, {0, 30}, {300, 44}, 30, colour::kGold);
  Bind(MakeButton(scene, offerCard, "Watch", "WATCH", kBottom, {-120, -60}, {200, 64}), "PauseFunc.FreeCashAd", nullptr,
       Clicking([self] {
         if (self) self->FreeCashAd();
       }));
  Bind(MakeButton(scene, offerCard, "Close", "CLOSE", kBottom, {120, -60}, {200, 64}, colour::kButtonAlt),
       "PauseFunc.WatchVideoFuncClose", nullptr, Clicking([self] {
         if (self) self->WatchVideoFuncClose();
       }));
  return out;
}

void SetDashboardButtons(const PauseDialog& pause, const std::vector<GameObject*>& buttons) {
  std::vector<Ref<GameObject>> refs(buttons.begin(), buttons.end());
  if (pause.pauseFunc) pause.pauseFunc->ControlBtns = refs;
  if (pause.settingsCheck) pause.settingsCheck->ControlBtns = refs;
}

}  // namespace ml
