// The menus' settings dialog and the gameplay scene's in-game settings and pause menu.
#include <vector>

#include "menus/cash_text.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_loading.h"
#include "scenes/pause_dialog.h"
#include "screens_test_support.h"
#include "settings/in_game_effects.h"
#include "settings/pause_func.h"
#include "settings/settings_check.h"
#include "settings/settings_dialog.h"
#include "settings/settings_model.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Drives the settings dialog inside the real MainMenu scene: sliders are set directly, buttons are
// clicked by operation, and results are read from the live quality level, the audio sources and
// the store.
class SettingsDialogTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    P().SetInt("Privacy", 1);
  }
  // Loads the menu afresh each time, so values seeded in the store must be written before this
  // call. To reopen the dialog within the same menu, tests click CashText.SettingFunc instead.
  void OpenSettings() {
    Open("MainMenu");
    Click("CashText.SettingFunc");
    Frames(1);
  }
  // Looked up anew on each call, so it follows the current menu after a reload. It needs a loaded
  // MainMenu, as CashText::instance is dereferenced unchecked.
  GameSettingsManager& S() { return *CashText::instance->SettingDialoge->GetComponent<GameSettingsManager>(); }
};

// With nothing stored the dialog starts at Low; Low, Medium and High are quality levels 0, 1 and
// 2, and each click moves one step.
TEST_F(SettingsDialogTest, BrowsingChangesTheQualityLiveAndTheArrowsStopAtTheEnds) {
  OpenSettings();
  EXPECT_EQ(S().gfxText->text, "Low");
  EXPECT_FALSE(S().leftGfxButton->interactable);
  EXPECT_TRUE(S().rightGfxButton->interactable);
  Click("GameSettingsManager.SetGfxRight");
  Frames(1);
  EXPECT_EQ(S().gfxText->text, "Medium");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_TRUE(S().leftGfxButton->interactable);
  EXPECT_TRUE(S().rightGfxButton->interactable);
  Click("GameSettingsManager.SetGfxRight");
  Frames(1);
  EXPECT_EQ(S().gfxText->text, "High");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_FALSE(S().rightGfxButton->interactable);
  // Calls ui::Click directly because the fixture's Click fails the test on a refused press, and a
  // refusal is what is expected here.
  EXPECT_FALSE(ui::Click("GameSettingsManager.SetGfxRight").ok);
}

TEST_F(SettingsDialogTest, CancelByBackRestoresWhatWasLoadedAndStoresNothing) {
  P().SetInt("FirstRunSet", 1);
  P().SetFloat("ClickChange", 0.8f);
  P().SetFloat("MusicChange", 0.3f);
  OpenSettings();
  Click("GameSettingsManager.SetGfxRight");
  Click("GameSettingsManager.SetGfxRight");
  S().GameMusicSlider->SetValue(0.9f);
  EXPECT_FLOAT_EQ(S().GameMusicAudioSource->volume, 0.9f);  // previewed
  Click("GameSettingsManager.SetControls", 2);
  Back();
  EXPECT_FALSE(Shown(CashText::instance->SettingDialoge));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(S().gfxText->text, "Low");
  EXPECT_FLOAT_EQ(S().GameMusicAudioSource->volume, 0.3f);
  // Neither key was seeded, so its mere presence would reveal a write. The music volume was
  // seeded, so it is compared by value instead.
  EXPECT_FALSE(P().HasKey("Graphics"));
  EXPECT_FALSE(P().HasKey("Controls"));
  EXPECT_FLOAT_EQ(P().GetFloat("MusicChange"), 0.3f);
}

// Whatever closes the dialog (Cancel, Back, the corner button): after a Save the live values are
// the saved ones; without a Save they are what was live before the dialog opened.
TEST_F(SettingsDialogTest, EveryWayOutKeepsTheSavedValuesAndDropsTheUnsavedOnes) {
  const char* closers[] = {"GameSettingsManager.CancelSettings", "CashText.SettingFuncBack", "back key"};
  for (const char* close : closers) {
    SCOPED_TRACE(close);
    // Each way out gets its own store, or the values saved in the previous pass would be loaded in
    // this one.
    UseInMemoryPreferenceStore();
    P().SetInt("Privacy", 1);
    P().SetInt("FirstRunSet", 1);
    P().SetFloat("ClickChange", 0.8f);
    P().SetFloat("MusicChange", 0.3f);
    // The quality level lives outside the store, so a new store does not reset it; the previous
    // pass left it at 1.
    QualitySettings::SetQualityLevel(0);
    auto closeDialog = [&] {
      // Wrapped in std::string to compare the text; two const char pointers would compare
      // addresses.
      if (std::string(close) == "back key")
        Back();
      else
        Click(close);
      EXPECT_FALSE(Shown(CashText::instance->SettingDialoge));
      EXPECT_FALSE(CashText::instance->issetting);
    };

    // Browsed and slid, not saved.
    OpenSettings();
    Click("GameSettingsManager.SetGfxRight");
    S().GameMusicSlider->SetValue(0.9f);
    closeDialog();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FLOAT_EQ(S().GameMusicAudioSource->volume, 0.3f);

    // Saved, then closed.
    Click("CashText.SettingFunc");
    // One step from the restored Low gives level 1. Had the unsaved step above survived the close,
    // this would land on 2 and the check below would fail.
    Click("GameSettingsManager.SetGfxRight");
    S().GameMusicSlider->SetValue(0.9f);
    S().ClickSlider->SetValue(0.4f);
    Click("GameSettingsManager.SaveSettings");
    closeDialog();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_FLOAT_EQ(S().GameMusicAudioSource->volume, 0.9f);
    EXPECT_FLOAT_EQ(S().ClickSoundAudioSource->volume, 0.4f);
    EXPECT_EQ(P().GetInt("Graphics"), 1);
  }
}

TEST_F(SettingsDialogTest, SaveStoresTheLevelTheSchemeAndTheVolumes) {
  OpenSettings();
  Click("GameSettingsManager.SetGfxRight");
  Click("GameSettingsManager.SetControls", 1);
  S().ClickSlider->SetValue(0.25f);
  Click("GameSettingsManager.SaveSettings");
  EXPECT_EQ(P().GetInt("Graphics"), 1);
  EXPECT_EQ(P().GetInt("Controls"), 1);
  EXPECT_FLOAT_EQ(P().GetFloat("ClickChange"), 0.25f);
  EXPECT_EQ(PendingToasts(), std::vector<std::string>{"Settings saved"}) << "Save says it saved";
  EXPECT_TRUE(S().controlsGlow[1]->activeSelf());
  EXPECT_FALSE(S().controlsGlow[0]->activeSelf());
  // Reopening shows what was saved.
  Click("CashText.SettingFuncBack");
  // Moves the live level away from the saved one, so the reopened dialog can only show Medium and
  // level 1 by applying the stored value again.
  QualitySettings::SetQualityLevel(0);
  Click("CashText.SettingFunc");
  EXPECT_EQ(S().gfxText->text, "Medium");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST_F(SettingsDialogTest, SavedSettingsAreOnDiskAtOnce) {
  UseStoreOnDisk();
  // The store on disk replaces the one SetUp wrote to, so the flag has to be set again.
  P().SetInt("Privacy", 1);
  OpenSettings();
  Click("GameSettingsManager.SetControls", 2);
  S().ClickSlider->SetValue(0.25f);
  Click("GameSettingsManager.SaveSettings");
  // Reads a copy of the store file without its journal, so the values appear only if Save itself
  // made them durable; a plain write still waiting in the journal would be missing.
  auto disk = AfterPowerCut();
  EXPECT_EQ(disk->GetInt("Controls"), 2);
  EXPECT_FLOAT_EQ(disk->GetFloat("ClickChange"), 0.25f);
}

// Each bad value goes to the nearest end of its range: graphics 7 to 2, controls -1 to 0, click
// volume 3.0 to 1.0, music -2.0 to 0.0. Saving then replaces the bad values in the store with the
// clamped ones.
TEST_F(SettingsDialogTest, StoredValuesOutOfRangeAreClampedWhereUsed) {
  P().SetInt("FirstRunSet", 1);
  P().SetInt("Graphics", 7);
  P().SetInt("Controls", -1);
  P().SetFloat("ClickChange", 3.0f);
  P().SetFloat("MusicChange", -2.0f);
  OpenSettings();
  EXPECT_EQ(S().gfxText->text, "High");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_FALSE(S().rightGfxButton->interactable);
  EXPECT_FLOAT_EQ(S().ClickSoundAudioSource->volume, 1.0f);
  EXPECT_FLOAT_EQ(S().GameMusicAudioSource->volume, 0.0f);
  EXPECT_TRUE(S().controlsGlow[0]->activeSelf());
  Click("GameSettingsManager.SaveSettings");
  EXPECT_EQ(P().GetInt("Graphics"), 2);
  EXPECT_EQ(P().GetInt("Controls"), 0);
  EXPECT_FLOAT_EQ(P().GetFloat("ClickChange"), 1.0f);
}

// A gameplay-like scene: the main camera, two driving buttons at the scene's own size, the pause
// dialog and the in-game restore.
class PauseTest : public ScreenTest {
 protected:
  // Differs from the distances the tests set (1000 and 1450), so a restored scene value cannot be
  // mistaken for a previewed or saved one. The dashboard scale of 1.1 likewise sits between the
  // 1.0 and 1.2 used below.
  static constexpr float kSceneFar = 1300.0f;
  static constexpr float kSceneDashboard = 1.1f;

  // Builds into the current scene and runs its first frame. Values the restore should pick up must
  // be in the store beforehand. It replaces camera and pause but appends to buttons, so a second
  // call needs that list cleared first.
  void Build() {
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    camera->farClipPlane = kSceneFar;
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>();
    for (const char* name : {"Accelerate", "Brake"}) {
      GameObject* b = CreateGameObject(name, canvas);
      b->AddComponent<RectTransform>();
      b->transform().localScale = glm::vec3(kSceneDashboard);
      buttons.push_back(b);
    }
    pause = BuildPauseDialog(CurrentScene(), canvas);
    // The buttons are handed over before the first frame, so the saved scale can reach them
    // without the pause dialog ever being opened.
    SetDashboardButtons(pause, buttons);
    Frames(1);
  }
  PauseFunc& F() { return *pause.pauseFunc; }
  void OpenPause() {
    pause.dialog->SetActive(true);
    Frames(1);
  }
  // Hides the dialog directly, without pressing Cancel or Save, to exercise what closing alone
  // does to unsaved changes.
  void ClosePause() {
    pause.dialog->SetActive(false);
    Frames(1);
  }

  // These point at objects of the scene that Build filled; after another scene loads they must not
  // be used until Build has run again.
  Camera* camera = nullptr;
  std::vector<GameObject*> buttons;
  PauseDialog pause;
};

// On the first opening the camera range and button scale are taken from the scene into the store,
// and FirstSave is set. The sliders for tilt, arrows and gravity have no scene value to take and
// start at 1, 3 and 5.
TEST_F(PauseTest, FirstPauseCapturesTheScenesValues) {
  P().SetInt("FirstRunSet", 1);
  Build();
  OpenPause();
  EXPECT_FLOAT_EQ(P().GetFloat("DistanceChange"), kSceneFar);
  EXPECT_FLOAT_EQ(P().GetFloat("DashBoardChange"), kSceneDashboard);
  EXPECT_EQ(P().GetInt("FirstSave"), 1);
  EXPECT_FLOAT_EQ(F().ViewDistance->value(), kSceneFar);
  EXPECT_FLOAT_EQ(F().tiltSensitivity->value(), 1.0f);
  EXPECT_FLOAT_EQ(F().arrowSensitivity->value(), 3.0f);
  EXPECT_FLOAT_EQ(F().ControlsGranvity->value(), 5.0f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, kSceneFar);
}

TEST_F(PauseTest, ViewDistanceActsLiveSavesAndSurvivesTheNextStart) {
  Build();
  OpenPause();
  F().ViewDistance->SetValue(1450.0f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 1450.0f);
  Click("PauseFunc.SaveSettings");
  EXPECT_FLOAT_EQ(P().GetFloat("DistanceChange"), 1450.0f);
  ClosePause();
  EXPECT_FLOAT_EQ(camera->farClipPlane, 1450.0f);

  // The next level start restores it from the store.
  buttons.clear();
  // A static local is initialised once per process, so repeating the test does not register the
  // scene a second time.
  static const bool registered = [] {
    RegisterScene(SceneDefinition{"ScreensTestEmpty", {[](Scene&) {}}});
    return true;
  }();
  ASSERT_TRUE(registered && rt.LoadSceneNow("ScreensTestEmpty"));
  Build();
  EXPECT_FLOAT_EQ(camera->farClipPlane, 1450.0f);
  EXPECT_FLOAT_EQ(pause.settingsCheck->ViewDistance->value(), 1450.0f);
}

TEST_F(PauseTest, CancelAndClosingWithoutSaveUndoTheLivePreview) {
  Build();
  OpenPause();
  F().ViewDistance->SetValue(1000.0f);
  F().Dashboardsize->SetValue(1.2f);
  // The two checks take different buttons and different axes, to show that the preview scales both
  // buttons and not just along x.
  EXPECT_FLOAT_EQ(buttons[1]->transform().localScale.x, 1.2f);
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale.z, 1.2f);
  Click("PauseFunc.CancelSetting");
  EXPECT_FLOAT_EQ(F().Dashboardsize->value(), kSceneDashboard);
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale.x, kSceneDashboard);
  EXPECT_FLOAT_EQ(camera->farClipPlane, kSceneFar);
  // The store holds 1.1 here because opening the dialog captured the scene's scale; the preview of
  // 1.2 must not have replaced it.
  EXPECT_FLOAT_EQ(P().GetFloat("DashBoardChange"), kSceneDashboard);

  // Second half: a new preview is dropped by closing alone, with neither Cancel nor Save pressed.
  F().Dashboardsize->SetValue(1.0f);
  ClosePause();
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale.x, kSceneDashboard);
}

TEST_F(PauseTest, AfterCancelTheHighlightShowsTheSchemeSaveWouldStore) {
  P().SetInt("FirstRunSet", 1);
  P().SetInt("Controls", 0);
  Build();
  OpenPause();
  Click("PauseFunc.SetControls", 1);
  EXPECT_TRUE(F().controlsGlow[1]->activeSelf());
  Click("PauseFunc.CancelSetting");
  EXPECT_EQ(F().schemeToSave(), 0);
  EXPECT_TRUE(F().controlsGlow[0]->activeSelf());
  EXPECT_FALSE(F().controlsGlow[1]->activeSelf());
  // Saving right after Cancel must write scheme 0. If Cancel reset only the highlight, the
  // abandoned choice of 1 would be stored here.
  Click("PauseFunc.SaveSettings");
  EXPECT_EQ(P().GetInt("Controls"), 0);
}

TEST_F(PauseTest, SaveStoresEverySliderAndTheSchemeAndGravityActs) {
  Build();
  OpenPause();
  Click("PauseFunc.SetControls", 1);
  F().musicValue->SetValue(0.2f);
  F().tiltSensitivity->SetValue(4.0f);
  F().arrowSensitivity->SetValue(6.0f);
  F().ControlsGranvity->SetValue(7.0f);
  F().Dashboardsize->SetValue(1.2f);
  // Drops earlier toasts, since the check below compares the whole pending list.
  ClearToasts();
  Click("PauseFunc.SaveSettings");
  EXPECT_EQ(PendingToasts(), std::vector<std::string>{"Settings saved"}) << "Save says it saved";
  EXPECT_EQ(P().GetInt("Controls"), 1);
  EXPECT_FLOAT_EQ(P().GetFloat("MusicChange"), 0.2f);
  EXPECT_FLOAT_EQ(P().GetFloat("TiltSensChange"), 4.0f);
  EXPECT_FLOAT_EQ(P().GetFloat("ArrowSensChange"), 6.0f);
  EXPECT_FLOAT_EQ(P().GetFloat("ControlGravity"), 7.0f);
  EXPECT_FLOAT_EQ(P().GetFloat("DashBoardChange"), 1.2f);
  // The gravity slider is relative to its default of 5: 7 / 5 = 1.4 times earth gravity, about
  // 13.73 downwards.
  EXPECT_NEAR(Physics::gravity().y, -9.81f * 1.4f, 1e-3);
  ClosePause();
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale.x, 1.2f);
  // Gravity is global and outlives the scene, so it is put back for the tests that follow.
  Physics::SetGravity({0.0f, -settings::kEarthGravity, 0.0f});
}

TEST_F(PauseTest, SavedPauseSettingsAreOnDiskAtOnce) {
  UseStoreOnDisk();
  Build();
  OpenPause();
  F().tiltSensitivity->SetValue(4.0f);
  Click("PauseFunc.SaveSettings");
  EXPECT_FLOAT_EQ(AfterPowerCut()->GetFloat("TiltSensChange"), 4.0f);
}

// The dialog stays closed throughout: the first frame in Build alone must bring back the saved
// scale, 1.2 instead of the scene's 1.1, and light the glow of scheme 1.
TEST_F(PauseTest, TheRestoreScalesTheButtonsOnceTheInGameValuesAreSaved) {
  P().SetInt("FirstSave", 1);
  P().SetFloat("DashBoardChange", 1.2f);
  P().SetInt("Controls", 1);
  P().SetInt("Tutorial", 1);
  Build();
  for (GameObject* b : buttons) EXPECT_FLOAT_EQ(b->transform().localScale.y, 1.2f);
  EXPECT_TRUE(pause.settingsCheck->controlsGlow[1]->activeSelf());
}

// Without the Tutorial flag no scheme glow is lit and FirstSave stays unset, yet the scene's
// button scale is already stored by the time Build returns.
TEST_F(PauseTest, BeforeTheTutorialIsClosedTheRestoreLeavesFirstSave) {
  Build();
  EXPECT_EQ(P().GetInt("FirstSave"), 0);
  EXPECT_FLOAT_EQ(P().GetFloat("DashBoardChange"), kSceneDashboard);
  for (auto& glow : pause.settingsCheck->controlsGlow) EXPECT_FALSE(glow->activeSelf());
  EXPECT_FLOAT_EQ(camera->farClipPlane, kSceneFar);  // nothing stored: the scene's own range
}

TEST_F(PauseTest, FreeCashOfflineWarnsAndCloses) {
  Build();
  OpenPause();
  // Only this test goes offline; the base's TearDown removes the override.
  OverrideReachability(NetworkReachability::NotReachable);
  Click("PauseFunc.WatchVideoFuncShow");
  EXPECT_TRUE(Shown(F().WatchVideo));
  Click("PauseFunc.FreeCashAd");
  EXPECT_FALSE(Shown(F().WatchVideo));
  EXPECT_EQ(ActiveToast(), "No Internet");
}

TEST_F(PauseTest, CashLabelsFollowTheStore) {
  Build();
  P().SetInt("Earning", 321);
  OpenPause();
  EXPECT_EQ(F().Earning->text, "321 xp");
  P().SetInt("Earning", 421);
  // The dialog stays open while the balance changes, so one frame must be enough for the label to
  // catch up with the store.
  Frames(1);
  EXPECT_EQ(F().PauseEarning->text, "421 xp");
}

TEST_F(PauseTest, MoreGamesOpensTheDevelopersPage) {
  Build();
  OpenPause();
  Click("PauseFunc.MoreGameLinks", 0);
  // Matches only the start of the address, because Logged searches for a substring; whatever
  // follows the id parameter is left unchecked.
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/developer?id="));
}

}  // namespace
}  // namespace ml
