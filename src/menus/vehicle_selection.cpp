/*
 * Keeps one vehicle number, carindex, and redraws the stand, bars, price and buttons from it when
 * an arrow moves it. Ownership and cash live in the preferences, not in the component, so each
 * redraw reads them afresh. A purchase goes from SelectBtn or BuyBtn through the confirmation
 * dialog to UnlockYes, where the cash is taken. OnEnable has to run first, since it marks vehicle
 * 0 owned and brings carindex into range.
 */
#include "menus/vehicle_selection.h"

#include <algorithm>

#include "core/cash_rules.h"
#include "core/pref_keys.h"
#include "gameplay/loading_manager.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "settings/settings_model.h"

namespace ml {

namespace {
// An unset reference is skipped, so callers can pass optional scene objects untested.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// A vehicle with no entry reads as 0, and entries are held to 0..100 to fit the bars: 130 gives
// 100, -5 gives 0.
int ValueAt(const std::vector<int>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  return std::clamp(list[index], 0, 100);
}
}  // namespace

void VehicleSelection::Fields(FieldVisitor& v) {
  v.Field("LockImage", LockImage);
  v.Field("PriceCoin", PriceCoin);
  v.Field("Loading", Loading);
  v.Field("UnLockDialoge", UnLockDialoge);
  v.Field("InsufficientCashDialoge", InsufficientCashDialoge);
  v.Field("Cars", Cars);
  v.Field("Powertxt", Powertxt);
  v.Field("Handletxt", Handletxt);
  v.Field("Acctxt", Acctxt);
  v.Field("Griptxt", Griptxt);
  v.Field("Price", Price);
  v.Field("Speed", Speed);
  v.Field("Acceleration", Acceleration);
  v.Field("Handle", Handle);
  v.Field("Grip", Grip);
  v.Field("SpeedValue", SpeedValue);
  v.Field("AccelerationValue", AccelerationValue);
  v.Field("HandleValue", HandleValue);
  v.Field("GripValue", GripValue);
  v.Field("PriceText", PriceText);
  v.Field("EarningText", EarningText);
  v.Field("LeftBtn", LeftBtn);
  v.Field("RightBtn", RightBtn);
  v.Field("Buybtn", Buybtn);
  v.Field("selectbtn", selectbtn);
  v.Field("carindex", carindex);
  v.Field("ClickSound", ClickSound);
  v.Field("GameMusic", GameMusic);
  v.Field("IsInsufficient", IsInsufficient);
  v.Field("IsUnlock", IsUnlock);
  v.Field("SpawnPos", SpawnPos);
  v.Field("NameText", NameText);
  v.Field("Names", Names);
}

void VehicleSelection::OnDestroy() {
  // Only the registered garage clears the pointer, so destroying an older one keeps a newer one's
  // registration.
  if (instance == this) instance = nullptr;
}

bool VehicleSelection::Owned(int index) const { return Prefs().GetInt(keys::Car(index)) == 1; }

int VehicleSelection::PriceOf(int index) const {
  if (index < 0 || index >= static_cast<int>(Price.size())) return 0;
  // A negative entry counts as 0, so no vehicle is priced below nothing.
  return std::max(Price[index], 0);
}

void VehicleSelection::OnEnable() {
  Screen::SetSleepTimeout(Screen::NeverSleep);
  instance = this;
  Time::SetTimeScale(1.0f);
  // Written before ShowPrice runs, because that asks Owned and must already find vehicle 0 owned.
  Prefs().SetInt(keys::Car(0), 1);
  ShowCash();
  // The starting index may not fit the line-up: with 5 cars, 9 becomes 4. The inner max keeps the
  // upper bound at 0 when Cars is empty, since clamp needs a low bound no greater than the high
  // one.
  carindex = std::clamp(carindex, 0, std::max(carCount() - 1, 0));
  ShowPrice(carindex, false);
  ShowOnStand(carindex);
  ShowStats(carindex, false);
  if (ClickSound) ClickSound->volume = settings::ClickVolume();
  if (GameMusic) GameMusic->volume = settings::MusicVolume();
}

// Rereads the stored cash each frame, so a change made elsewhere appears without a notification.
void VehicleSelection::Update() { ShowCash(); }

void VehicleSelection::ShowCash() {
  if (EarningText) EarningText->text = cash::Label(cash::ReadableCash(Prefs().GetInt(keys::Earning)));
}

// With touchPadlock false the padlock stays as it is, as on opening; the arrow paths pass true
// because they have just hidden it.
void VehicleSelection::ShowPrice(int index, bool touchPadlock) {
  const bool owned = Owned(index);
  if (PriceText) PriceText->text = owned ? "OWNED" : cash::Label(PriceOf(index));
  Show(PriceCoin, !owned);
  if (touchPadlock) Show(LockImage, !owned);
}

void VehicleSelection::ShowStats(int index, bool animate) {
  // Rows refer to the component's own fields, so no list is copied.
  const struct {
    Ref<Image>& bar;
    Ref<Text>& label;
    const std::vector<int>& values;
  } stats[] = {{Speed, Powertxt, SpeedValue},
               {Acceleration, Acctxt, AccelerationValue},
               {Handle, Handletxt, HandleValue},
               {Grip, Griptxt, GripValue}};
  for (const auto& s : stats) {
    const int value = ValueAt(s.values, index);
    if (s.bar) {
      // A glide from the previous step may still be running; it is stopped first so that it cannot
      // overwrite the new fill.
      Tween::Kill(*s.bar);
      // The float divisor matters: 45 becomes 0.45, where integer division would give 0 for every
      // value below 100.
      if (animate)
        Tween::Fill(*s.bar, value / 100.0f, kBarSeconds);
      else
        s.bar->fillAmount = value / 100.0f;
    }
    if (s.label) s.label->text = std::to_string(value) + "%";
  }
}

void VehicleSelection::ShowActionButtons(int index) {
  const bool owned = Owned(index);
  Show(selectbtn, owned);
  Show(Buybtn, !owned);
}

void VehicleSelection::ShowOnStand(int index) {
  // Names may be shorter than Cars; a vehicle without an entry blanks the label instead of keeping
  // the previous name.
  if (NameText) NameText->text = index >= 0 && index < static_cast<int>(Names.size()) ? Names[index] : std::string();
  if (index < 0 || index >= carCount() || !Cars[index]) return;
  // Moved before it is activated, so it is already on the stand when it appears.
  if (SpawnPos) Cars[index]->transform().SetPosition(SpawnPos->transform().position());
  Cars[index]->SetActive(true);
}

void VehicleSelection::StepTo(int index) {
  // The old vehicle is hidden while carindex still names it; afterwards two would be left
  // standing.
  if (carindex >= 0 && carindex < carCount()) Show(Cars[carindex], false);
  carindex = index;
  ShowStats(carindex, true);
  if (PriceText) PriceText->gameObject().SetActive(true);
  ShowPrice(carindex, true);
  ShowOnStand(carindex);
}

// An arrow pressed at the end of the line-up steps nowhere; the price it hid comes back as it was.
void VehicleSelection::KeepPrice() {
  if (PriceText) PriceText->gameObject().SetActive(true);
  ShowPrice(carindex, true);
}

void VehicleSelection::LeftBtnFun() {
  if (PriceText) PriceText->gameObject().SetActive(false);
  Show(LockImage, false);
  if (carindex < 1) {
    Show(LeftBtn, false);
    Show(RightBtn, true);
    KeepPrice();
  } else {
    StepTo(carindex - 1);
    Show(RightBtn, true);
    // Stepping from 1 lands on 0, the first vehicle, so the left arrow goes.
    if (carindex <= 0) {
      Show(LeftBtn, false);
      Show(RightBtn, true);
    }
  }
  ShowActionButtons(carindex);
}

void VehicleSelection::RightBtnFun() {
  if (PriceText) PriceText->gameObject().SetActive(false);
  Show(LockImage, false);
  if (carindex + 1 < carCount()) {
    StepTo(carindex + 1);
    Show(LeftBtn, true);
  } else {
    KeepPrice();
  }
  // Tested after both branches, so it covers arriving at the last vehicle (from 1 to 2 with 3
  // cars) and pressing again there.
  if (carindex == carCount() - 1) {
    Show(RightBtn, false);
    Show(LeftBtn, true);
  }
  ShowActionButtons(carindex);
}

void VehicleSelection::SelectBtn() {
  if (Owned(carindex)) {
    if (Loading) Loading->SetActive(true);
    if (LoadingManager::instance) LoadingManager::instance->LoadLevel("Level Selection");
    Prefs().SetInt(keys::Vehicle, carindex);
    return;
  }
  // For a vehicle not owned, this opens the purchase only if the cash covers it; otherwise the
  // press does nothing, while BuyBtn would open the insufficient-cash dialog.
  if (cash::CanAfford(Prefs().GetInt(keys::Earning), PriceOf(carindex))) BuyBtn();
}

void VehicleSelection::OpenDialog(const Ref<GameObject>& dialog) {
  if (!dialog) return;
  dialog->SetActive(true);
  if (Transform* card = dialog->transform().GetChild(0)) Tween::PunchScale(card->gameObject(), {1.3f, 1.3f, 0.0f});
}

// Only opens one of two dialogs; no cash moves until UnlockYes.
void VehicleSelection::BuyBtn() {
  if (!cash::CanAfford(Prefs().GetInt(keys::Earning), PriceOf(carindex))) {
    IsInsufficient = true;
    OpenDialog(InsufficientCashDialoge);
    return;
  }
  IsUnlock = true;
  OpenDialog(UnLockDialoge);
}

void VehicleSelection::UnlockYes() {
  // Checked again at the moment of paying: the dialog may have been opened by a path that did not
  // check, and cash must never go below zero or buy a vehicle it does not cover.
  const int cashNow = Prefs().GetInt(keys::Earning);
  if (!cash::CanAfford(cashNow, PriceOf(carindex))) {
    // Closes the confirmation with nothing written to the preferences.
    UnlockNO();
    return;
  }
  Show(LockImage, false);
  IsUnlock = false;
  if (PriceText) PriceText->gameObject().SetActive(false);
  Prefs().SetInt(keys::Car(carindex), 1);
  Show(UnLockDialoge, false);
  // Pays from the same reading the check used, so test and payment work on one amount.
  Prefs().SetInt(keys::Earning, cash::Pay(cashNow, PriceOf(carindex)));
  // The vehicle and the price paid for it reach the disk together, before the garage goes on.
  Prefs().Flush();
  if (PriceText) {
    PriceText->gameObject().SetActive(true);
    PriceText->text = "OWNED";
  }
  Show(PriceCoin, false);
  ShowCash();
  Show(Buybtn, false);
  Show(selectbtn, true);
}

void VehicleSelection::UnlockNO() {
  IsUnlock = false;
  Show(UnLockDialoge, false);
}

void VehicleSelection::InsufficientCashOk() {
  IsInsufficient = false;
  Show(InsufficientCashDialoge, false);
}

void VehicleSelection::Back() {
  // Stored before the load is requested, so code run by the load can already read it.
  Prefs().SetString(keys::GamePlay, "NotGame");
  if (Loading) Loading->SetActive(true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel("MainMenu");
}

}  // namespace ml
