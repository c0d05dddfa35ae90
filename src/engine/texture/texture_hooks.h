// For the renderer: told when a texture that it uploaded goes away, so it can free its copy.
#pragma once

#include <cstdint>
#include <functional>

namespace ml {

// Called on the main thread with the texture's rendererId (never 0). Empty: nothing is told.
void SetTextureReleaseHook(std::function<void(std::uint32_t rendererId)> hook);

}  // namespace ml
