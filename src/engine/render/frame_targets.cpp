/*
 * Chooses per frame how the 3D view is anti-aliased and keeps the GPU objects that choice needs.
 * Begin3D turns the requested sample count and smoothing flag into a mode, has Prepare rebuild the
 * objects when mode, size or samples differ, and binds the framebuffer to draw into. End3D must
 * follow it, since it reads the mode left in active_ and the size left in width_ and height_ to
 * resolve or smooth the picture into the window. The built_ field records what exists now, active_
 * what this frame uses.
 */
#include "engine/render/frame_targets.h"

#include <algorithm>

#include "platform/log.h"

namespace ml::render {
namespace {

// One triangle that covers the view, made without a vertex buffer: ids 0, 1 and 2 give p = (0,0),
// (2,0) and (0,2), so the corners land at (-1,-1), (3,-1) and (-1,3). Within the visible part vUv
// runs from 0 to 1.
const char* const kSmoothVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edge smoothing in one pass: find the direction of the local luma edge from the four diagonal
// neighbours and blend along it.
const char* const kSmoothFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColour;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  // The pixel and its diagonal neighbours are read unfiltered: exact texels need no blending,
  // and a filtered read costs a software renderer several times as much.
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, at, 0).rgb;
  float lNW = Luma(texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float lNE = Luma(texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float lSW = Luma(texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float lSE = Luma(texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float lM = Luma(m);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.0312, lMax * 0.125)) {  // flat area: nothing to smooth
    fragColour = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  // Two filtered reads a sixth of the way along the edge either side: the short blend alone,
  // as the wider one's two extra reads cost more than they show at this resolution.
  fragColour = vec4(0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb + texture(uScene, vUv + dir * (1.0 / 6.0)).rgb), 1.0);
}
)";

}  // namespace

// Release leaves vao_ alone because it also runs on every rebuild, so the vertex array is deleted
// here. The GL context must still be current.
FrameTargets::~FrameTargets() {
  Release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The vertex array stays without attributes, but a core profile refuses to draw with none bound.
bool FrameTargets::Init(std::string&) {
  // The smoothing program waits for the quality that smooths edges (Prepare).
  glGenVertexArrays(1, &vao_);
  return true;
}

// Zeroes every name and size, so a second call deletes nothing and the next Prepare finds a
// mismatch. The smoothing program is kept, which lets a resize replace the texture without
// compiling again.
void FrameTargets::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (colourTexture_) glDeleteTextures(1, &colourTexture_);
  fbo_ = colour_ = depth_ = colourTexture_ = 0;
  width_ = height_ = samples_ = 0;
  built_ = Mode::Direct;
}

bool FrameTargets::Prepare(int width, int height, int samples, Mode mode) {
  if (mode == built_ && width == width_ && height == height_ && samples == samples_) return true;
  Release();
  if (mode == Mode::Smooth) {
    if (!smooth_.built()) {
      std::string error;
      if (!smooth_.Build("edge smoothing", kSmoothVertex, kSmoothFragment, error)) {
        Log::Error("Edges are not smoothed: " + error);
        return false;
      }
    }
    // The view is drawn into the window's framebuffer, which has a depth buffer of its own, and
    // copied here for the pass (about 1 ms at 720p): a target of our own would need a second depth
    // buffer, 3.5 MB at 720p.
    glGenTextures(1, &colourTexture_);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    // Only storage is allocated here; End3D fills it each frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture lacks. The shader's two
    // blended reads also rely on linear filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Reads just past the border repeat the edge texel instead of bringing in the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Same sample count as the colour buffer, as a framebuffer with unequal counts is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      Release();
      return false;
    }
  }
  // Recorded only on success, so a failed attempt is never mistaken for a usable target.
  built_ = mode;
  width_ = width;
  height_ = height;
  samples_ = samples;
  return true;
}

void FrameTargets::Begin3D(int width, int height, int samples, bool smoothEdges) {
  // -1 means the limit has not been asked for yet; the query needs a current context, so it waits
  // for the first frame.
  if (maxSamples_ < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  samples = std::min(samples, maxSamples_);
  // Multisampling wins when both are requested. Asking for 8 samples with a limit of 4 gives 4;
  // with a limit of 0 the flag alone decides.
  Mode mode = samples > 1 ? Mode::Multisample : smoothEdges ? Mode::Smooth : Mode::Direct;
  if (mode == Mode::Direct && (built_ != Mode::Direct || smooth_.built())) {
    // A quality without smoothing: its copy of the view (3.5 MB at 720p) and program go.
    Release();
    smooth_.Release();
  }
  if (mode != Mode::Direct && !Prepare(width, height, samples, mode)) {
    // The driver cannot make this target: draw without anti-aliasing from now on.
    maxSamples_ = 0;
    mode = Mode::Direct;
  }
  active_ = mode;
  glBindFramebuffer(GL_FRAMEBUFFER, mode == Mode::Multisample ? fbo_ : 0);
}

void FrameTargets::End3D() {
  // A scissor left on by the 3D drawing would clip both the blit and the smoothing triangle.
  glDisable(GL_SCISSOR_TEST);
  if (active_ == Mode::Multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Resolving samples needs source and destination rectangles of the same size. Only colour is
    // carried over, so the view's depth does not reach the window.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Binds for reading as well as drawing, so the copy below reads the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (active_ == Mode::Smooth) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
    glViewport(0, 0, width_, height_);
    // State left from the 3D view could reject or blend the triangle. These tests stay off
    // afterwards, so later drawing must enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    smooth_.Use();
    smooth_.Set("uScene", 0);
    smooth_.Set("uTexel", glm::vec2(1.0f / width_, 1.0f / height_));
    // A sampler object on unit 0 would override the texture's own filter and wrap settings.
    glBindSampler(0, 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
  }
}

}  // namespace ml::render
