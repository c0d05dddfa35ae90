// What the device Back key does on the three menu screens, as a pure decision over which dialogs
// are open. Back closes one dialog per press, in a fixed order of priority per screen, and with
// nothing open steps one screen back (level selection -> garage -> main menu) or, on the main
// menu, asks whether to quit. The CashText component gathers the state and carries out the action.
#pragma once

#include <string_view>

namespace ml::backkey {

enum class Action {
  None,
  CloseSettings,  // discards unsaved settings, then hides the dialog
  CloseFreeCash,
  CloseLevelLock,     // the level selection's locked-level dialog
  CloseUnlock,        // the garage's purchase confirmation
  CloseInsufficient,  // the garage's insufficient-cash dialog
  OpenExit,
  CloseExit,
  ClosePrivacy,  // the main menu's privacy panel, reopened after the first run
  BackToGarage,
  BackToMainMenu,
};

struct Dialogs {
  bool exit = false;
  bool settings = false;
  bool freeCash = false;
  bool privacy = false;              // CashText.Privacy: the privacy panel was opened
  bool privacyPanelVisible = false;  // the main menu's PrivacyPolicy is showing
  bool levelLock = false;
  bool unlock = false;
  bool insufficient = false;
  int privacyAccepted = 0;  // the "Privacy" key
};

Action Decide(std::string_view sceneName, const Dialogs& d);

}  // namespace ml::backkey
