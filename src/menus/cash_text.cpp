/*
 * Each frame this refreshes the cash label from the store, then handles the device Back key. A
 * press goes first to an open Controls page; otherwise OnBack copies the dialog flags of this
 * component and of the current menu screen into a plain struct, lets backkey::Decide choose one
 * action, and carries it out. The flags, not the panels, tell Decide which dialogs are open, so
 * each method that shows or hides a panel must change its flag too. The loading panels are the
 * exception: their visibility itself blocks Back.
 */
#include "menus/cash_text.h"

#include "ads/ads_loader.h"
#include "core/cash_rules.h"
#include "core/controls.h"
#include "core/dialog_open.h"
#include "core/pref_keys.h"
#include "gameplay/loading_manager.h"
#include "menus/cash_text_back.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"
#include "settings/controls_page.h"
#include "settings/settings_dialog.h"

namespace ml {

void CashText::Fields(FieldVisitor& v) {
  v.Field("EarningTxt", EarningTxt);
  v.Field("isexit", isexit);
  v.Field("issetting", issetting);
  v.Field("isfreecash", isfreecash);
  v.Field("Privacy", Privacy);
  v.Field("ExitDialoge", ExitDialoge);
  v.Field("SettingDialoge", SettingDialoge);
  v.Field("WatchVideo", WatchVideo);
}

void CashText::Awake() {
  Screen::SetSleepTimeout(Screen::NeverSleep);
  ShowCash();
  instance = this;
}

void CashText::OnDestroy() {
  // The check matters when another menu's component has already taken over `instance`: destroying
  // this one must not clear the newer pointer.
  if (instance == this) instance = nullptr;
}

void CashText::Update() {
  ShowCash();
  if (!controls::Pressed(controls::Action::Back)) return;
  // The Controls page, over the settings dialog, takes Back first.
  if (ControlsPage::instance) {
    // Returning after this keeps one press from closing both the page and the settings dialog
    // beneath it.
    ControlsPage::instance->Back();
    return;
  }
  OnBack();
}

void CashText::ShowCash() {
  // The store is read anew on each call, so cash paid elsewhere needs no notification to appear.
  if (EarningTxt) EarningTxt->text = cash::Label(cash::ReadableCash(Prefs().GetInt(keys::Earning)));
}

namespace {
// Uses activeInHierarchy, so a panel that is itself switched on under an inactive parent counts as
// not shown.
bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
void Hide(const Ref<GameObject>& o) {
  if (o) o->SetActive(false);
}
// Once the panel is up, Leaving() holds and further Back presses are ignored until the scene
// changes.
void LeaveThrough(const Ref<GameObject>& loading, const char* sceneName) {
  Prefs().SetString(keys::GamePlay, "NotGame");
  if (loading) loading->SetActive(true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(sceneName);
}
}  // namespace

// The loading panel covers the screen while the next scene loads: Back has nothing to close then,
// and a second load must not start under it.
bool CashText::Leaving() const {
  return (MainMenu::instance && Shown(MainMenu::instance->Loading)) ||
         (VehicleSelection::instance && Shown(VehicleSelection::instance->Loading)) ||
         (LevelSelection::instance && Shown(LevelSelection::instance->Loading));
}

void CashText::OnBack() {
  if (Leaving()) return;
  // Fields belonging to a screen that is not present keep their false defaults, so Decide never
  // sees a dialog of another menu as open.
  backkey::Dialogs d;
  d.exit = isexit;
  d.settings = issetting;
  d.freeCash = isfreecash;
  d.privacy = Privacy;
  d.privacyAccepted = Prefs().GetInt(keys::Privacy);
  if (MainMenu::instance) d.privacyPanelVisible = Shown(MainMenu::instance->PrivacyPolicy);
  if (LevelSelection::instance) d.levelLock = LevelSelection::instance->IsLocked;
  if (VehicleSelection::instance) {
    d.unlock = VehicleSelection::instance->IsUnlock;
    d.insufficient = VehicleSelection::instance->IsInsufficient;
  }

  using backkey::Action;
  // The lock, unlock, insufficient-cash and privacy cases use their screen's instance without a
  // null check: Decide returns them only when a flag is set that was filled from that same
  // instance above. The two scene changes depend on no such flag, so they test the instance
  // themselves.
  switch (backkey::Decide(SceneManager::ActiveSceneName(), d)) {
    case Action::None: break;
    case Action::CloseSettings: CloseSettingsByBack(); break;
    case Action::CloseFreeCash: CloseFreeCash(); break;
    case Action::CloseLevelLock:
      LevelSelection::instance->IsLocked = false;
      Hide(LevelSelection::instance->LockDialoge);
      break;
    case Action::CloseUnlock:
      VehicleSelection::instance->IsUnlock = false;
      Hide(VehicleSelection::instance->UnLockDialoge);
      break;
    case Action::CloseInsufficient:
      VehicleSelection::instance->IsInsufficient = false;
      Hide(VehicleSelection::instance->InsufficientCashDialoge);
      break;
    case Action::OpenExit: ExitFunc(); break;
    case Action::CloseExit: CloseExit(); break;
    case Action::ClosePrivacy:
      Privacy = false;
      Hide(MainMenu::instance->PrivacyPolicy);
      break;
    case Action::BackToGarage:
      if (LevelSelection::instance) LeaveThrough(LevelSelection::instance->Loading, "Garage");
      break;
    case Action::BackToMainMenu:
      if (VehicleSelection::instance) LeaveThrough(VehicleSelection::instance->Loading, "MainMenu");
      break;
  }
}

void CashText::CloseSettingsByBack() {
  issetting = false;
  // The settings are cancelled before the panel is hidden. A missing panel or component only skips
  // that part; the flag is cleared regardless.
  if (SettingDialoge)
    if (auto* settings = SettingDialoge->GetComponent<GameSettingsManager>()) settings->CancelSettings();
  Hide(SettingDialoge);
}

void CashText::CloseFreeCash() {
  isfreecash = false;
  Hide(WatchVideo);
}

void CashText::CloseExit() {
  isexit = false;
  Hide(ExitDialoge);
}

void CashText::ExitFunc() {
  // Returning before the flag is set keeps isexit false when there is no panel, so Back does not
  // try to close a dialog nobody can see.
  if (!ExitDialoge) return;
  ExitDialoge->SetActive(true);
  PunchOpen(*ExitDialoge);
  isexit = true;
}

void CashText::ExitYes() { Application::Quit(); }

void CashText::ExitNo() { CloseExit(); }

void CashText::SettingFunc() {
  if (!SettingDialoge) return;
  SettingDialoge->SetActive(true);
  PunchOpen(*SettingDialoge);
  issetting = true;
}

void CashText::SettingFuncBack() {
  // Closing without Save leaves what was in effect before: a preview browsed or slid to must not
  // stay live (nor reach a level, which applies only a saved graphics level).
  CloseSettingsByBack();
}

void CashText::WatchVideoFuncShow() {
  if (!WatchVideo) return;
  WatchVideo->SetActive(true);
  PunchOpen(*WatchVideo);
  isfreecash = true;
}

void CashText::WatchVideoFunc() { CloseFreeCash(); }

void CashText::FreeCashAd() {
  // Both outcomes close the offer; only being offline shows the toast, and no video is requested
  // then.
  if (Application::internetReachability() != NetworkReachability::NotReachable) {
    CloseFreeCash();
    // The reward (100 cash) is paid by the ad scheduler when a video completes; without a
    // scheduler there is no video, and nothing is paid.
    if (AdsLoader::instance) AdsLoader::instance->FreeCash();
    return;
  }
  ShowToast("No Internet");
  CloseFreeCash();
}

}  // namespace ml
