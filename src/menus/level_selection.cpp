/*
 * Start corrects the stored progress, removes the locks of open levels, slides to the page holding
 * the highest open level and selects that level. After that, the arrows move `count`, the index of
 * the shown page, and LevelNo changes the selection. The choice lives in the "Level" key, which
 * Start and LevelNo write, so Play only has to load the gameplay scene. IsLocked is shared with
 * the Back key handling in CashText, which closes the lock dialog through it.
 */
#include "menus/level_selection.h"

#include <algorithm>

#include "core/cash_rules.h"
#include "core/pref_keys.h"
#include "gameplay/loading_manager.h"
#include "menus/game_over_bubble_fast.h"
#include "menus/level_selection_rules.h"
#include "menus/level_selection_typing.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "settings/settings_model.h"

namespace ml {

void LevelSelection::Fields(FieldVisitor& v) {
  v.Field("Loading", Loading);
  v.Field("LevelBtns", LevelBtns);
  v.Field("chapters", chapters);
  v.Field("ObjectivesOfMission", ObjectivesOfMission);
  v.Field("MissionDescription", MissionDescription);
  v.Field("LevelCaption", LevelCaption);
  v.Field("letterPause", letterPause);
  v.Field("LockDialoge", LockDialoge);
  v.Field("message", message);
  v.Field("textComp", textComp);
  v.Field("TotalChar", TotalChar);
  v.Field("count", count);
  v.Field("i", i);
  v.Field("IsLocked", IsLocked);
  v.Field("LevelCashText", LevelCashText);
  v.Field("Leftbtn", Leftbtn);
  v.Field("rightbtn", rightbtn);
  v.Field("ClickSound", ClickSound);
  v.Field("GameMusic", GameMusic);
}

void LevelSelection::Awake() { instance = this; }

void LevelSelection::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LevelSelection::Start() {
  PreferenceStore& prefs = Prefs();
  // Out-of-range progress (a level above 15 after the last one, a new player's 0, or a damaged
  // negative value) is put right before anything indexes by it.
  const int unlocked = levelpick::ClampUnlocked(prefs.GetInt(keys::UnlockedLevel));
  // Written back because LevelNo reads the key again and loops up to it.
  prefs.SetInt(keys::UnlockedLevel, unlocked);

  Screen::SetSleepTimeout(Screen::NeverSleep);
  if (ClickSound) ClickSound->volume = settings::ClickVolume();
  if (GameMusic) GameMusic->volume = settings::MusicVolume();
  instance = this;
  ShowCash();

  // A button's first child is its lock and its second the glow used by Highlight; the scene must
  // keep that order. The size check covers scenes with fewer buttons than open levels.
  for (int n = 1; n <= unlocked && n <= static_cast<int>(LevelBtns.size()); ++n)
    if (LevelBtns[n - 1])
      if (Transform* lock = LevelBtns[n - 1]->transform().GetChild(0)) lock->gameObject().SetActive(false);

  // Every page is first parked on the right, giving the opening slide a known start: earlier pages
  // pass through to the left, the chosen one stops in view and later ones stay put.
  for (int p = 0; p < pageCount(); ++p) ParkPage(p, kParkedRight);
  // Limited to the last existing page. With no pages this gives 0, and SlidePage ignores the
  // index.
  count = std::min(levelpick::PageOfLevel(unlocked), std::max(pageCount() - 1, 0));
  for (int p = 0; p < count; ++p) SlidePage(p, kParkedLeftAtOpen, kOpenSlideSeconds);
  SlidePage(count, kShown, kOpenSlideSeconds);
  if (count == 0) {
    if (Leftbtn) Leftbtn->SetActive(false);
  } else {
    if (Leftbtn) Leftbtn->SetActive(true);
    // The right arrow shows only if a page follows: with three pages, count 1 shows it and count 2
    // hides it.
    if (rightbtn) rightbtn->SetActive(count < pageCount() - 1);
  }

  Highlight(unlocked, true);
  TypeObjective(unlocked);
  // Makes the highest open level the default, so Play works without a level being tapped first.
  prefs.SetInt(keys::Level, unlocked);
}

void LevelSelection::Update() { ShowCash(); }

void LevelSelection::ShowCash() {
  if (LevelCashText) LevelCashText->text = cash::Label(cash::ReadableCash(Prefs().GetInt(keys::Earning)));
}

void LevelSelection::ParkPage(int page, float x) {
  if (page < 0 || page >= pageCount() || !chapters[page]) return;
  if (auto* rect = chapters[page]->GetComponent<RectTransform>()) {
    // A slide still running would overwrite the position set next.
    Tween::Kill(*rect);
    rect->anchoredPosition = {x, 0.0f};
  }
}

void LevelSelection::SlidePage(int page, float x, float seconds) {
  if (page < 0 || page >= pageCount() || !chapters[page]) return;
  if (auto* rect = chapters[page]->GetComponent<RectTransform>()) {
    // Quick arrow taps can start a new slide before the last one ends; stopping the old one leaves
    // a single tween moving the page.
    Tween::Kill(*rect);
    Tween::MoveAnchored(*rect, {x, 0.0f}, seconds).SetEase(Ease::Spring).SetRealTime();
  }
}

void LevelSelection::Highlight(int level, bool on) {
  if (level < 1 || level > static_cast<int>(LevelBtns.size()) || !LevelBtns[level - 1]) return;
  GameObject& button = *LevelBtns[level - 1];
  if (Transform* glow = button.transform().GetChild(1)) glow->gameObject().SetActive(on);
  if (auto* pulse = button.GetComponent<BubbleFast>()) pulse->SetEnabled(on);
}

void LevelSelection::TypeObjective(int level) {
  if (LevelCaption) LevelCaption->text = "LEVEL " + std::to_string(level);
  // Levels count from 1 and the list from 0, so level 1 uses entry 0. A level without an entry
  // still gets its caption, but the description is not retyped.
  if (!MissionDescription || level < 1 || level > static_cast<int>(ObjectivesOfMission.size())) return;
  MissionDescription->Typer(ObjectivesOfMission[level - 1], kTypingStart);
}

void LevelSelection::LevelNo(int Levelno) {
  const int unlocked = Prefs().GetInt(keys::UnlockedLevel);
  if (levelpick::IsOpen(Levelno, unlocked) && Levelno <= static_cast<int>(LevelBtns.size())) {
    // The previous choice is not remembered, so every open level is switched off before the new
    // one is lit. Locked levels were never lit.
    for (int n = 1; n <= unlocked && n <= static_cast<int>(LevelBtns.size()); ++n) Highlight(n, false);
    Highlight(Levelno, true);
    TypeObjective(Levelno);
    Prefs().SetInt(keys::Level, Levelno);
    Log::Info("Level Loaded");
    return;
  }
  // A locked level leaves the stored level and the highlight as they were.
  IsLocked = true;
  if (!LockDialoge) return;
  LockDialoge->SetActive(true);
  if (Transform* card = LockDialoge->transform().GetChild(0))
    Tween::PunchScale(card->gameObject(), {1.5f, 1.5f, 0.0f}, 1.0f);
}

void LevelSelection::LockOk() {
  if (LockDialoge) LockDialoge->SetActive(false);
  IsLocked = false;
}

void LevelSelection::RightFun() {
  if (count < pageCount() - 1) {
    SlidePage(count, kParkedLeft, kArrowSlideSeconds);
    ++count;
    SlidePage(count, kShown, kArrowSlideSeconds);
    if (Leftbtn) Leftbtn->SetActive(true);
  }
  // Tested after the move, with the new count: on three pages, going from 1 to 2 hides the right
  // arrow at once. A tap on the last page moves nothing and only sets the arrows again.
  if (count == pageCount() - 1) {
    if (Leftbtn) Leftbtn->SetActive(true);
    if (rightbtn) rightbtn->SetActive(false);
  }
}

void LevelSelection::LeftFun() {
  if (count > 0) {
    SlidePage(count, kParkedRight, kArrowSlideSeconds);
    --count;
    SlidePage(count, kShown, kArrowSlideSeconds);
    if (rightbtn) rightbtn->SetActive(true);
    // Still short of the first page, the left arrow stays; from page 1 the count drops to 0 and
    // the code below hides it.
    if (count > 0) return;
  }
  if (Leftbtn) Leftbtn->SetActive(false);
  if (rightbtn) rightbtn->SetActive(true);
}

void LevelSelection::Playbtn() {
  // The visible panel also makes CashText ignore Back while the scene loads.
  if (Loading) Loading->SetActive(true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel("GamePlay");
}

void LevelSelection::Back() {
  Prefs().SetString(keys::GamePlay, "NotGame");
  if (Loading) Loading->SetActive(true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel("Garage");
}

}  // namespace ml
