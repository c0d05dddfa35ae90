#include "settings/settings_check.h"

#include <algorithm>

#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "settings/in_game_effects.h"
#include "settings/settings_model.h"

namespace ml {

namespace {
void SetSlider(const Ref<Slider>& s, float v) {
  // Without the change event: the restore puts effects into place itself, explicitly.
  if (s) s->SetValueWithoutNotify(v);
}
float SliderValue(const Ref<Slider>& s, float fallback) { return s ? s->value() : fallback; }
}  // namespace

void GiveInGameRanges(Slider* dashboard, Slider* viewDistance, Slider* tilt, Slider* arrow, Slider* gravity,
                      Slider* music) {
  using namespace settings;
  const struct {
    Slider* slider;
    Range range;
  } all[] = {{viewDistance, kViewDistance}, {dashboard, kDashboardSize}, {tilt, kTiltSensitivity},
             {arrow, kArrowSensitivity},    {gravity, kGravity},         {music, kVolume}};
  // Widen to both ranges, place the value, then narrow: the value never has to move on a range
  // change, so no change event fires (a fired view-distance event would move the camera).
  for (const auto& s : all) {
    if (!s.slider) continue;
    const float keep = s.range.Clamp(s.slider->value());
    s.slider->SetRange(std::min(s.slider->minValue(), s.range.min), std::max(s.slider->maxValue(), s.range.max));
    s.slider->SetValueWithoutNotify(keep);
    s.slider->SetRange(s.range.min, s.range.max);
  }
}

void HighlightScheme(const std::vector<Ref<GameObject>>& glows, int scheme) {
  for (const Ref<GameObject>& glow : glows)
    if (glow) glow->SetActive(false);
  if (scheme >= 0 && scheme < settings::kSchemeCount && scheme < static_cast<int>(glows.size()) && glows[scheme])
    glows[scheme]->SetActive(true);
}

float SceneDashboardSize(const std::vector<Ref<GameObject>>& buttons) {
  for (const Ref<GameObject>& b : buttons)
    if (b) return b->transform().localScale.x;
  return 1.0f;
}

void SettingsCheck::Fields(FieldVisitor& v) {
  v.Field("ControlBtns", ControlBtns);
  v.Field("Dashboardsize", Dashboardsize);
  v.Field("ViewDistance", ViewDistance);
  v.Field("musicValue", musicValue);
  v.Field("arrowSensitivity", arrowSensitivity);
  v.Field("ControlsGranvity", ControlsGranvity);
  v.Field("tiltSensitivity", tiltSensitivity);
  v.Field("controlsGlow", controlsGlow);
}

void SettingsCheck::Awake() { instance = this; }

void SettingsCheck::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SettingsCheck::Start() {
  PreferenceStore& prefs = Prefs();
  GiveInGameRanges(Dashboardsize.get(), ViewDistance.get(), tiltSensitivity.get(), arrowSensitivity.get(),
                   ControlsGranvity.get(), musicValue.get());
  const int firstSave = prefs.GetInt(keys::FirstSave);
  if (firstSave == 1) {
    GameMusicValue = settings::MusicVolume();
    SetSlider(musicValue, GameMusicValue);
    controlsValue = controlsFinal_Values = settings::ControlScheme();
    SetSlider(ViewDistance, prefs.GetFloat(keys::DistanceChange));
    SetSlider(Dashboardsize, prefs.GetFloat(keys::DashBoardChange));
    settings::ApplyDashboardSize(ControlBtns, SliderValue(Dashboardsize, 1.0f));
  } else if (firstSave == 0) {
    settings::InGameStart start = settings::StartBeforeInGameDefaults();
    GameMusicValue = start.music;
    SetSlider(musicValue, GameMusicValue);
    if (start.scheme) controlsValue = controlsFinal_Values = *start.scheme;
    SetSlider(ViewDistance, prefs.GetFloat(keys::DistanceChange));
    prefs.SetFloat(keys::DashBoardChange, SceneDashboardSize(ControlBtns));
    SetSlider(Dashboardsize, prefs.GetFloat(keys::DashBoardChange));
  }
  if (firstSave == 0 || firstSave == 1) {
    SetSlider(tiltSensitivity, prefs.GetFloat(keys::TiltSensChange));
    SetSlider(arrowSensitivity, prefs.GetFloat(keys::ArrowSensChange));
    SetSlider(ControlsGranvity, prefs.GetFloat(keys::ControlGravity));
  }
  // A level started straight from the command line has not passed the main menu.
  if (prefs.HasKey(keys::Graphics)) QualitySettings::SetQualityLevel(settings::GraphicsLevel());
  // Only what the player has saved acts on the game: a level keeps its own camera range and the
  // earth's gravity until the pause menu saves something else. The view distance that the first
  // pause captured is the scene's own (800 m, under the slider's range): applied, it would come
  // out raised to the slider's 1000 m by a pause nobody touched.
  if (settings::InGameSettingsSaved()) {
    settings::ApplyViewDistance(prefs.GetFloat(keys::DistanceChange));
    settings::ApplyGravity(prefs.GetFloat(keys::ControlGravity));
  }
  CheckSetting();
}

void SettingsCheck::CheckSetting() {
  HighlightScheme(controlsGlow, -1);
  if (Prefs().GetInt(keys::Tutorial) != 1) return;
  HighlightScheme(controlsGlow, controlsValue);
  Prefs().SetInt(keys::FirstSave, 1);
}

}  // namespace ml
