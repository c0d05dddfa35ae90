#include "art/placeholder_picture.h"

#include <map>

#include "platform/sdf.h"

namespace ml {

namespace {
// The landscape on a unit square, y down: a sun up right and two hills along the bottom.
float Landscape(glm::vec2 p) {
  float sun = sdf::Circle(p, {0.70f, 0.30f}, 0.10f);
  float far = sdf::Polygon(p, {{0.18f, 0.78f}, {0.42f, 0.44f}, {0.62f, 0.78f}});
  float near = sdf::Polygon(p, {{0.40f, 0.78f}, {0.62f, 0.54f}, {0.84f, 0.78f}});
  return sdf::Union(sun, sdf::Union(far, near));
}
}  // namespace

std::shared_ptr<Texture> PlaceholderPictureTexture(int size) {
  static std::map<int, std::weak_ptr<Texture>> shared;
  if (auto alive = shared[size].lock()) return alive;
  auto t = RoundedRectTexture(size, size, size * 0.12f, {0.78f, 0.80f, 0.82f, 1.0f});
  const float side = static_cast<float>(t->width());
  sdf::Paint(*t, {0.55f, 0.58f, 0.62f, 1.0f}, [&](glm::vec2 px) { return Landscape(px / side) * side; });
  t->name = "PlaceholderPicture";
  shared[size] = t;
  return t;
}

}  // namespace ml
