/*
 * Decide picks a rule set by scene name, and an unknown scene yields None. Each rule set tests the
 * flags from top to bottom and returns the first match, changing nothing itself; the caller must
 * clear the flag of whatever it closes, or the next press gets the same answer.
 */
#include "menus/cash_text_back.h"

namespace ml::backkey {
namespace {

Action LevelSelection(const Dialogs& d) {
  if (d.settings && !d.freeCash && !d.levelLock) return Action::CloseSettings;
  if (d.freeCash && !d.settings && !d.levelLock) return Action::CloseFreeCash;
  // Each close rule here requires the other two dialogs to be shut: with settings and levelLock
  // both set, nothing matches and Back does nothing.
  if (d.levelLock && !d.settings && !d.freeCash) return Action::CloseLevelLock;
  if (!d.settings && !d.freeCash && !d.levelLock && !d.exit) return Action::BackToGarage;
  return Action::None;
}

Action Garage(const Dialogs& d) {
  if (d.settings && !d.freeCash && !d.insufficient && !d.unlock) return Action::CloseSettings;
  // The free-cash dialog may sit over the insufficient-cash dialog; it goes first.
  if (d.freeCash && !d.settings && !d.unlock) return Action::CloseFreeCash;
  if (d.unlock && !d.settings && !d.freeCash && !d.insufficient) return Action::CloseUnlock;
  // With freeCash and insufficient both set, the first press closes free cash above and the second
  // arrives here.
  if (d.insufficient && !d.settings && !d.freeCash && !d.unlock) return Action::CloseInsufficient;
  if (!d.settings && !d.freeCash && !d.unlock && !d.insufficient && !d.exit) return Action::BackToMainMenu;
  return Action::None;
}

Action MainMenu(const Dialogs& d) {
  if (d.privacyAccepted == 0) {
    // A first run's privacy panel stays up: Back only toggles the exit dialog over it.
    return d.exit ? Action::CloseExit : Action::OpenExit;
  }
  if (d.privacyAccepted != 1) return Action::None;
  if (!d.exit && !d.settings && !d.freeCash && !d.privacy) return Action::OpenExit;
  // Exit is tested ahead of the other dialogs, so it closes first even if settings is also open.
  if (d.exit) return Action::CloseExit;
  if (d.settings && !d.freeCash && !d.privacy) return Action::CloseSettings;
  if (d.freeCash && !d.settings && !d.privacy) return Action::CloseFreeCash;
  if (d.privacy && !d.settings && !d.freeCash && d.privacyPanelVisible) return Action::ClosePrivacy;
  return Action::None;
}

}  // namespace

Action Decide(std::string_view sceneName, const Dialogs& d) {
  if (sceneName == "Level Selection") return LevelSelection(d);
  if (sceneName == "Garage") return Garage(d);
  if (sceneName == "MainMenu") return MainMenu(d);
  return Action::None;
}

}  // namespace ml::backkey
