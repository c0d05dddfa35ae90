/*
 * Draws from one generator, seeded on the first call with a positive count.
 */
#include "promotion/promo_random.h"

#include <random>

namespace ml {

int RandomAppIndex(int count) {
  // An empty range (0 to -1) is not allowed for the distribution. Callers must still check for an
  // empty list, where index 0 is not valid.
  if (count < 1) return 0;
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

}  // namespace ml
