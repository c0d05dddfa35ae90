// What the last frame of the 3D view cost, for the bench and the frame-time panel.
#pragma once

#include <array>

namespace ml::render {

// The passes of a camera's frame, in the order they are drawn.
enum class ScenePass { Shadows, Clear, Objects, Plants, Track, Ground, Sky, Decals, Water, SeeThrough, Sprites, Count };
inline constexpr std::array<const char*, static_cast<int>(ScenePass::Count)> kScenePassNames = {
    "shadows", "clear", "objects", "plants", "track", "ground", "sky", "decals", "water", "see-through", "sprites"};

struct SceneStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;
  int particles = 0;
  // Milliseconds of each pass, every camera added up; filled only while profiling, when the GPU
  // is waited for after each pass (so the figures include the software renderer's shading).
  std::array<double, static_cast<int>(ScenePass::Count)> passMs{};
  // The same in CPU time of every thread of the process (the software renderer's workers
  // included): steadier than wall time on a busy machine.
  std::array<double, static_cast<int>(ScenePass::Count)> passCpuMs{};
  std::array<int, static_cast<int>(ScenePass::Count)> passTriangles{};  // while profiling too
  std::array<int, static_cast<int>(ScenePass::Count)> passPixels{};     // that passed the depth test
};

}  // namespace ml::render
