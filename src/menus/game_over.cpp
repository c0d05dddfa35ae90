/*
 * Start reads the stored outcome once and shows the matching panel. A success also unlocks,
 * records stars and adds the earning to the balance, then everything is flushed to disk; a failure
 * only shows its panel and pulses Restart. The buttons afterwards raise the loading panel, load
 * the next scene and ask the ad scheduler for their ad. Data passes between scenes through the
 * preference store, so values the next scene needs are written before the load begins.
 */
#include "menus/game_over.h"

#include <climits>

#include "ads/ads_loader.h"
#include "core/cash_rules.h"
#include "core/pref_keys.h"
#include "core/store_links.h"
#include "gameplay/loading_manager.h"
#include "menus/game_over_bubble_fast.h"
#include "menus/game_over_rules.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "settings/settings_model.h"

namespace ml {

void GameOver::Fields(FieldVisitor& v) {
  v.Field("crash", crash);
  v.Field("timeUp", timeUp);
  v.Field("fuel", fuel);
  v.Field("levelComplete", levelComplete);
  v.Field("loading", loading);
  v.Field("nextButton", nextButton);
  v.Field("restart", restart);
  v.Field("TimeTxt", TimeTxt);
  v.Field("EarningText", EarningText);
  v.Field("ClickSound", ClickSound);
  v.Field("RateUsPanel", RateUsPanel);
  v.Field("Star", Star);
}

void GameOver::Awake() {
  // The time scale is global and outlives a scene change, so a paused or slowed level would
  // otherwise still affect this screen, including the stars, which run on game time.
  Time::SetTimeScale(1.0f);
  if (AdsLoader::instance) AdsLoader::instance->HideBanner();
  Screen::SetSleepTimeout(Screen::NeverSleep);
  levelpref = Prefs().GetInt(keys::Level);
  if (ClickSound) ClickSound->volume = settings::ClickVolume();
}

void GameOver::Start() {
  Screen::SetSleepTimeout(Screen::NeverSleep);
  const int earned = Prefs().GetInt(keys::TotalEarning);
  // Text that matches no known outcome shows no panel and pays nothing; the labels below are still
  // filled in.
  switch (result::ParseOutcome(Prefs().GetString(keys::GameOver))) {
    case result::Outcome::LevelComplete: ShowSuccess(); break;
    case result::Outcome::Crash: ShowFailure(crash); break;
    case result::Outcome::TimeUp: ShowFailure(timeUp); break;
    case result::Outcome::Fuel: ShowFailure(fuel); break;
    case result::Outcome::None: break;
  }
  if (EarningText) EarningText->text = cash::Label(earned);
  if (TimeTxt) TimeTxt->text = std::to_string(Prefs().GetInt(keys::Time)) + " Sec";
  // What the level paid and unlocked is on disk before the player moves on.
  Prefs().Flush();
}

// Must run once per result: each call adds TotalEarning to the balance again, for example 400 +
// 150 = 550, then 700.
void GameOver::ShowSuccess() {
  if (Star) Star->SetActive(true);
  StartCoroutine(RateRoutine());
  const int level = Prefs().GetInt(keys::Level);
  const int unlocked = Prefs().GetInt(keys::UnlockedLevel);
  // Only finishing the highest open level moves this on; a replay of an earlier level writes the
  // same value back.
  Prefs().SetInt(keys::UnlockedLevel, result::UnlockedAfterComplete(unlocked, level));
  RecordStars(level);
  if (levelComplete) levelComplete->SetActive(true);

  const bool next = result::NextAvailable(level);
  SetPulse(nextButton, next);
  if (nextButton) {
    // Set both ways, so after the last level the button is visible but cannot be tapped.
    if (auto* button = nextButton->GetComponent<Button>()) button->interactable = next;
    if (next)
      if (Transform* caption = nextButton->transform().GetChild(0))
        if (Text* label = FindLabel(caption->gameObject())) label->color = {1, 1, 1, 1};
  }
  // The level controller pays 150 for a finish; a damaged store must not wrap the balance round.
  Prefs().SetInt(keys::Earning, cash::AddSaturating(Prefs().GetInt(keys::Earning), Prefs().GetInt(keys::TotalEarning)));
}

// The level cards show each level's best finish, so a slower finish never lowers it.
void GameOver::RecordStars(int level) {
  // Levels count from 1; an unset "Level" reads as 0 and gets no star record.
  if (level < 1) return;
  const std::string key = keys::LevelStars(level);
  const int stars = result::StarsForTimeLeft(Prefs().GetInt(keys::Time));
  // With 3 stars stored, a finish with 20 s left earns 2 and the 3 stays. A missing key reads as
  // 0, so a first finish is recorded.
  if (stars > Prefs().GetInt(key)) Prefs().SetInt(key, stars);
}

void GameOver::ShowFailure(const Ref<GameObject>& panel) {
  if (panel) panel->SetActive(true);
  SetPulse(restart, true);
}

void GameOver::SetPulse(const Ref<GameObject>& button, bool on) {
  if (!button) return;
  if (auto* pulse = button->GetComponent<BubbleFast>()) pulse->SetEnabled(on);
}

Routine GameOver::RateRoutine() {
  // Real time keeps the delay at two seconds whatever the time scale. The status and level are
  // read after the wait, not when the routine starts.
  co_await WaitForSecondsRealtime{kRatePromptDelay};
  if (RateUsPanel && result::ShowRatePrompt(Prefs().GetInt(keys::RateStatus), Prefs().GetInt(keys::Level)))
    RateUsPanel->SetActive(true);
}

void GameOver::RateUs() {
  if (RateUsPanel) RateUsPanel->SetActive(false);
  Prefs().SetInt(keys::RateStatus, 1);
  links::Open(links::StoreDetailsPage());
}

void GameOver::RateLater() {
  // Status 0 makes the prompt return after the next completed level, while the 1 stored by RateUs
  // limits it to set levels.
  Prefs().SetInt(keys::RateStatus, 0);
  if (RateUsPanel) RateUsPanel->SetActive(false);
}

void GameOver::LeaveTo(const char* sceneName) {
  Time::SetTimeScale(1.0f);
  if (loading) loading->SetActive(true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(sceneName);
}

void GameOver::NextBtnFun() {
  // "Level" only ever grows by one here, from a level below 15 (Next is disabled after that).
  const int level = Prefs().GetInt(keys::Level);
  // Stored before the load, so the gameplay scene finds the new level. The limit check prevents
  // signed overflow.
  if (level < INT_MAX) Prefs().SetInt(keys::Level, level + 1);
  Time::SetTimeScale(1.0f);
  if (loading) loading->SetActive(true);
  if (AdsLoader::instance) AdsLoader::instance->GameOver_NextAds();
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel("GamePlay");
}

void GameOver::RestartBtnFun() {
  LeaveTo("GamePlay");
  if (AdsLoader::instance) AdsLoader::instance->GameOver_RestartAds();
}

void GameOver::HomeBtnFun() {
  LeaveTo("MainMenu");
  if (AdsLoader::instance) AdsLoader::instance->GameOver_HomeAds();
}

}  // namespace ml
