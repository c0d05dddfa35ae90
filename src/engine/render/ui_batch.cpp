/*
 * Gathers quads and fans as plain triangles in one CPU-side list and hands that list to the GPU
 * only when it must. A change of texture, program or clip first draws what is pending with the old
 * state, which keeps shapes in the order they were given. Begin must follow a successful Init and
 * open each frame, since it resets the state that later calls compare against, and End draws the
 * last run.
 */
#include "engine/render/ui_batch.h"

#include "engine/render/gpu_textures.h"
#include "engine/render/shaders.h"

namespace ml::render {
namespace {
constexpr int kFloats = 8;  // position 2, uv 2, colour 4
}

UiBatch::~UiBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (white_) glDeleteTextures(1, &white_);
}

bool UiBatch::Init(std::string& error) {
  if (!pictures_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
  // Same sources as the picture program; the define in front selects the glyph variant.
  if (!glyphs_.Build("ui text", shaders::kUiVertex, std::string("#define UI_TEXT 1\n") + shaders::kUiFragment, error))
    return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer has to be bound before the pointers are set, because the vertex array records it
  // with each attribute.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  UploadRgba(white_, 1, 1, white, false, false);
  return true;
}

void UiBatch::Begin(int screenWidth, int screenHeight, GLuint sampler) {
  screenW_ = std::max(screenWidth, 1);
  screenH_ = std::max(screenHeight, 1);
  sampler_ = sampler;
  drawCalls_ = 0;
  texture_ = 0;
  clip_ = {0, 0, -1, -1};
  data_.clear();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one: a 0.5 layer over an empty target leaves alpha 0.5,
  // where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, screenW_, screenH_);
  for (ShaderProgram* p : {&glyphs_, &pictures_}) {
    p->Use();
    p->Set("uScreen", glm::vec2(screenW_, screenH_));
    p->Set("uTexture", 0);
  }
  // The loop above ends on the picture program, so the flag has to say pictures or the first run
  // would use the wrong one.
  text_ = false;
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler_);
}

void UiBatch::Use(GLuint texture, bool text) {
  if (!texture) texture = white_;
  if (texture != texture_ || text != text_) {
    // Must come before the new texture and program are set, as the pending vertices belong to the
    // old ones.
    Flush();
    texture_ = texture;
    if (text != text_) (text ? glyphs_ : pictures_).Use();
    text_ = text;
  }
}

void UiBatch::Vertex(const glm::vec2& p, const glm::vec2& uv, const glm::vec4& c) {
  data_.insert(data_.end(), {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

void UiBatch::Quad(GLuint texture, const std::array<glm::vec2, 4>& k, const std::array<glm::vec2, 4>& uv,
                   const glm::vec4& colour, bool text) {
  if (colour.a <= 0.0f) return;
  Use(texture, text);
  for (int i : {0, 1, 2, 0, 2, 3}) Vertex(k[i], uv[i], colour);
}

void UiBatch::Fan(GLuint texture, const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& uvs,
                  const glm::vec4& colour) {
  if (points.size() < 3 || colour.a <= 0.0f) return;
  Use(texture, false);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    Vertex(points[0], uvs[0], colour);
    Vertex(points[i], uvs[i], colour);
    Vertex(points[i + 1], uvs[i + 1], colour);
  }
}

void UiBatch::SetClip(const ClipRect& clip) {
  if (clip == clip_) return;
  Flush();
  clip_ = clip;
  if (clip.width < 0) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom: on a 720-pixel screen, y 100 and height 200 become
    // 720 - 100 - 200 = 420.
    glScissor(clip.x, screenH_ - clip.y - clip.height, std::max(clip.width, 0), std::max(clip.height, 0));
  }
}

void UiBatch::FillScreen(const glm::vec4& colour) {
  // SetClip returns early when no clip is set, so pending shapes are flushed here; otherwise they
  // would land on top of the fill.
  Flush();
  SetClip({0, 0, -1, -1});
  glClearColor(colour.r, colour.g, colour.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void UiBatch::Flush() {
  if (data_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : white_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data_.size() / kFloats));
  data_.clear();
  ++drawCalls_;
}

void UiBatch::End() {
  Flush();
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBindSampler(0, 0);
}

}  // namespace ml::render
