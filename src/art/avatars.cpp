// Avatar badges drawn on a unit square (y down) and scaled to the texture: a coloured disc, the
// driver's shoulders and head, what they wear on it, and their eyes or goggles.
#include "art/avatars.h"

#include "platform/sdf.h"

namespace ml {
namespace {

using V = glm::vec2;
using C = glm::vec4;
using sdf::Box;
using sdf::Circle;
using sdf::Intersect;
using sdf::Polygon;
using sdf::Segment;
using sdf::Subtract;
using sdf::Union;

// Each value picks an outline in Hat below; a value added without a case there draws nothing on
// the head.
enum class Headwear { Helmet, Cap, Beanie, ShortHair, LongHair, Bandana, Hood, Bald };

// kDrivers fills these fields by position and the four colours share one type, so two of them
// swapped in a row still compile and show only in the picture.
struct Driver {
  C badge, jacket, skin, hat;
  Headwear headwear;
  bool goggles;
};

// One line a driver: badge, jacket, skin, headwear colours and kind, goggles.
constexpr Driver kDrivers[kAvatarCount] = {
    {{0.91f, 0.55f, 0.13f, 1},
     {0.20f, 0.26f, 0.22f, 1},
     {0.96f, 0.80f, 0.65f, 1},
     {0.85f, 0.15f, 0.12f, 1},
     Headwear::Helmet,
     true},
    {{0.30f, 0.45f, 0.32f, 1},
     {0.55f, 0.30f, 0.14f, 1},
     {0.78f, 0.57f, 0.40f, 1},
     {0.15f, 0.35f, 0.70f, 1},
     Headwear::Cap,
     false},
    {{0.35f, 0.85f, 1.00f, 1},
     {0.85f, 0.20f, 0.25f, 1},
     {0.55f, 0.36f, 0.24f, 1},
     {1.00f, 0.80f, 0.20f, 1},
     Headwear::Beanie,
     false},
    {{1.00f, 0.80f, 0.20f, 1},
     {0.16f, 0.20f, 0.40f, 1},
     {0.99f, 0.86f, 0.74f, 1},
     {0.35f, 0.22f, 0.12f, 1},
     Headwear::ShortHair,
     true},
    {{0.62f, 0.36f, 0.72f, 1},
     {0.12f, 0.12f, 0.14f, 1},
     {0.86f, 0.66f, 0.50f, 1},
     {0.95f, 0.75f, 0.35f, 1},
     Headwear::LongHair,
     false},
    {{0.85f, 0.25f, 0.20f, 1},
     {0.30f, 0.45f, 0.32f, 1},
     {0.40f, 0.27f, 0.18f, 1},
     {0.10f, 0.10f, 0.10f, 1},
     Headwear::Bandana,
     true},
    {{0.22f, 0.30f, 0.36f, 1},
     {0.91f, 0.55f, 0.13f, 1},
     {0.93f, 0.76f, 0.60f, 1},
     {0.91f, 0.55f, 0.13f, 1},
     Headwear::Hood,
     false},
    {{0.55f, 0.70f, 0.30f, 1},
     {0.45f, 0.20f, 0.45f, 1},
     {0.70f, 0.50f, 0.35f, 1},
     {0.70f, 0.50f, 0.35f, 1},
     Headwear::Bald,
     true},
};

// Dome and the hood follow this centre, but the brims, side hair, eyes and smile are placed by
// absolute numbers, so moving the head means moving those too.
constexpr V kHead{0.5f, 0.46f};
// Every dome in Hat has a larger radius, 0.2 to 0.235, so no rim of skin shows around it.
constexpr float kHeadRadius = 0.19f;

float Badge(V p) { return Circle(p, V(0.5f), 0.48f); }

// The box reaches down to y 1.17, past the picture; intersecting it with the badge trims the
// jacket to the disc's curve.
float Shoulders(V p) { return Intersect(Badge(p), Box(p, {0.5f, 0.93f}, {0.34f, 0.24f}, 0.16f)); }

// The upper part of a circle around the head, above `cut` (y grows down).
float Dome(V p, float radius, float cut) { return Intersect(Circle(p, kHead, radius), p.y - cut); }

float Hat(Headwear kind, V p) {
  switch (kind) {
    case Headwear::Helmet: return Union(Dome(p, 0.235f, 0.47f), Box(p, {0.5f, 0.47f}, {0.24f, 0.03f}, 0.02f));
    // The peak runs from x 0.40 to 0.80, past the head's right edge at 0.69, so the cap faces
    // right.
    case Headwear::Cap: return Union(Dome(p, 0.205f, 0.40f), Box(p, {0.60f, 0.40f}, {0.20f, 0.03f}, 0.03f));
    case Headwear::Beanie:
      return Union(Union(Dome(p, 0.205f, 0.39f), Box(p, {0.5f, 0.38f}, {0.21f, 0.04f}, 0.02f)),
                   Circle(p, {0.5f, 0.21f}, 0.05f));
    // The circle cut away sits right of centre, which bares the forehead under an uneven fringe.
    case Headwear::ShortHair: return Subtract(Dome(p, 0.205f, 0.42f), Circle(p, {0.56f, 0.47f}, 0.13f));
    case Headwear::LongHair:
      return Union(Dome(p, 0.21f, 0.40f),
                   Union(Box(p, {0.32f, 0.55f}, {0.05f, 0.16f}, 0.05f), Box(p, {0.68f, 0.55f}, {0.05f, 0.16f}, 0.05f)));
    case Headwear::Bandana:
      return Union(Dome(p, 0.2f, 0.36f), Polygon(p, {{0.66f, 0.33f}, {0.80f, 0.40f}, {0.74f, 0.46f}}));
    // The hole's top is at y 0.31 and the head's at 0.27, so the hood overlaps the brow.
    case Headwear::Hood: return Subtract(Circle(p, kHead + V(0, 0.02f), 0.26f), Circle(p, kHead + V(0, 0.03f), 0.18f));
    case Headwear::Bald: return 1.0f;  // nothing on the head
  }
  return 1.0f;
}

float Eyes(V p) { return Union(Circle(p, {0.43f, 0.48f}, 0.025f), Circle(p, {0.57f, 0.48f}, 0.025f)); }

// The strap spans x 0.29 to 0.71, just past both sides of the head. Lenses must use the same two
// centres: its smaller circles leave a dark rim 0.023 wide.
float Goggles(V p) {
  float lenses = Union(Circle(p, {0.42f, 0.47f}, 0.06f), Circle(p, {0.58f, 0.47f}, 0.06f));
  return Union(lenses, Box(p, {0.5f, 0.47f}, {0.21f, 0.015f}));
}

float Lenses(V p) { return Union(Circle(p, {0.42f, 0.47f}, 0.037f), Circle(p, {0.58f, 0.47f}, 0.037f)); }

// A thin ring cut to the part below y 0.56, which leaves a shallow arc ending at y 0.59.
float Smile(V p) {
  float ring = Subtract(Circle(p, {0.5f, 0.52f}, 0.07f), Circle(p, {0.5f, 0.52f}, 0.05f));
  return Intersect(ring, 0.56f - p.y);
}

}  // namespace

std::shared_ptr<Texture> AvatarTexture(int index, int size) {
  const Driver& d = kDrivers[index >= 0 && index < kAvatarCount ? index : 0];
  auto t = std::make_shared<Texture>(size, size);
  const float side = static_cast<float>(t->width());
  // Shapes work on the unit square, so the pixel is divided by the side going in and the distance
  // multiplied by it coming out: 0.01 becomes 1.28 pixels at side 128.
  auto paint = [&](C colour, auto shape) { sdf::Paint(*t, colour, [&](V px) { return shape(px / side) * side; }); };
  const C dark{0.10f, 0.08f, 0.07f, 1}, glass{0.55f, 0.85f, 0.95f, 1};
  // Painted back to front. The hat must come before the goggles, because the helmet's brim covers
  // y 0.44 to 0.50 and the goggles sit at 0.47.
  paint(d.badge, Badge);
  paint(d.jacket, Shoulders);
  paint(d.skin, [](V p) { return Circle(p, kHead, kHeadRadius); });
  paint(d.hat, [&](V p) { return Hat(d.headwear, p); });
  if (d.goggles) {
    paint(dark, Goggles);
    paint(glass, Lenses);
  } else {
    paint(dark, Eyes);
  }
  paint(dark, Smile);
  // The name keeps the number asked for, even when driver 0 was drawn in its place.
  t->name = "Avatar" + std::to_string(index);
  return t;
}

}  // namespace ml
