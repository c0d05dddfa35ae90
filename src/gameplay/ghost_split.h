// The label of a checkpoint: the seconds lost against the ghost ("+1.4") or gained ("−0.8", with
// the minus sign U+2212), to a tenth.
#pragma once

#include <string>

namespace ml {

std::string SplitText(float seconds);

}  // namespace ml
