#include "scenes/gameplay_hud.h"

#include "ads/ads_loader.h"
#include "core/pref_keys.h"
#include "gameplay/bubble_effect.h"
#include "gameplay/game_manager.h"
#include "gameplay/hud_guides.h"
#include "gameplay/loading_manager.h"
#include "gameplay/tutorial.h"
#include "platform/prefs.h"
#include "scenes/driving_controls.h"
#include "scenes/loading_panel.h"
#include "scenes/pause_dialog.h"
#include "scenes/player_services.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

// Banners wait above the top edge until the mission triggers slide them to (0, 0).
constexpr glm::vec2 kBannerParked{0.0f, -900.0f};

// The controls of the README's table, touch first, then the keyboard and a gamepad. The label
// wraps the lines; each line here is one paragraph.
const char* kTutorialText =
    "Drive with the pedals on the right and steer with the buttons or the wheel on the left. Hold HAND to stop "
    "quickly, SPLASH to throw up spray in water.\n"
    "The camera button changes the view; in the free views drag the screen to look around. Respawn puts you back "
    "on the road (twice a level). Reach the finish before the time runs out.\n"
    "Keyboard: W / S or Up / Down gas and brake, A / D or Left / Right steer, Space hand brake, Esc back.\n"
    "Gamepad: right trigger gas, left trigger brake, left stick steers, A hand brake.";

void BuildTopBar(GameObject* canvas, GameManager& gm) {
  GameObject* clock = &MakePanel(canvas, "Clock", kTop, {0, 48}, {230, 70}, colour::kHudPanel, 20)->gameObject();
  Text* time = MakeLabel(clock, "timeText", " 00 Sec", kCentre, {0, 0}, {230, 70}, 44);
  time->bold = true;
  time->gameObject().AddComponent<bubbleEffect>()->SetEnabled(false);
  gm.timeText = time;

  Text* warning = MakeLabel(canvas, "timeWarning", "Hurry up! Time is running out", kTop, {0, 112}, {620, 44}, 30,
                            colour::kWarning);
  warning->bold = true;
  warning->gameObject().SetActive(false);
  gm.timeWarning = &warning->gameObject();

  GameObject* lives = &MakePanel(canvas, "Lives", kTopLeft, {150, 48}, {260, 70}, colour::kHudPanel, 20)->gameObject();
  // Respawns hide icon 1, then icon 0; icon 2 stands for the life being driven. Laid out as 2, 0, 1
  // from the left, the row empties from its right end instead of leaving a gap in the middle.
  for (int i = 0; i < 3; ++i) {
    const float slot = static_cast<float>((i + 1) % 3);
    Image* life = MakePanel(lives, "LifeImage" + std::to_string(i), kLeft, {34.0f + slot * 44.0f, 0}, {34, 34},
                            colour::kLife, 17);
    life->raycastTarget = false;
    gm.LifeImages.push_back(&life->gameObject());
  }
  gm.LifesText = MakeLabel(lives, "LifesText", "3 /3", kRight, {-52, 0}, {100, 60}, 32);

  Image* bar = MakePanel(canvas, "InfoBar", kTop, {0, 172}, {1000, 64}, colour::kHudPanel, 16);
  MakeLabel(MakeStretched(&bar->gameObject(), "Message"), "Text", "", kCentre, {0, 0}, {980, 60}, 26);
  bar->raycastTarget = false;
  bar->gameObject().SetActive(false);
  gm.InfoBar = &bar->gameObject();
}

// The speedometer at the bottom between the steering and the pedals, and the pointer to the
// track under the countdown. Shown with the driving controls.
void BuildGuides(GameObject* controls) {
  Image* dialFace = MakePanel(controls, "Speedometer", kBottom, {0, -92}, {150, 150}, colour::kHudPanel, 75);
  dialFace->raycastTarget = false;
  GameObject* face = &dialFace->gameObject();
  auto* meter = face->AddComponent<Speedometer>();
  MakeIcon(face, "DialTrack", IconShape::Gauge, kCentre, {0, 0}, 136, colour::kTrack);
  Image* dial = MakeIcon(face, "Dial", IconShape::Gauge, kCentre, {0, 0}, 136, colour::kButton);
  dial->type = ImageType::Filled;
  dial->fillMethod = FillMethod::Radial360;
  dial->fillAmount = 0.0f;
  meter->dial = dial;
  meter->speedText = MakeLabel(face, "SpeedText", "0", kCentre, {0, -8}, {120, 56}, 46);
  meter->speedText->bold = true;
  MakeLabel(face, "Unit", "km/h", kCentre, {0, 34}, {100, 26}, 20, colour::kTextDim);

  GameObject* way = MakeRect(controls, "RouteArrow", kTop, {0, 138}, {84, 84});
  auto* image = way->AddComponent<Image>();
  image->raycastTarget = false;
  image->preserveAspect = true;
  auto* arrow = way->AddComponent<RouteArrow>();
  arrow->pointer = image;
}

void BuildControls(GameObject* canvas, GameManager& gm, std::vector<GameObject*>& dashboard) {
  DrivingControls driving = BuildDrivingControls(canvas);
  GameObject* controls = driving.allControls;
  gm.AllControls = controls;
  gm.LeftAndRightButton = driving.leftAndRight;
  gm.Steering = driving.steering;
  // Both steering widgets start hidden: the level controller shows the one the chosen scheme
  // steers with, and tilt steering has none, so neither may cover the other.
  driving.leftAndRight->SetActive(false);
  driving.steering->SetActive(false);

  BindHold(driving.handBrake, "GameManager.HandBrakeDown", Call(&gm, &GameManager::HandBrakeDown),
           "GameManager.HandBrakeUp", Call(&gm, &GameManager::HandBrakeUp));
  BindHold(driving.waterSplash, "GameManager.WaterSplashesDown", Call(&gm, &GameManager::WaterSplashesDown),
           "GameManager.WaterSplashesUp", Call(&gm, &GameManager::WaterSplashesUp));
  BindHold(driving.reverse, "GameManager.CarBackDown", Call(&gm, &GameManager::CarBackDown), "GameManager.CarBackUp",
           Call(&gm, &GameManager::CarBackUp));
  AudioSource* click = gm.ClickSound.get();
  Bind(driving.camera, "GameManager.SwitchCam", click, Call(&gm, &GameManager::SwitchCam));
  gm.CamButton = &driving.camera->gameObject();
  Button* pause =
      MakeIconButton(controls, "PauseButton", IconShape::Pause, kTopRight, {-60, 60}, 84, colour::kHudButton);
  Bind(pause, "GameManager.pauseFunction", click, Call(&gm, &GameManager::pauseFunction));
  player_services::ReportOnPress(pause, [](AdsLoader& a) { a.PauseEventLog(); });
  Button* respawn =
      MakeIconButton(controls, "RespawnButton", IconShape::Restart, kTopRight, {-160, 60}, 84, colour::kHudButton);
  Bind(respawn, "GameManager.Respawn", click, Call(&gm, &GameManager::Respawn));
  gm.RespawnButton = &respawn->gameObject();

  BuildGuides(controls);

  // Every control the player presses while driving grows with the dashboard size.
  for (Button* b : {driving.left, driving.right, driving.gas, driving.brake, driving.handBrake, driving.reverse,
                    driving.waterSplash, driving.camera})
    dashboard.push_back(&b->gameObject());
  dashboard.push_back(driving.steering);
  controls->SetActive(false);
}

void BuildObjective(GameObject* canvas, GameManager& gm) {
  Dialog dialog = MakeDialog(canvas, "ObjectiveDialoge", {760, 420}, "Mission");
  gm.Objectivetext = MakeLabel(dialog.card, "Objectivetext", "", kCentre, {0, -10}, {680, 200}, 28);
  Button* ok = MakeButton(dialog.card, "OkButton", "OK", kBottom, {0, -64}, {240, 80});
  Bind(ok, "GameManager.ObjectiveOk", gm.ClickSound.get(), Call(&gm, &GameManager::ObjectiveOk));
  // Acknowledging the objective starts the level's clock: the mission has started.
  player_services::ReportOnPress(ok,
                                 [](AdsLoader& a) { a.MissionOrLevelStartedEventLog(Prefs().GetInt(keys::Level)); });
  gm.ObjectiveDialoge = dialog.root;
}

void BuildTutorial(GameObject* canvas, GameManager& gm) {
  // 920 units wide: whole on a 4:3 screen (960 units wide) too.
  Dialog dialog = MakeDialog(canvas, "Tutorial", {920, 560}, "How to drive");
  auto* tutorial = dialog.root->AddComponent<Tutorial>();
  MakeLabel(dialog.card, "Text", kTutorialText, kCentre, {0, -5}, {860, 350}, 24);
  Bind(MakeButton(dialog.card, "CloseButton", "Got it", kBottom, {0, -64}, {240, 80}), "Tutorial.TutorialOff",
       gm.ClickSound.get(), Call(tutorial, &Tutorial::TutorialOff));
  gm.Tutorial = dialog.root;
}

void BuildExit(GameObject* canvas, GameManager& gm) {
  Dialog dialog = MakeDialog(canvas, "ExitDialoge", {640, 320}, "Leave this mission?");
  AudioSource* click = gm.ClickSound.get();
  Bind(MakeButton(dialog.card, "YesButton", "Yes", kBottom, {-130, -70}, {200, 80}), "GameManager.ExitYes", click,
       Call(&gm, &GameManager::ExitYes));
  Bind(MakeButton(dialog.card, "NoButton", "No", kBottom, {130, -70}, {200, 80}, colour::kButtonAlt),
       "GameManager.ExitNo", click, Call(&gm, &GameManager::ExitNo));
  gm.ExitDialoge = dialog.root;
}

RectTransform* Banner(GameObject* canvas, const std::string& name, const std::string& text, glm::vec4 colour) {
  Image* banner = MakePanel(canvas, name, kCentre, kBannerParked, {760, 150}, colour, 24);
  banner->raycastTarget = false;
  MakeLabel(&banner->gameObject(), "Text", text, kCentre, {0, 0}, {740, 140}, 60)->bold = true;
  return banner->gameObject().GetComponent<RectTransform>();
}

}  // namespace

void BuildGameplayHud(Scene& scene, GameManager& gm) {
  GameObject* canvas = MakeCanvas(scene, "Canvas");
  BuildTopBar(canvas, gm);
  std::vector<GameObject*> dashboard;
  BuildControls(canvas, gm, dashboard);
  gm.LevelCompleteEnd = Banner(canvas, "LevelCompleteEnd", "Mission Complete!", colour::kSuccess);
  gm.LevelFailedEnd = Banner(canvas, "LevelFailedEnd", "Mission Failed", colour::kFailure);
  BuildObjective(canvas, gm);
  BuildTutorial(canvas, gm);
  BuildExit(canvas, gm);

  PauseDialog pause = BuildPauseDialog(scene, canvas, gm.ClickSound.get());
  gm.PauseDialoge = pause.dialog;
  SetDashboardButtons(pause, dashboard);

  // Last, so the loading panel covers everything else while it is up.
  gm.loading = &BuildLoadingPanel(canvas, "loading")->gameObject();
}

}  // namespace ml
