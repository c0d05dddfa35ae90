// Cash arithmetic shared by every screen that shows, pays or spends the player's cash.
//
// Cash is the int preference "Earning". The store is outside input as far as these rules go: a
// hand-edited or corrupted value may be negative or sit near the int limit, so every reading goes
// through ReadableCash() and every change through the saturating helpers below. A reward can never
// wrap the balance round to a negative number, and a negative balance counts as no cash at all.
#pragma once

#include <string>

namespace ml::cash {

// The stored value as the player may use it: negative balances read as 0.
int ReadableCash(int stored);
// stored + amount for a reward, saturating at the int limit (amount below 0 is taken as 0).
int AddSaturating(int stored, int amount);
// Whether a price can be paid from this balance (a negative price is free).
bool CanAfford(int stored, int price);
// The balance after paying `price`; never below 0 (callers check CanAfford first).
int Pay(int stored, int price);
// "2150 xp": the cash label format of every screen.
std::string Label(int amount);

}  // namespace ml::cash
