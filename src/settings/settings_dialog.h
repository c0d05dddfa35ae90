// GameSettingsManager: the settings dialog of the menu screens (opened and closed by CashText).
//
// Graphics level (three named steps browsed with two arrows, applied live while browsing), click
// and music volume (previewed live on the screen's sources), and the control scheme, with Save
// and Cancel. Nothing but "FirstRunSet" is stored until Save; Cancel (also the Back key and the
// corner button) puts the values in effect back on the sources and the renderer: those loaded
// when the dialog opened, or those of the last Save.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class GameSettingsManager : public Component {
  ML_COMPONENT(GameSettingsManager)

 public:
  // Set when the dialog is first shown; nothing reads it.
  inline static GameSettingsManager* instance = nullptr;

  Ref<Slider> ClickSlider;
  Ref<Slider> GameMusicSlider;
  Ref<AudioSource> ClickSoundAudioSource;
  Ref<AudioSource> GameMusicAudioSource;
  Ref<Button> leftGfxButton;
  Ref<Button> rightGfxButton;
  Ref<Text> gfxText;
  std::vector<Ref<GameObject>> controlsGlow;  // one highlight per control scheme

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Controls.
  void SetGfxLeft();
  void SetGfxRight();
  void ClickSoundChange();
  void GameMusicSoundChange();
  void SetControls(int _index);
  void SaveSettings();
  void CancelSettings();

  // The refresh of the whole dialog from the values loaded when it opened.
  void SettingsCheck();
  // After a save: everything shown again from the saved values.
  void CheckBeforeSavingSettings();
  // Arrow rule: at `min` only the right arrow works, at `max` only the left one, else both.
  void SetLeftRightButtonsOfGfx(int number, int min, int max);

  // What is being browsed and what a save would store (for tests and the inspector).
  int browsedGraphics() const { return tempValueofGraphics; }
  int schemeToSave() const { return controlsFinal_Values; }

 private:
  void ShowGraphics(int level);
  void Highlight(int scheme);

  float ClickSoundsValue = 0.0f;
  float GameMusicValue = 0.0f;
  int gfxValue = 0;
  int tempValueofGraphics = 0;
  int graphicsFinal_Value = 0;
  int controlsValue = 0;
  int controlsFinal_Values = 0;
};

}  // namespace ml
