#include "gameplay/countdown_label.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ml {

std::string CountdownLabel(double secondsLeft) {
  std::int64_t ms = static_cast<std::int64_t>(std::llround(secondsLeft * 1000.0));
  if (ms < 0) ms = 0;
  const int seconds = static_cast<int>((ms / 1000) % 60);
  const int minutes = static_cast<int>((ms / 60000) % 60);
  char text[16];
  if (ms > 60000) {
    // Only the last digit of the minutes fits; levels stay below ten minutes.
    std::snprintf(text, sizeof text, " %d:%02d", minutes % 10, seconds);
  } else {
    std::snprintf(text, sizeof text, " %02d Sec", seconds);
  }
  return text;
}

}  // namespace ml
