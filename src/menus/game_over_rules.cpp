/*
 * Pure functions that turn stored text and numbers into the result screen's choices, with no state
 * and no access to the store.
 */
#include "menus/game_over_rules.h"

#include <climits>

namespace ml::result {

Outcome ParseOutcome(std::string_view stored) {
  if (stored == "LevelComplete") return Outcome::LevelComplete;
  if (stored == "Crash") return Outcome::Crash;
  if (stored == "TimeUp") return Outcome::TimeUp;
  if (stored == "Fuel") return Outcome::Fuel;
  return Outcome::None;
}

int StarsForTimeLeft(int secondsLeft) {
  if (secondsLeft <= 11) return 1;
  if (secondsLeft <= 30) return 2;
  return 3;
}

int UnlockedAfterComplete(int unlocked, int level) {
  // With level 5 highest, finishing 5 gives 6, while replaying 3 leaves 5.
  if (unlocked != level || unlocked == INT_MAX) return unlocked;
  return unlocked + 1;
}

bool NextAvailable(int level) { return level <= 14; }

bool ShowRatePrompt(int rateStatus, int level) {
  if (rateStatus == 0) return true;
  // A status other than 0 or 1 turns the prompt off at every level.
  if (rateStatus != 1) return false;
  return level == 3 || level == 6 || level == 9 || level == 12 || level == 15 || level == 18;
}

}  // namespace ml::result
