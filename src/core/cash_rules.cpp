/*
 * Keeps balance arithmetic within 0 to INT_MAX, counting negative balances, amounts and prices as
 * zero.
 */
#include "core/cash_rules.h"

#include <algorithm>
#include <climits>

namespace ml::cash {

int ReadableCash(int stored) { return std::max(stored, 0); }

// Summing in 64 bits lets INT_MAX plus 5 stop at INT_MAX.
int AddSaturating(int stored, int amount) {
  const long long sum = static_cast<long long>(ReadableCash(stored)) + std::max(amount, 0);
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

bool CanAfford(int stored, int price) { return ReadableCash(stored) >= std::max(price, 0); }

// Paying 50 from 30 leaves 0 and signals no shortfall; CanAfford tells beforehand.
int Pay(int stored, int price) {
  const long long left = static_cast<long long>(ReadableCash(stored)) - std::max(price, 0);
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

std::string Label(int amount) { return std::to_string(amount) + " xp"; }

}  // namespace ml::cash
