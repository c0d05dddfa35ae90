/*
 * Fills the pause dialog from the preference store, previews two settings live and stores them all
 * on save. OnEnable records the camera's far distance and the button scale before it loads the
 * sliders; DistanceIncrease and DashBoardSizeChange then alter the scene without storing anything.
 * SaveSettings stores, applies and records again, while CancelSetting and OnDisable put the
 * recorded values back. The record must therefore be taken before a preview and renewed after a
 * save.
 */
#include "settings/pause_func.h"

#include "ads/ads_loader.h"
#include "core/cash_rules.h"
#include "core/dialog_open.h"
#include "core/pref_keys.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/web.h"
#include "settings/in_game_effects.h"
#include "settings/settings_check.h"
#include "settings/settings_model.h"

namespace ml {

namespace {
void SetSlider(const Ref<Slider>& s, float v) {
  // Silent on purpose: loading a stored value must not run the live preview callbacks.
  if (s) s->SetValueWithoutNotify(v);
}
float ValueOf(const Ref<Slider>& s, float fallback) { return s ? s->value() : fallback; }
}  // namespace

void PauseFunc::Fields(FieldVisitor& v) {
  v.Field("Earning", Earning);
  v.Field("PauseEarning", PauseEarning);
  v.Field("ControlBtns", ControlBtns);
  v.Field("Dashboardsize", Dashboardsize);
  v.Field("ViewDistance", ViewDistance);
  v.Field("musicValue", musicValue);
  v.Field("arrowSensitivity", arrowSensitivity);
  v.Field("ControlsGranvity", ControlsGranvity);
  v.Field("tiltSensitivity", tiltSensitivity);
  v.Field("controlsGlow", controlsGlow);
  v.Field("WatchVideo", WatchVideo);
  v.Field("Links", Links);
}

void PauseFunc::OnEnable() {
  PreferenceStore& prefs = Prefs();
  // Ranges come first, so the values loaded below land in sliders that already have their final
  // limits.
  GiveInGameRanges(Dashboardsize.get(), ViewDistance.get(), tiltSensitivity.get(), arrowSensitivity.get(),
                   ControlsGranvity.get(), musicValue.get());
  // Must run before the first-opening branch below, which stores farInEffect_ as the view
  // distance.
  RecordInEffect();
  // 0 means no in-game values have been captured yet, 1 that they have. CheckSetting writes 1 at
  // the end, so the next opening takes the first branch; another value would leave the sliders
  // unfilled.
  const int firstSave = prefs.GetInt(keys::FirstSave);
  if (firstSave == 1) {
    GameMusicValue = settings::MusicVolume();
    SetSlider(musicValue, GameMusicValue);
    controlsValue = controlsFinal_Values = settings::ControlScheme();
    SetSlider(ViewDistance, prefs.GetFloat(keys::DistanceChange));
  } else if (firstSave == 0) {
    settings::InGameStart start = settings::StartBeforeInGameDefaults();
    GameMusicValue = start.music;
    SetSlider(musicValue, GameMusicValue);
    // The start values may carry no scheme; the members then keep what they held.
    if (start.scheme) controlsValue = controlsFinal_Values = *start.scheme;
    // The first opening captures the scene's own view distance and dashboard size.
    prefs.SetFloat(keys::DistanceChange, farInEffect_);
    SetSlider(ViewDistance, prefs.GetFloat(keys::DistanceChange));
    prefs.SetFloat(keys::DashBoardChange, SceneDashboardSize(ControlBtns));
  }
  // Shared by both branches and placed after them, because the first opening has only just written
  // the dashboard size read here.
  if (firstSave == 0 || firstSave == 1) {
    SetSlider(Dashboardsize, prefs.GetFloat(keys::DashBoardChange));
    SetSlider(tiltSensitivity, prefs.GetFloat(keys::TiltSensChange));
    SetSlider(arrowSensitivity, prefs.GetFloat(keys::ArrowSensChange));
    SetSlider(ControlsGranvity, prefs.GetFloat(keys::ControlGravity));
  }
  ShowCash();
  CheckSetting();
}

// Polled each frame, so a change of the stored cash shows while the dialog is open.
void PauseFunc::Update() { ShowCash(); }

void PauseFunc::OnDisable() {
  // Closing without Save discards the live previews, as the next opening discards the sliders.
  RestoreInEffect();
  // Hidden as well, or the offer would still be active at the next opening.
  if (WatchVideo) WatchVideo->SetActive(false);
}

void PauseFunc::RecordInEffect() {
  Camera* cam = settings::GameplayCamera();
  cameraInEffect_ = cam;
  // Without a camera the range minimum stands in, because this value is also the fallback for a
  // missing view distance slider.
  farInEffect_ = cam ? cam->farClipPlane : settings::kViewDistance.min;
  // One number stands for all the buttons: it is read from the first one present, and a restore
  // gives it to each of them on all three axes.
  dashboardInEffect_ = SceneDashboardSize(ControlBtns);
  recorded_ = true;
}

void PauseFunc::RestoreInEffect() {
  // Before the first recording farInEffect_ is still 0, which must not reach a camera.
  if (!recorded_) return;
  // Through the reference taken at opening: when the scene is being torn down the camera may be
  // gone, and no other scene's camera is touched.
  if (cameraInEffect_) cameraInEffect_->farClipPlane = farInEffect_;
  for (const Ref<GameObject>& b : ControlBtns)
    if (b) b->transform().localScale = glm::vec3(dashboardInEffect_);
}

void PauseFunc::ShowCash() {
  const std::string label = cash::Label(cash::ReadableCash(Prefs().GetInt(keys::Earning)));
  if (Earning) Earning->text = label;
  if (PauseEarning) PauseEarning->text = label;
}

void PauseFunc::CheckSetting() {
  HighlightScheme(controlsGlow, controlsValue);
  Prefs().SetInt(keys::FirstSave, 1);
}

void PauseFunc::SetControls(int _index) {
  HighlightScheme(controlsGlow, _index);
  // Held in the members only; SaveSettings stores it, and CancelSetting overwrites it with the
  // stored scheme.
  controlsValue = controlsFinal_Values = settings::ClampControls(_index);
}

void PauseFunc::DashBoardSizeChange() {
  settings::ApplyDashboardSize(ControlBtns, ValueOf(Dashboardsize, settings::kDashboardSize.min));
}

void PauseFunc::DistanceIncrease() { settings::ApplyViewDistance(ValueOf(ViewDistance, farInEffect_)); }

void PauseFunc::SaveSettings() {
  PreferenceStore& prefs = Prefs();
  prefs.SetInt(keys::Controls, controlsFinal_Values);
  // Each missing slider has a fallback, so every key gets a number within its range: music,
  // distance and dashboard fall back to the value loaded or recorded, the other three to their
  // range minimum.
  const float music = settings::ClampVolume(ValueOf(musicValue, GameMusicValue));
  const float distance = settings::kViewDistance.Clamp(ValueOf(ViewDistance, farInEffect_));
  const float dashboard = settings::kDashboardSize.Clamp(ValueOf(Dashboardsize, dashboardInEffect_));
  const float arrow = settings::kArrowSensitivity.Clamp(ValueOf(arrowSensitivity, settings::kArrowSensitivity.min));
  const float tilt = settings::kTiltSensitivity.Clamp(ValueOf(tiltSensitivity, settings::kTiltSensitivity.min));
  const float gravity = settings::kGravity.Clamp(ValueOf(ControlsGranvity, settings::kGravity.min));
  prefs.SetFloat(keys::MusicChange, music);
  prefs.SetFloat(keys::DistanceChange, distance);
  prefs.SetFloat(keys::DashBoardChange, dashboard);
  prefs.SetFloat(keys::ArrowSensChange, arrow);
  prefs.SetFloat(keys::TiltSensChange, tilt);
  prefs.SetFloat(keys::ControlGravity, gravity);
  prefs.Flush();  // a save the player asked for

  // The same clamped values that were stored are applied, so the scene and the store agree.
  settings::ApplyViewDistance(distance);
  settings::ApplyDashboardSize(ControlBtns, dashboard);
  settings::ApplyGravity(gravity);
  // Has to follow the apply calls: OnDisable restores the record, so with the old one closing the
  // dialog would undo the save on screen.
  RecordInEffect();
  ShowToast(settings::kSavedToast);
}

void PauseFunc::CancelSetting() {
  // Reloading moves the sliders silently and leaves the scene alone, so RestoreInEffect is needed
  // to undo the previews. It also resets controlsValue, which the highlight below relies on.
  ReloadSliders();
  RestoreInEffect();
  // The highlight shows what a save would store: the stored scheme again.
  HighlightScheme(controlsGlow, controlsValue);
}

void PauseFunc::ReloadSliders() {
  PreferenceStore& prefs = Prefs();
  // Kept in the member too, since SaveSettings falls back to it when there is no music slider.
  GameMusicValue = settings::MusicVolume();
  SetSlider(musicValue, GameMusicValue);
  controlsValue = controlsFinal_Values = settings::ControlScheme();
  SetSlider(ViewDistance, prefs.GetFloat(keys::DistanceChange));
  SetSlider(Dashboardsize, prefs.GetFloat(keys::DashBoardChange));
  SetSlider(tiltSensitivity, prefs.GetFloat(keys::TiltSensChange));
  SetSlider(arrowSensitivity, prefs.GetFloat(keys::ArrowSensChange));
  SetSlider(ControlsGranvity, prefs.GetFloat(keys::ControlGravity));
}

void PauseFunc::WatchVideoFuncShow() {
  if (!WatchVideo) return;
  WatchVideo->SetActive(true);
  PunchOpen(*WatchVideo);
}

void PauseFunc::WatchVideoFuncClose() {
  if (WatchVideo) WatchVideo->SetActive(false);
}

void PauseFunc::FreeCashAd() {
  // The connection is checked first, so no video is requested offline. The offer closes in every
  // case, even when there is no ads loader.
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    ShowToast("No Internet");
  } else if (AdsLoader::instance) {
    // As on the menu screens: the scheduler marks 100 cash as owed and shows a rewarded video;
    // the cash arrives only when a video completes.
    AdsLoader::instance->FreeCash();
  }
  if (WatchVideo) WatchVideo->SetActive(false);
}

void PauseFunc::MoreGameLinks(int index) {
  // An index outside the list or an empty address does nothing.
  if (index < 0 || index >= static_cast<int>(Links.size()) || Links[index].empty()) return;
  Application::OpenURL(Links[index]);
}

}  // namespace ml
