// The ground's pictures, drawn in code from noise (platform/noise.h) when a level is first built:
// the detail texture whose four channels are the materials' grey patterns, and the colour texture
// of the track a level's route is drawn with. All of them tile.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/texture.h"

namespace ml {

// Which grey pattern of the detail texture each channel holds; 0.5 leaves a colour as painted.
enum class GroundPattern { Grass = 0, Gravel = 1, Rock = 2, Soil = 3 };

// `size` x `size` (a power of two up to 256), tiling: r grass tufts and blades, g pebbles, b rock
// with cracks, a soil clods and speckle. Made once a run per size and shared.
std::shared_ptr<Texture> GroundDetailTexture(int size = 128);

// The track: u runs across it (0 and 1 are its soft, frayed edges), v along it, tiling in v.
// Two darker, smoother wheel ruts with puddles standing in them, a greener crown between them,
// loose stones and worn grass at the edges. `soil` is the track's colour (dirt or gravel). Made once
// a run for each colour and size and shared.
std::shared_ptr<Texture> TrackTexture(glm::vec4 soil, int width = 96, int length = 384);

}  // namespace ml
