/*
 * Loads the graphics level, volumes and control scheme into the menu's settings dialog, previews
 * changes at once and stores them on save. OnEnable reads the store into members, and
 * SettingsCheck pushes these to the sliders, audio sources and renderer; CancelSettings repeats
 * that push to take back volume and graphics previews. The graphics level is held three times:
 * gfxValue is the one to go back to, tempValueofGraphics the one browsed and graphicsFinal_Value
 * the one a save stores.
 */
#include "settings/settings_dialog.h"

#include <algorithm>

#include "core/pref_keys.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "settings/settings_model.h"

namespace ml {

void GameSettingsManager::Fields(FieldVisitor& v) {
  v.Field("ClickSlider", ClickSlider);
  v.Field("GameMusicSlider", GameMusicSlider);
  v.Field("ClickSoundAudioSource", ClickSoundAudioSource);
  v.Field("GameMusicAudioSource", GameMusicAudioSource);
  v.Field("leftGfxButton", leftGfxButton);
  v.Field("rightGfxButton", rightGfxButton);
  v.Field("gfxText", gfxText);
  v.Field("controlsGlow", controlsGlow);
}

void GameSettingsManager::Awake() { instance = this; }

void GameSettingsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameSettingsManager::OnEnable() {
  PreferenceStore& prefs = Prefs();
  // Seeds the defaults before the reads below pick them up. SettingsCheck then sets the flag to 1,
  // so later openings leave the stored values alone.
  if (prefs.GetInt(keys::FirstRunSet) == 0) {
    prefs.SetFloat(keys::ClickChange, settings::kDefaultClickVolume);
    prefs.SetFloat(keys::MusicChange, settings::kDefaultMusicVolume);
    prefs.SetInt(keys::Controls, settings::kFirstRunControls);
  }
  ClickSoundsValue = settings::ClickVolume();
  GameMusicValue = settings::MusicVolume();
  gfxValue = tempValueofGraphics = graphicsFinal_Value = settings::GraphicsLevel();
  controlsValue = controlsFinal_Values = settings::ControlScheme();
  SettingsCheck();
}

void GameSettingsManager::SettingsCheck() {
  // Set without notifying, so the change callbacks stay quiet; the sources get their volumes
  // directly below.
  if (GameMusicSlider) GameMusicSlider->SetValueWithoutNotify(GameMusicValue);
  if (ClickSlider) ClickSlider->SetValueWithoutNotify(ClickSoundsValue);
  if (GameMusicAudioSource) GameMusicAudioSource->volume = GameMusicValue;
  if (ClickSoundAudioSource) ClickSoundAudioSource->volume = ClickSoundsValue;
  // What is browsed and saved follows the level shown, so a save after a cancel stores what the
  // label says.
  tempValueofGraphics = graphicsFinal_Value = gfxValue;
  ShowGraphics(gfxValue);
  QualitySettings::SetQualityLevel(gfxValue);
  Highlight(controlsValue);
  Prefs().SetInt(keys::FirstRunSet, 1);
}

void GameSettingsManager::Update() {
  SetLeftRightButtonsOfGfx(tempValueofGraphics, settings::kGraphicsMin, settings::kGraphicsMax);
}

void GameSettingsManager::SetLeftRightButtonsOfGfx(int number, int min, int max) {
  // With a range of 0..2, level 0 leaves only the right arrow, 1 leaves both, and at 2 the test 2
  // < 2 fails and turns the right one off.
  const bool left = number > min;
  const bool right = number < max;
  if (leftGfxButton) leftGfxButton->interactable = left;
  if (rightGfxButton) rightGfxButton->interactable = right;
}

void GameSettingsManager::ShowGraphics(int level) {
  const std::string name = settings::GraphicsName(level);
  // A level without a name leaves the previous label standing.
  if (gfxText && !name.empty()) gfxText->text = name;
  SetLeftRightButtonsOfGfx(level, settings::kGraphicsMin, settings::kGraphicsMax);
}

void GameSettingsManager::Highlight(int scheme) {
  // All go dark first, so two are never lit at once; an index outside the schemes or the list
  // leaves none lit.
  for (const Ref<GameObject>& glow : controlsGlow)
    if (glow) glow->SetActive(false);
  if (scheme >= 0 && scheme < settings::kSchemeCount && scheme < static_cast<int>(controlsGlow.size()) &&
      controlsGlow[scheme])
    controlsGlow[scheme]->SetActive(true);
}

void GameSettingsManager::SetGfxRight() {
  // The arrow is disabled at the top; the clamp keeps a stray call from leaving 0..2.
  tempValueofGraphics = std::min(tempValueofGraphics + 1, settings::kGraphicsMax);
  ShowGraphics(tempValueofGraphics);
  QualitySettings::SetQualityLevel(tempValueofGraphics);
  // Follows every step, so a save stores the level on show without a separate confirmation.
  graphicsFinal_Value = tempValueofGraphics;
}

void GameSettingsManager::SetGfxLeft() {
  // At level 0 this gives max(-1, 0) = 0, so a call at the bottom changes nothing.
  tempValueofGraphics = std::max(tempValueofGraphics - 1, settings::kGraphicsMin);
  ShowGraphics(tempValueofGraphics);
  QualitySettings::SetQualityLevel(tempValueofGraphics);
  graphicsFinal_Value = tempValueofGraphics;
}

void GameSettingsManager::ClickSoundChange() {
  // Changes the source only; the stored volume waits for SaveSettings.
  if (ClickSoundAudioSource && ClickSlider) ClickSoundAudioSource->volume = settings::ClampVolume(ClickSlider->value());
}

void GameSettingsManager::GameMusicSoundChange() {
  if (GameMusicAudioSource && GameMusicSlider)
    GameMusicAudioSource->volume = settings::ClampVolume(GameMusicSlider->value());
}

void GameSettingsManager::SetControls(int _index) {
  Highlight(_index);
  // Clamped here because SaveSettings writes the member to the store as it stands.
  controlsValue = controlsFinal_Values = settings::ClampControls(_index);
}

void GameSettingsManager::SaveSettings() {
  PreferenceStore& prefs = Prefs();
  prefs.SetInt(keys::Graphics, graphicsFinal_Value);
  prefs.SetInt(keys::Controls, controlsFinal_Values);
  // Without its slider a volume has no new value, so the stored one is left untouched.
  if (ClickSlider) prefs.SetFloat(keys::ClickChange, settings::ClampVolume(ClickSlider->value()));
  if (GameMusicSlider) prefs.SetFloat(keys::MusicChange, settings::ClampVolume(GameMusicSlider->value()));
  prefs.Flush();  // a save the player asked for
  // What is saved is what a later Cancel or Back goes back to: the values loaded at opening are
  // stale now, and re-applying them would undo the save on screen while the store keeps it.
  gfxValue = graphicsFinal_Value;
  // Guarded like the writes above, so the members and the store change together or not at all.
  if (ClickSlider) ClickSoundsValue = settings::ClampVolume(ClickSlider->value());
  if (GameMusicSlider) GameMusicValue = settings::ClampVolume(GameMusicSlider->value());
  CheckBeforeSavingSettings();
  ShowToast(settings::kSavedToast);
}

// Runs after the values are stored, despite its name. It takes the volumes from the sliders and
// the level from graphicsFinal_Value, which SaveSettings has just copied to gfxValue.
void GameSettingsManager::CheckBeforeSavingSettings() {
  ClickSoundChange();
  GameMusicSoundChange();
  Highlight(controlsValue);
  ShowGraphics(graphicsFinal_Value);
  QualitySettings::SetQualityLevel(graphicsFinal_Value);
}

// Opened at level 1 and browsed to 2, the dialog still has gfxValue at 1, so this puts 1 back on
// the label, the renderer and both browsing members.
void GameSettingsManager::CancelSettings() { SettingsCheck(); }

}  // namespace ml
