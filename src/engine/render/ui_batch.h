// A 2D quad batch in screen pixels (origin top-left): textured quads, distance-field glyphs and
// shapes, drawn in the order given, one draw call per run of the same texture, kind (picture or
// glyphs) and clip. Pictures and glyphs have a program each, so neither pays for the other.
#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl.h"
#include "engine/render/shader_program.h"

namespace ml::render {

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left; width < 0: no clip
  bool operator==(const ClipRect&) const = default;
};

class UiBatch {
 public:
  bool Init(std::string& error);
  ~UiBatch();
  void Begin(int screenWidth, int screenHeight, GLuint sampler);
  // A quad with corners in order top-left, top-right, bottom-right, bottom-left.
  void Quad(GLuint texture, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
            const glm::vec4& colour, bool text = false);
  // A triangle fan (first point the centre), for radial fills.
  void Fan(GLuint texture, const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& uvs,
           const glm::vec4& colour);
  void SetClip(const ClipRect& clip);
  // The whole screen in `colour` (opaque), at once: what a full-screen quad of it would give,
  // for the cost of a clear.
  void FillScreen(const glm::vec4& colour);
  void End();
  int drawCalls() const { return drawCalls_; }
  GLuint white() const { return white_; }

 private:
  void Vertex(const glm::vec2& p, const glm::vec2& uv, const glm::vec4& c);
  void Flush();
  void Use(GLuint texture, bool text);
  ShaderProgram pictures_, glyphs_;
  bool text_ = false;  // what the pending run draws
  GLuint vao_ = 0, vbo_ = 0, white_ = 0;
  GLuint texture_ = 0;
  GLuint sampler_ = 0;
  ClipRect clip_{0, 0, -1, -1};
  int screenW_ = 1, screenH_ = 1;
  std::vector<float> data_;
  int drawCalls_ = 0;
};

}  // namespace ml::render
