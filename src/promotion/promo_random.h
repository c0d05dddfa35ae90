// The random draws of the promotion panels.
#pragma once

namespace ml {

// A uniformly random integer from 0 to count - 1 (0 when count < 1).
int RandomAppIndex(int count);

}  // namespace ml
