/*
 * Drives the main menu from values in the preference store. OnEnable prepares time scale, graphics
 * level and volumes, then Start branches on the privacy value. A new player goes from Start, which
 * credits the bonus and shows the notice, to AcceptFunc, which announces the reward and stores the
 * acceptance, and on to RewardOk, which starts the animations. A returning player gets those
 * animations straight from Start. The cash label is reread every frame, so code that changes the
 * balance need not notify this screen.
 */
#include "menus/main_menu.h"

#include "ads/ads_loader.h"
#include "core/cash_rules.h"
#include "core/pref_keys.h"
#include "core/store_links.h"
#include "gameplay/loading_manager.h"
#include "menus/cash_text.h"
#include "menus/menu_intro.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "settings/settings_model.h"

namespace ml {

void MainMenu::Fields(FieldVisitor& v) {
  v.Field("Header", Header);
  v.Field("Buttons", Buttons);
  v.Field("Loading", Loading);
  v.Field("PrivacyPolicy", PrivacyPolicy);
  v.Field("HandImage", HandImage);
  v.Field("ClickSound", ClickSound);
  v.Field("GameMusic", GameMusic);
  v.Field("Reward_Added", Reward_Added);
  v.Field("EarningText", EarningText);
}

void MainMenu::OnDestroy() {
  // Clears the pointer only if it still names this menu, so another one that has registered since
  // stays reachable.
  if (instance == this) instance = nullptr;
}

void MainMenu::OnEnable() {
  Time::SetTimeScale(1.0f);
  Screen::SetSleepTimeout(Screen::NeverSleep);
  ShowCash();
  instance = this;
  PreferenceStore& prefs = Prefs();
  // The defaults are stored before the volume getters below are called. The flag is set at the end
  // of this method, so later enables leave the player's own volumes alone.
  if (prefs.GetInt(keys::FirstRunSet) == 0) {
    prefs.SetFloat(keys::ClickChange, settings::kDefaultClickVolume);
    prefs.SetFloat(keys::MusicChange, settings::kDefaultMusicVolume);
    QualitySettings::SetQualityLevel(0);
  } else {
    // The saved graphics level holds from the first screen on, not only once the settings dialog
    // has been opened in this run.
    QualitySettings::SetQualityLevel(settings::GraphicsLevel());
  }
  if (ClickSound) ClickSound->volume = settings::ClickVolume();
  if (GameMusic) GameMusic->volume = settings::MusicVolume();
  prefs.SetInt(keys::FirstRunSet, 1);
}

void MainMenu::Start() {
  PreferenceStore& prefs = Prefs();
  const int privacy = prefs.GetInt(keys::Privacy);
  if (privacy == 0) {
    if (PrivacyPolicy) PrivacyPolicy->SetActive(true);
    // The cash is credited here, before the notice is accepted; AcceptFunc only announces it.
    prefs.SetInt(keys::Earning, cash::AddSaturating(prefs.GetInt(keys::Earning), kWelcomeBonus));
    if (CashText::instance) CashText::instance->Privacy = true;
  } else if (privacy == 1) {
    StartAnimations();
    if (PrivacyPolicy) PrivacyPolicy->SetActive(false);
    if (HandImage) HandImage->SetActive(false);
  }
  ShowCash();
}

void MainMenu::Update() { ShowCash(); }

void MainMenu::ShowCash() {
  if (EarningText) EarningText->text = cash::Label(cash::ReadableCash(Prefs().GetInt(keys::Earning)));
}

void MainMenu::StartAnimations() {
  // Enabling an intro runs its OnEnable, which starts the slide. A target that is unset or has no
  // MenuIntro is passed over.
  for (const Ref<GameObject>& target : {Header, Buttons})
    if (target)
      if (auto* intro = target->GetComponent<MenuIntro>()) intro->SetEnabled(true);
}

void MainMenu::Play() {
  if (AdsLoader::instance) AdsLoader::instance->MainMenu_Ads();
  // The panel holds the scene loader, so it is switched on before LoadingManager::instance is
  // looked up.
  if (Loading) Loading->SetActive(true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel("Garage");
}

void MainMenu::RateUs() { links::Open(links::StoreDetailsPage()); }

void MainMenu::MoreApp() { links::Open(links::DeveloperPage()); }

// Opening the document also counts as accepting the notice, so the stored privacy value becomes 1
// here too.
void MainMenu::VisitWeb() {
  links::Open(links::PrivacyPolicyDocument());
  Prefs().SetInt(keys::Privacy, 1);
  Prefs().Flush();  // the accepted notice and its welcome bonus, together
}

void MainMenu::PrivacyPolicyOpen() {
  if (HandImage) HandImage->SetActive(false);
  if (CashText::instance) CashText::instance->Privacy = true;
  if (PrivacyPolicy) PrivacyPolicy->SetActive(true);
}

void MainMenu::AcceptFunc() {
  if (CashText::instance) CashText::instance->Privacy = false;
  if (PrivacyPolicy) PrivacyPolicy->SetActive(false);
  // Tested before the value is set to 1 below. When the panel is reopened later through
  // PrivacyPolicyOpen, the value is already 1 and no reward is announced.
  if (Prefs().GetInt(keys::Privacy) == 0 && Reward_Added) {
    Reward_Added->SetActive(true);
    if (Transform* card = Reward_Added->transform().GetChild(0))
      Tween::PunchScale(card->gameObject(), {1.5f, 1.5f, 0.0f}, 1.0f);
  }
  Prefs().SetInt(keys::Privacy, 1);
  Prefs().Flush();  // the accepted notice and its welcome bonus, together
}

void MainMenu::RewardOk() {
  StartAnimations();
  if (Reward_Added) Reward_Added->SetActive(false);
}

}  // namespace ml
