/*
 * Measures signed distances from a point to simple shapes and blends shapes into textures. The
 * shape functions keep no state, so a caller can combine their results inside the callback it
 * gives to Paint. Paint samples that callback at each pixel centre and turns the distance into
 * coverage.
 */
#include "platform/sdf.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace ml::sdf {

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius) {
  // A radius above the shorter half side would turn the inner box inside out, so it is capped
  // there.
  radius = std::min({radius, half.x, half.y});
  glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(radius));
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness) {
  glm::vec2 pa = p - a, ba = b - a;
  float len2 = glm::dot(ba, ba);
  // When both ends coincide, h is 0 and the shape is a round dot at `a`.
  float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(pa - ba * h) - thickness * 0.5f;
}

float Polygon(glm::vec2 p, std::span<const glm::vec2> v) {
  // Fewer than three corners enclose nothing; the huge distance makes Paint skip every pixel.
  if (v.size() < 3) return 1e9f;
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    glm::vec2 e = v[j] - v[i], w = p - v[i];
    float len2 = glm::dot(e, e);
    float h = len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec2 b = w - e * h;
    // Squared distances are compared, which leaves a single square root for the end.
    d = std::min(d, glm::dot(b, b));
    // Even-odd crossing test for the sign.
    bool crosses = (v[i].y > p.y) != (v[j].y > p.y);
    // `crosses` is tested first and implies different y values, so the division is never by zero.
    if (crosses && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) inside = !inside;
  }
  float dist = std::sqrt(d);
  return inside ? -dist : dist;
}

void Paint(Texture& t, glm::vec4 color, const std::function<float(glm::vec2)>& shape) {
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      // A distance of -0.5 or less covers the pixel fully, 0 covers half and 0.5 or more nothing.
      float coverage = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      float a = color.a * coverage;
      glm::vec4 dst = t.GetPixel(x, y);
      // "Over" blending with straight (not premultiplied) alpha.
      float outA = a + dst.a * (1.0f - a);
      glm::vec3 rgb = outA > 0 ? (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA : glm::vec3(0);
      t.SetPixel(x, y, glm::vec4(rgb, outA));
    }
  }
}

}  // namespace ml::sdf
