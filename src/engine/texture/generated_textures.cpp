// Plain UI art drawn by code: panels, buttons, dots and backgrounds.
#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/sdf.h"
#include "platform/texture.h"

namespace ml {

std::shared_ptr<Texture> SolidTexture(int w, int h, glm::vec4 color) {
  auto t = std::make_shared<Texture>(w, h);
  t->Fill(color);
  t->name = "Solid";
  return t;
}

// With a border, the full shape is painted in the border colour and the smaller inner shape is
// blended over it, so a translucent fill lets the border colour show through.
std::shared_ptr<Texture> RoundedRectTexture(int w, int h, float radius, glm::vec4 fill, float border,
                                            glm::vec4 borderColor) {
  auto t = std::make_shared<Texture>(w, h);
  // Taken from the texture, whose constructor may have clamped the sides. `half` serves as both
  // centre and half size.
  glm::vec2 half(t->width() * 0.5f, t->height() * 0.5f);
  sdf::Paint(*t, border > 0 ? borderColor : fill, [&](glm::vec2 p) { return sdf::Box(p, half, half, radius); });
  if (border > 0) {
    glm::vec2 inner = glm::max(half - glm::vec2(border), glm::vec2(0.0f));
    // A 20 pixel square with radius 8 and border 3 gets inner half sides of 7 and an inner radius
    // of 5. Both arcs share a centre, so the ring keeps its width round the corner.
    float innerRadius = std::max(0.0f, radius - border);
    sdf::Paint(*t, fill, [&](glm::vec2 p) { return sdf::Box(p, half, inner, innerRadius); });
  }
  t->name = "RoundedRect";
  return t;
}

std::shared_ptr<Sprite> RoundedPanelSprite(float radius, glm::vec4 fill, float border, glm::vec4 borderColor) {
  radius = std::clamp(radius, 0.0f, 256.0f);
  border = std::clamp(border, 0.0f, 256.0f);
  // Each corner cell holds the curve (or the ring) plus a pixel of edge smoothing; the two pixels
  // between the cells are plain edge, which is what stretches.
  const int corner = static_cast<int>(std::ceil(std::max(radius, border))) + 1;
  // Radius 8 with border 2 gives corner 9 and side 20: cells 0 to 8 and 11 to 19, with 9 and 10
  // between them. The clamps above keep the side at 516 or less.
  const int side = 2 * corner + 2;
  auto texture = RoundedRectTexture(side, side, radius, fill, border, borderColor);
  texture->Apply(/*makeNoLongerReadable=*/true);  // a panel is only drawn
  auto sprite = CreateSprite(texture);
  const float c = static_cast<float>(corner);
  sprite->border = {c, c, c, c};
  sprite->name = "RoundedPanel";
  return sprite;
}

std::shared_ptr<Texture> CircleTexture(int diameter, glm::vec4 fill, float ring) {
  auto t = std::make_shared<Texture>(diameter, diameter);
  float r = t->width() * 0.5f;
  glm::vec2 c(r, r);
  sdf::Paint(*t, fill, [&](glm::vec2 p) {
    float outer = sdf::Circle(p, c, r);
    // With diameter 10 and ring 2, a point 4 from the centre gives max(-1, -1) = -1, inside; at 2
    // it gives max(-3, 1) = 1, in the hole.
    return ring > 0 ? sdf::Subtract(outer, sdf::Circle(p, c, r - ring)) : outer;
  });
  t->name = "Circle";
  return t;
}

std::shared_ptr<Texture> GradientTexture(int w, int h, glm::vec4 top, glm::vec4 bottom, bool horizontal) {
  auto t = std::make_shared<Texture>(w, h);
  int steps = horizontal ? t->width() : t->height();
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      int i = horizontal ? x : y;
      // Dividing by steps - 1 makes the first and last lines the exact colours: five steps give 0,
      // 0.25, 0.5, 0.75 and 1. A single step takes `top` and avoids a division by zero.
      float share = steps > 1 ? static_cast<float>(i) / static_cast<float>(steps - 1) : 0.0f;
      t->SetPixel(x, y, glm::mix(top, bottom, share));
    }
  t->name = "Gradient";
  return t;
}

}  // namespace ml
