// Where the 3D view is drawn: straight into the window's framebuffer; into a multisampled
// framebuffer that is resolved into it; or into the window's framebuffer and then copied to a
// texture that an edge-smoothing pass (fast approximate anti-aliasing) draws back over it. The
// quality level picks one.
#pragma once

#include <string>

#include "engine/render/gl.h"
#include "engine/render/shader_program.h"

namespace ml::render {

class FrameTargets {
 public:
  ~FrameTargets();
  // Makes what every mode shares; the smoothing program is built when a quality first smooths
  // edges (a scene start or a settings change, never mid-game).
  bool Init(std::string& error);
  // Binds the target for the 3D view of a `width` x `height` frame.
  void Begin3D(int width, int height, int samples, bool smoothEdges);
  // Resolves or smooths into the window's framebuffer and binds it for the UI.
  void End3D();

 private:
  enum class Mode { Direct, Multisample, Smooth };
  bool Prepare(int width, int height, int samples, Mode mode);
  void Release();
  ShaderProgram smooth_;
  GLuint vao_ = 0;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0, colourTexture_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
  Mode built_ = Mode::Direct, active_ = Mode::Direct;
  int maxSamples_ = -1;
};

}  // namespace ml::render
