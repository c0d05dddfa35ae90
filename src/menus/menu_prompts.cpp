/*
 * Checks every frame whether the menu may prompt the player. The privacy step gates everything;
 * after it the profile object is switched on, and then the rating has its own conditions. Whenever
 * a condition fails, the idle time returns to zero, so the rating needs one unbroken stretch of
 * waiting.
 */
#include "menus/menu_prompts.h"

#include "core/pref_keys.h"
#include "menus/cash_text.h"
#include "menus/login_script.h"
#include "menus/main_menu.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "services/rate_us.h"
#include "services/service_screen.h"

namespace ml {

namespace {
bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void MenuPrompts::Fields(FieldVisitor& v) {
  v.Field("Profile", Profile);
  v.Field("Login", Login);
  v.Field("Rating", Rating);
}

bool MenuPrompts::PrivacyStepDone() const {
  const MainMenu* menu = MainMenu::instance;
  // The stored 1 is not enough, since AcceptFunc writes it while the reward panel may still be up.
  return Prefs().GetInt(keys::Privacy) == 1 && menu && !Shown(menu->PrivacyPolicy) && !Shown(menu->Reward_Added);
}

bool MenuPrompts::AnyDialogOpen() const {
  if (Login && Shown(Login->loginDialogue)) return true;
  if (Rating && Shown(Rating->MainPanel)) return true;
  if (const CashText* cash = CashText::instance)
    if (Shown(cash->ExitDialoge) || Shown(cash->SettingDialoge) || Shown(cash->WatchVideo)) return true;
  return FindObjectOfType<ServiceScreen>() != nullptr;
}

bool MenuPrompts::RatingDue() const {
  const PreferenceStore& prefs = Prefs();
  // The comparison is strict: a stored 4 passes, 3 does not.
  return Rating && prefs.GetInt(keys::Login) == 1 && prefs.GetInt(keys::RateUs) == 0 &&
         prefs.GetInt(keys::UnlockedLevel) > kLevelsBeforeRating;
}

void MenuPrompts::Update() {
  if (!PrivacyStepDone()) {
    idle_ = 0.0f;
    return;
  }
  if (Profile && !Profile->activeSelf()) Profile->SetActive(true);
  if (ratingAsked_ || !RatingDue() || AnyDialogOpen()) {
    idle_ = 0.0f;
    return;
  }
  idle_ += Time::unscaledDeltaTime();
  if (idle_ < kSettleSeconds) return;
  // Being static, this outlives the component, so returning to the menu does not ask again. Rating
  // is set here because RatingDue has tested it.
  ratingAsked_ = true;
  Rating->OpenRateUs();
}

}  // namespace ml
