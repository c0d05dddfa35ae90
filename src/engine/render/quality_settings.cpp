// The three graphics levels. Low is what a first run gets, so it must still look like the game:
// it drops the shadow map, a third of the particles and every other terrain sample, and draws
// less far. Medium draws the full terrain farther with more particles; High adds the sun's
// shadow map, the ground's fine grain and smooths edges with a post pass. Multisampling is supported but left off: on a
// software renderer (Mesa llvmpipe) even 2x samples cost several times the whole frame.
#include <algorithm>
#include <array>

#include "platform/render.h"

namespace ml::QualitySettings {
namespace {

constexpr std::array<const char*, 3> kNames = {"Low", "Medium", "High"};

constexpr std::array<QualityPreset, 3> kPresets = {{
    {"Low", false, 0, 350.0f, 0.35f, 0, false, 0.5f, false},
    {"Medium", false, 0, 700.0f, 0.65f, 0, false, 1.0f, false},
    {"High", true, 1024, 1500.0f, 1.0f, 0, true, 1.0f, true},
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
