// What the last frame of the 3D view cost, for the bench and the frame-time panel.
#pragma once

namespace ml::render {

struct SceneStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;
  int particles = 0;
};

}  // namespace ml::render
