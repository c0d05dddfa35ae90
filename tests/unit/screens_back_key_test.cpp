// The Back key's decision table on the three menu screens.
#include <gtest/gtest.h>

#include "menus/cash_text_back.h"

namespace ml {
namespace {

using backkey::Action;
using backkey::Decide;
using backkey::Dialogs;

// Decide turns a scene name and a set of dialog flags into one action, and the tests call it with
// flags set by hand. Accepted gives the usual starting point, the default flags with
// privacyAccepted at 1. Tests start again from it when an earlier flag must not carry over, since
// a second open dialog can change the answer or leave no action at all.
Dialogs Accepted() {
  Dialogs d;
  d.privacyAccepted = 1;
  return d;
}

TEST(ScreensBackKey, LevelSelection) {
  Dialogs d = Accepted();
  EXPECT_EQ(Decide("Level Selection", d), Action::BackToGarage);
  d.settings = true;
  EXPECT_EQ(Decide("Level Selection", d), Action::CloseSettings);
  d = Accepted();
  d.freeCash = true;
  EXPECT_EQ(Decide("Level Selection", d), Action::CloseFreeCash);
  d = Accepted();
  d.levelLock = true;
  EXPECT_EQ(Decide("Level Selection", d), Action::CloseLevelLock);
  // Two dialogs at once match no row: Back does nothing rather than guess.
  d.settings = true;
  EXPECT_EQ(Decide("Level Selection", d), Action::None);
}

TEST(ScreensBackKey, GarageClosesFreeCashOverInsufficientFirst) {
  Dialogs d = Accepted();
  EXPECT_EQ(Decide("Garage", d), Action::BackToMainMenu);
  d.insufficient = true;
  d.freeCash = true;
  EXPECT_EQ(Decide("Garage", d), Action::CloseFreeCash);
  // With the free-cash dialog gone the other is still open, so a second Back closes it.
  d.freeCash = false;
  EXPECT_EQ(Decide("Garage", d), Action::CloseInsufficient);
  d = Accepted();
  d.unlock = true;
  EXPECT_EQ(Decide("Garage", d), Action::CloseUnlock);
  d = Accepted();
  d.settings = true;
  EXPECT_EQ(Decide("Garage", d), Action::CloseSettings);
  d.insufficient = true;  // settings over an open insufficient-cash dialog: no row holds
  EXPECT_EQ(Decide("Garage", d), Action::None);
}

TEST(ScreensBackKey, MainMenuAfterAcceptance) {
  Dialogs d = Accepted();
  EXPECT_EQ(Decide("MainMenu", d), Action::OpenExit);
  d.exit = true;
  EXPECT_EQ(Decide("MainMenu", d), Action::CloseExit);
  d = Accepted();
  d.settings = true;
  EXPECT_EQ(Decide("MainMenu", d), Action::CloseSettings);
  d = Accepted();
  d.freeCash = true;
  EXPECT_EQ(Decide("MainMenu", d), Action::CloseFreeCash);
  d = Accepted();
  d.privacy = true;
  d.privacyPanelVisible = true;
  EXPECT_EQ(Decide("MainMenu", d), Action::ClosePrivacy);
  // The privacy flag alone is not enough: with its panel out of sight Back neither closes it nor
  // opens the exit dialog.
  d.privacyPanelVisible = false;
  EXPECT_EQ(Decide("MainMenu", d), Action::None);
}

TEST(ScreensBackKey, MainMenuFirstRunOnlyTogglesExit) {
  Dialogs d;
  d.privacyAccepted = 0;
  // The privacy dialog is open and visible, yet before acceptance Back goes to the exit dialog and
  // leaves this one alone.
  d.privacy = true;
  d.privacyPanelVisible = true;
  EXPECT_EQ(Decide("MainMenu", d), Action::OpenExit);
  d.exit = true;
  EXPECT_EQ(Decide("MainMenu", d), Action::CloseExit);
  d.privacyAccepted = 7;  // a damaged "Privacy" value: Back does nothing on the main menu
  EXPECT_EQ(Decide("MainMenu", d), Action::None);
}

TEST(ScreensBackKey, OtherScenesAreNotOurs) {
  // The same flags give an action on all three menu screens, so None comes from the scene name
  // alone.
  EXPECT_EQ(Decide("GamePlay", Accepted()), Action::None);
  EXPECT_EQ(Decide("Game Over", Accepted()), Action::None);
}

}  // namespace
}  // namespace ml
