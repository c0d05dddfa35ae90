// The game's own application icon: a mud-orange tile with a hill, a low sun and an SUV cresting
// the hill, drawn from distance shapes (platform/sdf.h) at any size. The desktop build's icon
// files (every size the icon theme asks for) are drawn from it at build time (tools/game_icon).
#pragma once

#include <memory>

#include "platform/texture.h"

namespace ml {

// A `size` x `size` picture of the icon on a transparent background (rounded corners).
std::shared_ptr<Texture> GameIconTexture(int size);

}  // namespace ml
