// The application icon, designed on a unit square (y down) and scaled to the texture.
#include "art/game_icon.h"

#include "platform/sdf.h"

namespace ml {
namespace {

using V = glm::vec2;
using sdf::Box;
using sdf::Circle;
using sdf::Polygon;
using sdf::Union;

constexpr glm::vec4 kTile{0.91f, 0.55f, 0.13f, 1.0f};  // the menus' mud orange
constexpr glm::vec4 kSky{1.0f, 0.78f, 0.42f, 1.0f};
constexpr glm::vec4 kSun{1.0f, 0.95f, 0.80f, 1.0f};
constexpr glm::vec4 kHill{0.30f, 0.45f, 0.32f, 1.0f};  // the menus' green
constexpr glm::vec4 kMud{0.36f, 0.24f, 0.14f, 1.0f};
constexpr glm::vec4 kBody{0.12f, 0.14f, 0.16f, 1.0f};
constexpr glm::vec4 kGlass{0.55f, 0.75f, 0.85f, 1.0f};

float Tile(V p) { return Box(p, V(0.5f), V(0.46f), 0.18f); }
float Inner(V p) { return Box(p, V(0.5f), V(0.40f), 0.13f); }
// The slope the SUV climbs: the line under both wheels, rising to the right.
float Ground(V p) {
  return sdf::Intersect(Inner(p), Polygon(p, {{0.0f, 0.83f}, {1.0f, 0.63f}, {1.0f, 1.0f}, {0.0f, 1.0f}}));
}
// A splash of mud thrown up behind the rear wheel.
float Mud(V p) {
  return Union(Circle(p, {0.20f, 0.64f}, 0.035f),
               Union(Circle(p, {0.15f, 0.58f}, 0.025f), Circle(p, {0.24f, 0.56f}, 0.02f)));
}
// The SUV, nose up the hill to the right: body, cabin and two big wheels.
float Suv(V p) {
  float body = Polygon(p, {{0.26f, 0.60f}, {0.78f, 0.50f}, {0.80f, 0.57f}, {0.29f, 0.67f}});
  float cabin = Polygon(p, {{0.36f, 0.58f}, {0.42f, 0.45f}, {0.62f, 0.41f}, {0.70f, 0.52f}});
  float wheels = Union(Circle(p, {0.35f, 0.67f}, 0.085f), Circle(p, {0.70f, 0.60f}, 0.085f));
  return Union(Union(body, cabin), wheels);
}
float Windows(V p) { return Polygon(p, {{0.42f, 0.55f}, {0.455f, 0.475f}, {0.60f, 0.445f}, {0.645f, 0.515f}}); }
float Hubs(V p) { return Union(Circle(p, {0.35f, 0.67f}, 0.03f), Circle(p, {0.70f, 0.60f}, 0.03f)); }

}  // namespace

std::shared_ptr<Texture> GameIconTexture(int size) {
  auto t = std::make_shared<Texture>(size, size);
  const float side = static_cast<float>(t->width());
  auto paint = [&](glm::vec4 colour, float (*shape)(V)) {
    sdf::Paint(*t, colour, [&](V px) { return shape(px / side) * side; });
  };
  paint(kTile, Tile);
  paint(kSky, Inner);
  sdf::Paint(*t, kSun, [&](V px) { return Circle(px / side, {0.70f, 0.28f}, 0.10f) * side; });
  paint(kHill, Ground);
  paint(kMud, Mud);
  paint(kBody, Suv);
  paint(kGlass, Windows);
  sdf::Paint(*t, kTile, [&](V px) { return Hubs(px / side) * side; });
  t->name = "GameIcon";
  return t;
}

}  // namespace ml
