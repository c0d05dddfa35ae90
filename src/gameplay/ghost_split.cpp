#include "gameplay/ghost_split.h"

#include <cmath>
#include <cstdlib>

namespace ml {

std::string SplitText(float seconds) {
  const long tenths = std::isfinite(seconds) ? std::lround(seconds * 10.0f) : 0;
  const long whole = std::labs(tenths);
  // A dead heat reads "+0.0": not behind, but not ahead either.
  return std::string(tenths < 0 ? "\u2212" : "+") + std::to_string(whole / 10) + "." + std::to_string(whole % 10);
}

}  // namespace ml
