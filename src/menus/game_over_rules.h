// The result screen's decisions, kept apart from its widgets so they read as plain rules.
#pragma once

#include <string_view>

namespace ml::result {

// How the last level ended, from the "GameOver" key.
enum class Outcome { None, LevelComplete, Crash, TimeUp, Fuel };
Outcome ParseOutcome(std::string_view stored);

// The number of stars for `secondsLeft` of a completed level: 1 up to 11 s (the countdown's red
// warning), 2 from 12 s to 30 s, 3 from 31 s. Every completed level earns at least one.
int StarsForTimeLeft(int secondsLeft);

// "UnlockedLevel" after completing `level`: one more when the level was the highest open one.
// Saturates at the int limit rather than wrapping (the level selection brings it back to 15).
int UnlockedAfterComplete(int unlocked, int level);

// Next is offered up to level 14; after the last level there is nothing to go on to.
bool NextAvailable(int level);

// Whether the rating prompt shows after a completed `level` with this "RateStatus".
bool ShowRatePrompt(int rateStatus, int level);

}  // namespace ml::result
