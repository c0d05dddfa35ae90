// The picture shown where a downloaded picture cannot be: a grey tile with a small landscape (two
// hills and a sun), drawn by code.
#pragma once

#include <memory>

#include "platform/texture.h"

namespace ml {

// A `size` x `size` placeholder, shared while anything holds it.
std::shared_ptr<Texture> PlaceholderPictureTexture(int size = 128);

}  // namespace ml
