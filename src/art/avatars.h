// The player's avatar pictures: eight drivers in round badges, drawn in code from distance shapes
// (platform/sdf.h). The profile stores the number of the chosen one ("userAvatar").
#pragma once

#include <memory>

#include "platform/texture.h"

namespace ml {

inline constexpr int kAvatarCount = 8;

// A `size` x `size` picture of avatar `index` (0 to kAvatarCount - 1; another number draws
// avatar 0), on transparent black outside its badge.
std::shared_ptr<Texture> AvatarTexture(int index, int size);

}  // namespace ml
