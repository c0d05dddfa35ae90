// The cracks of a broken windscreen, for the vehicle's broken-glass overlay (ScreenOverlay, kind
// BrokenGlass): a few impact points with branching rays and broken rings around them.
#pragma once

#include <memory>
#include <vector>

#include "platform/render.h"

namespace ml {

// The pattern `seed` picks, the same for the same seed on every run. Shared while anything holds it.
std::shared_ptr<const std::vector<ScreenOverlay::Line>> GlassCracks(int seed);

}  // namespace ml
