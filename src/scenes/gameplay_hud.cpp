#include "scenes/gameplay_hud.h"

#include "driving/touch_controls.h"
#include "gameplay/bubble_effect.h"
#include "gameplay/game_manager.h"
#include "gameplay/loading_manager.h"
#include "gameplay/tutorial.h"
#include "scenes/loading_panel.h"
#include "scenes/pause_dialog.h"
#include "scenes/ui_builders.h"

namespace ml {

namespace {

using namespace ui;

constexpr glm::vec4 kWarningRed{0.9f, 0.16f, 0.12f, 1.0f};
constexpr glm::vec4 kLifeColour{0.93f, 0.25f, 0.3f, 1.0f};
constexpr glm::vec4 kSuccessColour{0.16f, 0.62f, 0.3f, 0.96f};
constexpr glm::vec4 kFailColour{0.72f, 0.14f, 0.12f, 0.96f};
constexpr glm::vec4 kRoundButton{0.1f, 0.13f, 0.16f, 0.8f};
// Banners wait above the top edge until the mission triggers slide them to (0, 0).
constexpr glm::vec2 kBannerParked{0.0f, -900.0f};

const char* kTutorialText =
    "Drive with the pedals on the right and steer with the buttons or the wheel on the left.\n"
    "Hold the hand brake to stop quickly, the splash button to throw up spray in water.\n"
    "The camera button changes the view; respawn puts you back on your wheels (twice a level).\n"
    "Reach the finish before the time runs out.";

// Plays the level controller's click on every press of a bound button.
void WithClick(Button* button, GameManager& gm) {
  button->onClick.AddListener([&gm] {
    if (gm.ClickSound) gm.ClickSound->Play();
  });
}

Button* OperationButton(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, GameManager& gm, const std::string& operation,
                        void (GameManager::*op)(), glm::vec4 colour = kButtonColour) {
  Button* button = MakeButton(parent, name, caption, anchor, position, size, colour);
  button->onClick.AddListener(operation, [&gm, op] { (gm.*op)(); });
  WithClick(button, gm);
  return button;
}

Button* IconOperation(GameObject* parent, const std::string& name, IconShape icon, glm::vec2 anchor, glm::vec2 position,
                      GameManager& gm, const std::string& operation, void (GameManager::*op)()) {
  Button* button = MakeIconButton(parent, name, icon, anchor, position, {84, 84}, kRoundButton);
  button->onClick.AddListener(operation, [&gm, op] { (gm.*op)(); });
  WithClick(button, gm);
  return button;
}

GameObject* Dialog(GameObject* canvas, const std::string& name, glm::vec2 size) {
  GameObject* shade = MakeShade(canvas, name);
  // The first child gets the opening punch.
  MakePanel(shade, "Window", kCentre, {0, 0}, size);
  shade->SetActive(false);
  return shade;
}

GameObject* Window(GameObject* dialog) { return &dialog->transform().GetChild(0)->gameObject(); }

void BuildTopBar(GameObject* canvas, GameManager& gm) {
  GameObject* clock = MakePanel(canvas, "Clock", kTop, {0, 48}, {230, 70}, kPanelColour, 20);
  Text* time = MakeLabel(clock, "timeText", " 00 Sec", kCentre, {0, 0}, {230, 70}, 44);
  time->bold = true;
  time->gameObject().AddComponent<bubbleEffect>()->SetEnabled(false);
  gm.timeText = time;

  Text* warning = MakeLabel(canvas, "timeWarning", "Hurry up! Time is running out", kTop, {0, 112}, {620, 44}, 30);
  warning->color = kWarningRed;
  warning->bold = true;
  warning->gameObject().SetActive(false);
  gm.timeWarning = &warning->gameObject();

  GameObject* lives = MakePanel(canvas, "Lives", kTopLeft, {150, 48}, {260, 70}, kPanelColour, 20);
  // Respawns hide icon 1, then icon 0; icon 2 stands for the life being driven. Laid out as 2, 0, 1
  // from the left, the row empties from its right end instead of leaving a gap in the middle.
  for (int i = 0; i < 3; ++i) {
    const float slot = static_cast<float>((i + 1) % 3);
    GameObject* life =
        MakePanel(lives, "LifeImage" + std::to_string(i), kLeft, {34.0f + slot * 44.0f, 0}, {34, 34}, kLifeColour, 17);
    life->GetComponent<Image>()->raycastTarget = false;
    gm.LifeImages.push_back(life);
  }
  gm.LifesText = MakeLabel(lives, "LifesText", "3 /3", kRight, {-52, 0}, {100, 60}, 32);

  GameObject* bar = MakePanel(canvas, "InfoBar", kTop, {0, 172}, {1000, 64}, kPanelColour, 16);
  MakeGroup(bar, "Message");
  MakeLabel(&bar->transform().GetChild(0)->gameObject(), "Text", "", kCentre, {0, 0}, {980, 60}, 26);
  bar->GetComponent<Image>()->raycastTarget = false;
  bar->SetActive(false);
  gm.InfoBar = bar;
}

void BindHold(Button* button, GameManager& gm, const std::string& downOp, void (GameManager::*down)(),
              const std::string& upOp, void (GameManager::*up)()) {
  if (!button) return;
  button->onDown.AddListener(downOp, [&gm, down] { (gm.*down)(); });
  button->onUp.AddListener(upOp, [&gm, up] { (gm.*up)(); });
}

void BuildControls(Scene& scene, GameObject* canvas, GameManager& gm, std::vector<GameObject*>& dashboard) {
  DrivingControls driving = BuildDrivingControls(scene, canvas);
  GameObject* controls = driving.allControls;
  gm.AllControls = controls;
  gm.LeftAndRightButton = driving.leftAndRight;
  gm.Steering = driving.steering;
  // Both steering widgets start hidden: the level controller shows the one the chosen scheme
  // steers with, and tilt steering has none, so neither may cover the other.
  if (driving.leftAndRight) driving.leftAndRight->SetActive(false);
  if (driving.steering) driving.steering->SetActive(false);

  BindHold(driving.handBrake, gm, "GameManager.HandBrakeDown", &GameManager::HandBrakeDown, "GameManager.HandBrakeUp",
           &GameManager::HandBrakeUp);
  BindHold(driving.waterSplash, gm, "GameManager.WaterSplashesDown", &GameManager::WaterSplashesDown,
           "GameManager.WaterSplashesUp", &GameManager::WaterSplashesUp);
  BindHold(driving.reverse, gm, "GameManager.CarBackDown", &GameManager::CarBackDown, "GameManager.CarBackUp",
           &GameManager::CarBackUp);
  if (driving.camera) {
    driving.camera->onClick.AddListener("GameManager.SwitchCam", [&gm] { gm.SwitchCam(); });
    WithClick(driving.camera, gm);
    gm.CamButton = &driving.camera->gameObject();
  }
  IconOperation(controls, "PauseButton", IconShape::Pause, kTopRight, {-60, 60}, gm, "GameManager.pauseFunction",
                &GameManager::pauseFunction);
  Button* respawn = IconOperation(controls, "RespawnButton", IconShape::Restart, kTopRight, {-160, 60}, gm,
                                  "GameManager.Respawn", &GameManager::Respawn);
  gm.RespawnButton = &respawn->gameObject();

  // Every control the player presses while driving grows with the dashboard size.
  for (Button* b : {driving.left, driving.right, driving.gas, driving.brake, driving.handBrake, driving.reverse,
                    driving.waterSplash, driving.camera})
    if (b) dashboard.push_back(&b->gameObject());
  if (driving.steering) dashboard.push_back(driving.steering);
  controls->SetActive(false);
}

void BuildObjective(GameObject* canvas, GameManager& gm) {
  GameObject* dialog = Dialog(canvas, "ObjectiveDialoge", {760, 420});
  GameObject* window = Window(dialog);
  MakeLabel(window, "Title", "Mission", kTop, {0, 52}, {700, 60}, 44)->bold = true;
  gm.Objectivetext = MakeLabel(window, "Objectivetext", "", kCentre, {0, -10}, {680, 200}, 28);
  OperationButton(window, "OkButton", "OK", kBottom, {0, -64}, {240, 80}, gm, "GameManager.ObjectiveOk",
                  &GameManager::ObjectiveOk);
  gm.ObjectiveDialoge = dialog;
}

void BuildTutorial(GameObject* canvas, GameManager& gm) {
  GameObject* dialog = Dialog(canvas, "Tutorial", {900, 480});
  auto* tutorial = dialog->AddComponent<Tutorial>();
  GameObject* window = Window(dialog);
  MakeLabel(window, "Title", "How to drive", kTop, {0, 52}, {800, 60}, 44)->bold = true;
  MakeLabel(window, "Text", kTutorialText, kCentre, {0, -10}, {840, 260}, 26);
  Button* close = MakeButton(window, "CloseButton", "Got it", kBottom, {0, -64}, {240, 80});
  close->onClick.AddListener("Tutorial.TutorialOff", [tutorial] { tutorial->TutorialOff(); });
  WithClick(close, gm);
  gm.Tutorial = dialog;
}

void BuildExit(GameObject* canvas, GameManager& gm) {
  GameObject* dialog = Dialog(canvas, "ExitDialoge", {640, 320});
  GameObject* window = Window(dialog);
  MakeLabel(window, "Title", "Leave this mission?", kTop, {0, 70}, {600, 70}, 38)->bold = true;
  OperationButton(window, "YesButton", "Yes", kBottom, {-130, -70}, {200, 80}, gm, "GameManager.ExitYes",
                  &GameManager::ExitYes);
  OperationButton(window, "NoButton", "No", kBottom, {130, -70}, {200, 80}, gm, "GameManager.ExitNo",
                  &GameManager::ExitNo);
  gm.ExitDialoge = dialog;
}

RectTransform* Banner(GameObject* canvas, const std::string& name, const std::string& text, glm::vec4 colour) {
  GameObject* banner = MakePanel(canvas, name, kCentre, kBannerParked, {760, 150}, colour, 24);
  banner->GetComponent<Image>()->raycastTarget = false;
  MakeLabel(banner, "Text", text, kCentre, {0, 0}, {740, 140}, 60)->bold = true;
  return banner->GetComponent<RectTransform>();
}

}  // namespace

void BuildGameplayHud(Scene& scene, GameManager& gm) {
  GameObject* canvas = MakeCanvas(scene, "Canvas");
  BuildTopBar(canvas, gm);
  std::vector<GameObject*> dashboard;
  BuildControls(scene, canvas, gm, dashboard);
  gm.LevelCompleteEnd = Banner(canvas, "LevelCompleteEnd", "Mission Complete!", kSuccessColour);
  gm.LevelFailedEnd = Banner(canvas, "LevelFailedEnd", "Mission Failed", kFailColour);
  BuildObjective(canvas, gm);
  BuildTutorial(canvas, gm);
  BuildExit(canvas, gm);

  PauseDialog pause = BuildPauseDialog(scene, canvas);
  gm.PauseDialoge = pause.dialog;
  SetDashboardButtons(pause, dashboard);

  // Last, so the loading panel covers everything else while it is up.
  gm.loading = &BuildLoadingPanel(canvas, "loading")->gameObject();
}

}  // namespace ml
