// The body of each style (vehicle_setup.h's BodyStyle), put together from the body kit.
#pragma once

#include "driving/body_kit.h"

namespace ml {

// Adds the parts of `kit.s`'s style to the kit's lists.
void BuildBodyParts(BodyKit& kit);

}  // namespace ml
