// The text of the level countdown label.
//
// The remaining time is shown the way a clock "hh:mm:ss" reads when cut down to what fits the
// label: above one minute the last digit of the minutes and the seconds (" 2:05"), from one
// minute down only the seconds (" 45 Sec"). Both start with a space, as the label art expects.
#pragma once

#include <string>

namespace ml {

// `secondsLeft` is rounded to the nearest millisecond first, like the duration the label is
// built from; negative values (a long last frame) show as zero.
std::string CountdownLabel(double secondsLeft);

}  // namespace ml
