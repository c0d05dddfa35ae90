// The three graphics levels. Low is what a first run gets, so it must still look like the game:
// it drops the shadow map, two thirds of the particles, every other terrain sample and the
// ground's texture reads (its painted materials stay), draws less far and keeps a third of the
// plants. Medium draws the full terrain farther with the materials' detail patterns and more
// plants; High adds the sun's shadow map (in place of the soft contact patches), a second scale
// of ground detail, every plant, moving ripples on the water, and smooths edges with a post pass.
// Multisampling is supported but left off: on a software renderer (Mesa llvmpipe) even 2x
// samples cost several times the whole frame.
#include <algorithm>
#include <array>

#include "platform/render.h"

namespace ml::QualitySettings {
namespace {

constexpr std::array<const char*, 3> kNames = {"Low", "Medium", "High"};

constexpr std::array<QualityPreset, 3> kPresets = {{
    {.name = "Low",
     .shadows = false,
     .shadowMapSize = 0,
     .drawDistance = 350.0f,
     .particleShare = 0.35f,
     .msaaSamples = 0,
     .postAntiAliasing = false,
     .terrainDetail = 0.5f,
     .groundDetail = 0,
     .vegetationShare = 0.25f,
     .vegetationDistance = 110.0f,
     .waterRipples = false,
     .contactShadows = true,
     .groundMarks = 120},
    {.name = "Medium",
     .shadows = false,
     .shadowMapSize = 0,
     .drawDistance = 700.0f,
     .particleShare = 0.65f,
     .msaaSamples = 0,
     .postAntiAliasing = false,
     .terrainDetail = 1.0f,
     .groundDetail = 1,
     .vegetationShare = 0.5f,
     .vegetationDistance = 170.0f,
     .waterRipples = false,
     .contactShadows = true,
     .groundMarks = 300},
    {.name = "High",
     .shadows = true,
     .shadowMapSize = 1024,
     .drawDistance = 1500.0f,
     .particleShare = 1.0f,
     .msaaSamples = 0,
     .postAntiAliasing = true,
     .terrainDetail = 1.0f,
     .groundDetail = 2,
     .vegetationShare = 1.0f,
     .vegetationDistance = 260.0f,
     .waterRipples = true,
     .contactShadows = false,
     .groundMarks = 600},
}};

int gLevel = 0;

}  // namespace

void SetQualityLevel(int index, bool) { gLevel = std::clamp(index, 0, static_cast<int>(kNames.size()) - 1); }

int GetQualityLevel() { return gLevel; }

std::span<const char* const> names() { return kNames; }

const QualityPreset& preset(int index) {
  return kPresets[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(kPresets.size()) - 1))];
}

const QualityPreset& current() { return preset(gLevel); }

}  // namespace ml::QualitySettings
