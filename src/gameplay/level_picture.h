// A picture of a level for its card on the level selection: the level seen from above, its
// ground shaded by its materials and its slopes, its water, the woods along its rim, its track
// from start to finish and a chequered flag at the finish. Drawn from the level's file at a low
// resolution (a few milliseconds a level), shared while a screen shows it.
#pragma once

#include <memory>

#include "platform/texture.h"

namespace ml {

// `size` x `size` pixels with rounded corners; nullptr (and a log line) when the level's file
// cannot be read.
std::shared_ptr<Texture> LevelPicture(int levelNumber, int size = 192);

}  // namespace ml
