// Where the 3D view is drawn: straight into the window's framebuffer, or, when the quality level
// asks for anti-aliasing, into a multisampled framebuffer that is resolved into the window's.
#pragma once

#include "engine/render/gl.h"

namespace ml::render {

class FrameTargets {
 public:
  ~FrameTargets();
  // Binds the target for the 3D view of a `width` x `height` frame with `samples` (0 = none).
  void Begin3D(int width, int height, int samples);
  // Resolves into the window's framebuffer and binds it for the UI.
  void End3D();
  int samples() const { return active_ ? samples_ : 0; }

 private:
  void Release();
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
  bool active_ = false;
  int maxSamples_ = -1;
};

}  // namespace ml::render
