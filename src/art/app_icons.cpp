/*
 * Draws square app icons in code: a white vehicle silhouette on a rounded tile with a colour
 * gradient. Each silhouette is a distance function over a unit square with y growing downwards,
 * negative inside the shape and joined from simple parts. AppIconTexture makes the tile, fades its
 * corners, then paints the silhouette AppPictureShape selects, converting between pixels and unit
 * coordinates so the same numbers serve every size. The name lookup and the texture's name index
 * one table by enum value, so the table must keep the enum's order.
 */
#include "art/app_icons.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/sdf.h"

namespace ml {

namespace {
using V = glm::vec2;
using sdf::Box;
using sdf::Circle;
using sdf::Polygon;
using sdf::Segment;
using sdf::Subtract;
using sdf::Union;

// The hole, 0.45 of the radius, is cut before the wheel joins a body, so it takes nothing out of
// the body; where the two overlap, the hole is filled.
float Wheel(V p, V centre, float r) { return Subtract(Circle(p, centre, r), Circle(p, centre, r * 0.45f)); }

float Car(V p) {
  float body = Box(p, {0.5f, 0.56f}, {0.36f, 0.09f}, 0.05f);
  float cabin = Polygon(p, {{0.30f, 0.48f}, {0.38f, 0.33f}, {0.62f, 0.33f}, {0.72f, 0.48f}});
  return Union(Union(body, cabin), Union(Wheel(p, {0.30f, 0.68f}, 0.09f), Wheel(p, {0.70f, 0.68f}, 0.09f)));
}

float Boat(V p) {
  float hull = Polygon(p, {{0.14f, 0.62f}, {0.86f, 0.62f}, {0.72f, 0.76f}, {0.28f, 0.76f}});
  float sail = Polygon(p, {{0.52f, 0.18f}, {0.52f, 0.56f}, {0.78f, 0.56f}});
  float jib = Polygon(p, {{0.46f, 0.26f}, {0.46f, 0.56f}, {0.26f, 0.56f}});
  return Union(hull, Union(sail, jib));
}

float Tractor(V p) {
  float cab = Box(p, {0.40f, 0.40f}, {0.12f, 0.14f}, 0.03f);
  float bonnet = Box(p, {0.62f, 0.52f}, {0.16f, 0.07f}, 0.03f);
  float stack = Box(p, {0.70f, 0.38f}, {0.025f, 0.08f});
  return Union(Union(cab, Union(bonnet, stack)),
               Union(Wheel(p, {0.36f, 0.66f}, 0.16f), Wheel(p, {0.74f, 0.70f}, 0.09f)));
}

float Truck(V p) {
  float bed = Polygon(p, {{0.12f, 0.40f}, {0.60f, 0.40f}, {0.56f, 0.60f}, {0.16f, 0.60f}});
  float cab = Box(p, {0.74f, 0.49f}, {0.12f, 0.12f}, 0.03f);
  float wheels =
      Union(Wheel(p, {0.26f, 0.68f}, 0.08f), Union(Wheel(p, {0.46f, 0.68f}, 0.08f), Wheel(p, {0.76f, 0.68f}, 0.08f)));
  return Union(Union(bed, cab), wheels);
}

float Bike(V p) {
  constexpr float kTube = 0.05f;
  float frame = Union(
      Union(Segment(p, {0.30f, 0.64f}, {0.46f, 0.42f}, kTube), Segment(p, {0.46f, 0.42f}, {0.66f, 0.42f}, kTube)),
      Union(Segment(p, {0.30f, 0.64f}, {0.52f, 0.64f}, kTube), Segment(p, {0.52f, 0.64f}, {0.66f, 0.42f}, kTube)));
  // The fork ends at the centre of the front ring, (0.72, 0.64), so the two must move together.
  float fork = Segment(p, {0.64f, 0.34f}, {0.72f, 0.64f}, kTube);
  float ring = Union(Subtract(Circle(p, {0.28f, 0.64f}, 0.15f), Circle(p, {0.28f, 0.64f}, 0.11f)),
                     Subtract(Circle(p, {0.72f, 0.64f}, 0.15f), Circle(p, {0.72f, 0.64f}, 0.11f)));
  return Union(Union(frame, fork), ring);
}

float Plane(V p) {
  float body = Box(p, {0.5f, 0.5f}, {0.34f, 0.06f}, 0.06f);
  float wing = Polygon(p, {{0.44f, 0.50f}, {0.56f, 0.50f}, {0.48f, 0.20f}, {0.40f, 0.20f}});
  // The wing mirrored about y = 0.5: its tip at 0.20 becomes 0.80.
  float lower = Polygon(p, {{0.44f, 0.50f}, {0.56f, 0.50f}, {0.48f, 0.80f}, {0.40f, 0.80f}});
  float tail = Polygon(p, {{0.16f, 0.50f}, {0.26f, 0.50f}, {0.20f, 0.32f}, {0.14f, 0.32f}});
  return Union(Union(body, tail), Union(wing, lower));
}
}  // namespace

std::optional<AppPicture> AppPictureByName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kAppPictureNames); ++i)
    if (name == kAppPictureNames[i]) return static_cast<AppPicture>(i);
  return std::nullopt;
}

float AppPictureShape(AppPicture picture, glm::vec2 p) {
  switch (picture) {
    case AppPicture::Car: return Car(p);
    case AppPicture::Boat: return Boat(p);
    case AppPicture::Tractor: return Tractor(p);
    case AppPicture::Truck: return Truck(p);
    case AppPicture::Bike: return Bike(p);
    case AppPicture::Plane: return Plane(p);
  }
  // A value outside the enum counts as far outside every shape, so nothing is painted on the tile.
  return 1.0f;
}

std::shared_ptr<Texture> AppIconTexture(AppPicture picture, glm::vec4 colour, int size) {
  const glm::vec4 dark{colour.r * 0.55f, colour.g * 0.55f, colour.b * 0.55f, 1.0f};
  auto t = GradientTexture(size, size, {colour.r, colour.g, colour.b, 1.0f}, dark);
  // Round the tile's corners: clear what lies outside the rounded square.
  const float side = static_cast<float>(t->width());
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      const glm::vec2 px{x + 0.5f, y + 0.5f};
      // The distance is scaled back to pixels, so the edge fades over one pixel at every icon
      // size: half a pixel inside gives 1, on the edge 0.5, a quarter pixel outside 0.25.
      const float inside = std::clamp(0.5f - Box(px / side, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.18f) * side, 0.0f, 1.0f);
      glm::vec4 c = t->GetPixel(x, y);
      // Only alpha is scaled, so the faded edge keeps the gradient's colour.
      t->SetPixel(x, y, {c.r, c.g, c.b, c.a * inside});
    }
  sdf::Paint(*t, {1, 1, 1, 1}, [&](glm::vec2 px) { return AppPictureShape(picture, px / side) * side; });
  t->name = std::string("AppIcon:") + kAppPictureNames[static_cast<int>(picture)];
  return t;
}

}  // namespace ml
