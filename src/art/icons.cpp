// Icon shapes for buttons, drawn on a unit square (y down) and scaled to the texture.
#include <cmath>
#include <numbers>

#include <glm/trigonometric.hpp>

#include "art/icons.h"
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

// At 64 pixels this is a line about 7.7 pixels wide.
constexpr float kStroke = 0.12f;  // line width of stroked icons, share of the side

float Arrow(V p, float angle) {
  // An arrow pointing right, turned by `angle` about the centre.
  V q = p - V(0.5f);
  // The sample point is turned by the opposite angle, which turns the shape by `angle`. With y
  // down a positive angle is clockwise: at pi / 2 the point (0.5, 0.88) maps to the tip (0.88,
  // 0.5), so the arrow points down.
  float c = std::cos(-angle), s = std::sin(-angle);
  q = V(c * q.x - s * q.y, s * q.x + c * q.y) + V(0.5f);
  return Polygon(
      q,
      {{0.12f, 0.40f}, {0.52f, 0.40f}, {0.52f, 0.18f}, {0.88f, 0.50f}, {0.52f, 0.82f}, {0.52f, 0.60f}, {0.12f, 0.60f}});
}

// Ten corners 36 degrees apart, alternating between the outer and inner radius, starting at the
// top. The centre is at y 0.53 because a five-pointed star reaches further up than down, here from
// about 0.08 to 0.89.
float Star(V p) {
  std::vector<V> points;
  for (int i = 0; i < 10; ++i) {
    float a = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
    float r = i % 2 == 0 ? 0.45f : 0.19f;
    points.push_back(V(0.5f + r * std::cos(a), 0.53f + r * std::sin(a)));
  }
  return Polygon(p, points);
}

float Gear(V p) {
  float d = Circle(p, V(0.5f), 0.30f);
  for (int i = 0; i < 8; ++i) {
    float a = i * std::numbers::pi_v<float> / 4;
    V dir(std::cos(a), std::sin(a));
    // Each tooth starts at 0.28, inside the disc's 0.30, so no gap opens between them.
    d = Union(d, Segment(p, V(0.5f) + dir * 0.28f, V(0.5f) + dir * 0.40f, 0.13f));
  }
  // The hole is cut last, after all the teeth have joined the disc.
  return Subtract(d, Circle(p, V(0.5f), 0.12f));
}

float Restart(V p) {
  // An open ring with an arrow head at its end.
  float ring = Subtract(Circle(p, V(0.5f), 0.36f), Circle(p, V(0.5f), 0.36f - kStroke));
  // This wedge from the centre removes the ring's upper right part.
  float gap = Polygon(p, {{0.5f, 0.5f}, {0.5f, 0.0f}, {0.9f, 0.0f}, {0.9f, 0.25f}});
  // The head is joined after the cut because its tip, at x 0.62, lies inside the wedge and would
  // be lost with it.
  float head = Polygon(p, {{0.40f, 0.04f}, {0.62f, 0.15f}, {0.42f, 0.30f}});
  return Union(Subtract(ring, gap), head);
}

float Ring(V p, V centre, float radius, float stroke) {
  return Subtract(Circle(p, centre, radius), Circle(p, centre, radius - stroke));
}

// The triangle's base at y 0.37 lies inside the belly, so the two join without a step.
float Water(V p) {
  // A drop: a round belly drawn up to a point, and two waves under it.
  float drop = Union(Circle(p, {0.5f, 0.44f}, 0.19f), Polygon(p, {{0.5f, 0.06f}, {0.33f, 0.37f}, {0.67f, 0.37f}}));
  // A distance well outside the shape, so the first Union simply replaces it.
  float waves = 1.0f;
  for (float y : {0.76f, 0.9f})
    for (int i = 0; i < 3; ++i) {
      // Each pass draws one peak 0.2 wide and ends where the next begins, so three of them run
      // from x 0.2 to 0.8.
      float x = 0.2f + 0.2f * static_cast<float>(i);
      waves = Union(waves, Segment(p, {x, y}, {x + 0.1f, y - 0.05f}, 0.07f));
      waves = Union(waves, Segment(p, {x + 0.1f, y - 0.05f}, {x + 0.2f, y}, 0.07f));
    }
  return Union(drop, waves);
}

float HandBrake(V p) {
  // The parking-brake sign: (P) in a ring, with brackets either side.
  float ring = Ring(p, V(0.5f), 0.27f, 0.07f);
  // The second term is negative only more than 0.22 from the middle, which leaves the two side
  // arcs of the outer ring.
  float brackets = sdf::Intersect(Ring(p, V(0.5f), 0.44f, 0.07f), 0.22f - std::abs(p.x - 0.5f));
  float stem = Segment(p, {0.44f, 0.35f}, {0.44f, 0.66f}, 0.07f);
  // Only the ring's part right of the stem is kept; the two short bars below tie its top and
  // bottom to the stem at x 0.44.
  float bowl = sdf::Intersect(Ring(p, {0.5f, 0.43f}, 0.11f, 0.065f), 0.44f - p.x);
  bowl = Union(bowl, Segment(p, {0.44f, 0.32f}, {0.5f, 0.32f}, 0.065f));
  bowl = Union(bowl, Segment(p, {0.44f, 0.54f}, {0.5f, 0.54f}, 0.065f));
  return Union(Union(ring, brackets), Union(stem, bowl));
}

float Reverse(V p) {
  // A gear knob with an R on it, its lever below.
  float knob = Subtract(Circle(p, {0.5f, 0.4f}, 0.3f), Circle(p, {0.5f, 0.4f}, 0.23f));
  // The lever's top is at y 0.70, the knob's lowest point.
  float lever = Box(p, {0.5f, 0.83f}, {0.06f, 0.13f}, 0.02f);
  float stem = Segment(p, {0.42f, 0.27f}, {0.42f, 0.54f}, 0.065f);
  // Built like the P in HandBrake: a ring clipped at the stem, with bars at its top, y 0.25, and
  // its bottom, y 0.42. The leg then starts from the lower bar.
  float bowl = sdf::Intersect(Ring(p, {0.49f, 0.335f}, 0.085f, 0.06f), 0.42f - p.x);
  bowl = Union(bowl, Segment(p, {0.42f, 0.25f}, {0.49f, 0.25f}, 0.06f));
  bowl = Union(bowl, Segment(p, {0.42f, 0.42f}, {0.49f, 0.42f}, 0.06f));
  float leg = Segment(p, {0.48f, 0.42f}, {0.6f, 0.55f}, 0.065f);
  return Union(Union(knob, lever), Union(stem, Union(bowl, leg)));
}

// The signed distance from `p` to the icon's edge on the unit square, negative inside. IconTexture
// calls it for the samples it paints, so a new icon needs a case here and a name in
// kIconShapeNames.
float Shape(IconShape shape, V p) {
  const float pi = std::numbers::pi_v<float>;
  switch (shape) {
    case IconShape::ArrowRight: return Arrow(p, 0);
    case IconShape::ArrowDown: return Arrow(p, pi / 2);
    case IconShape::ArrowLeft: return Arrow(p, pi);
    case IconShape::ArrowUp: return Arrow(p, -pi / 2);
    case IconShape::Play: return Polygon(p, {{0.25f, 0.15f}, {0.85f, 0.5f}, {0.25f, 0.85f}});
    case IconShape::Pause:
      return Union(Box(p, {0.34f, 0.5f}, {0.09f, 0.32f}, 0.03f), Box(p, {0.66f, 0.5f}, {0.09f, 0.32f}, 0.03f));
    case IconShape::Home:
      // The door reaches y 0.89, just past the wall's foot at 0.88, so no thin sill is left under
      // it.
      return Subtract(Polygon(p, {{0.5f, 0.12f},
                                  {0.9f, 0.48f},
                                  {0.78f, 0.48f},
                                  {0.78f, 0.88f},
                                  {0.22f, 0.88f},
                                  {0.22f, 0.48f},
                                  {0.10f, 0.48f}}),
                      Box(p, {0.5f, 0.75f}, {0.09f, 0.14f}));
    case IconShape::Restart: return Restart(p);
    case IconShape::Gear: return Gear(p);
    case IconShape::Lock: {
      float shackle = Subtract(Circle(p, {0.5f, 0.40f}, 0.22f), Circle(p, {0.5f, 0.40f}, 0.22f - kStroke));
      // Keeps the upper arch of the ring; the two boxes carry its ends down to y 0.56, inside the
      // body that starts at 0.46.
      shackle = sdf::Intersect(shackle, p.y - 0.45f);
      shackle = Union(
          shackle, Union(Box(p, {0.33f, 0.48f}, {kStroke / 2, 0.08f}), Box(p, {0.67f, 0.48f}, {kStroke / 2, 0.08f})));
      float body = Subtract(Box(p, {0.5f, 0.68f}, {0.30f, 0.22f}, 0.05f), Circle(p, {0.5f, 0.66f}, 0.06f));
      return Union(shackle, body);
    }
    case IconShape::Star: return Star(p);
    case IconShape::Close:
      return Union(Segment(p, {0.2f, 0.2f}, {0.8f, 0.8f}, kStroke * 1.3f),
                   Segment(p, {0.8f, 0.2f}, {0.2f, 0.8f}, kStroke * 1.3f));
    case IconShape::Check:
      return Union(Segment(p, {0.15f, 0.52f}, {0.40f, 0.77f}, kStroke * 1.3f),
                   Segment(p, {0.40f, 0.77f}, {0.85f, 0.25f}, kStroke * 1.3f));
    case IconShape::Coin:
      // A rim from 0.32 to 0.42 and a disc of 0.24, with a clear band between them.
      return Union(Subtract(Circle(p, V(0.5f), 0.42f), Circle(p, V(0.5f), 0.32f)), Circle(p, V(0.5f), 0.24f));
    case IconShape::Music:
      return Union(Union(Circle(p, {0.32f, 0.74f}, 0.13f), Segment(p, {0.42f, 0.74f}, {0.42f, 0.15f}, 0.08f)),
                   Segment(p, {0.42f, 0.17f}, {0.74f, 0.30f}, 0.10f));
    case IconShape::Plus:
      return Union(Segment(p, {0.5f, 0.18f}, {0.5f, 0.82f}, kStroke * 1.4f),
                   Segment(p, {0.18f, 0.5f}, {0.82f, 0.5f}, kStroke * 1.4f));
    case IconShape::Minus: return Segment(p, {0.18f, 0.5f}, {0.82f, 0.5f}, kStroke * 1.4f);
    case IconShape::Camera:
      // The inner Subtract makes a ring, and cutting that from the body leaves a solid lens in the
      // middle.
      return Subtract(Union(Box(p, {0.5f, 0.58f}, {0.40f, 0.26f}, 0.06f), Box(p, {0.5f, 0.30f}, {0.14f, 0.06f})),
                      Subtract(Circle(p, {0.5f, 0.58f}, 0.16f), Circle(p, {0.5f, 0.58f}, 0.09f)));
    case IconShape::Cart:
      return Union(Union(Polygon(p, {{0.22f, 0.25f}, {0.88f, 0.25f}, {0.78f, 0.62f}, {0.30f, 0.62f}}),
                         Segment(p, {0.08f, 0.15f}, {0.24f, 0.18f}, 0.07f)),
                   Union(Circle(p, {0.36f, 0.80f}, 0.08f), Circle(p, {0.72f, 0.80f}, 0.08f)));
    case IconShape::Info:
      return Subtract(Circle(p, V(0.5f), 0.44f),
                      Union(Circle(p, {0.5f, 0.28f}, 0.07f), Box(p, {0.5f, 0.62f}, {0.06f, 0.18f})));
    // With h = 0.042 this is negative only where the star's distance is between -2h and 0, so the
    // line is 0.084 wide and lies wholly inside the star's edge. A point 0.1 deep gives 0.058 -
    // 0.042 = 0.016, which is outside: the hollow middle.
    case IconShape::StarOutline: return std::abs(Star(p) + kStroke * 0.35f) - kStroke * 0.35f;
    case IconShape::Trophy: {
      // A cup with two handles on a stem and a foot.
      float cup = Union(Box(p, {0.5f, 0.22f}, {0.24f, 0.06f}), Circle(p, {0.5f, 0.28f}, 0.24f));
      cup = sdf::Intersect(cup, p.y - 0.52f);
      // Rings centred near the cup's sides; their inner halves merge into the cup and the outer
      // halves show as handles.
      float handles =
          Union(Subtract(Circle(p, {0.25f, 0.32f}, 0.12f), Circle(p, {0.25f, 0.32f}, 0.12f - kStroke * 0.6f)),
                Subtract(Circle(p, {0.75f, 0.32f}, 0.12f), Circle(p, {0.75f, 0.32f}, 0.12f - kStroke * 0.6f)));
      // The stem spans y 0.52 to 0.74, from the cup's bottom to the top of the foot.
      float stand = Union(Box(p, {0.5f, 0.63f}, {0.05f, 0.11f}), Box(p, {0.5f, 0.80f}, {0.20f, 0.06f}, 0.03f));
      return Union(Union(cup, handles), stand);
    }
    case IconShape::Water: return Water(p);
    case IconShape::HandBrake: return HandBrake(p);
    case IconShape::Reverse: return Reverse(p);
    case IconShape::Gauge: return Ring(p, V(0.5f), 0.47f, 0.1f);
  }
  // Reached only by a value outside the enum; being outside everywhere, it leaves the texture
  // unpainted.
  return 1.0f;
}

}  // namespace

std::shared_ptr<Texture> IconTexture(IconShape shape, int size, glm::vec4 color) {
  auto t = std::make_shared<Texture>(size, size);
  float side = static_cast<float>(t->width());
  sdf::Paint(*t, color, [&](glm::vec2 px) { return Shape(shape, px / side) * side; });
  int index = static_cast<int>(shape);
  // The range check keeps a value without a name from reading past the table.
  t->name = index >= 0 && index < static_cast<int>(std::size(kIconShapeNames)) ? kIconShapeNames[index] : "Icon";
  return t;
}

std::shared_ptr<Texture> PointerTexture(float degreesClockwise, int size, glm::vec4 color) {
  auto t = std::make_shared<Texture>(size, size);
  const float side = static_cast<float>(t->width());
  const float a = glm::radians(degreesClockwise), c = std::cos(a), s = std::sin(a);
  // The pointer on the unit square, y down: turning the sample point the other way turns the shape.
  auto pointer = [&](V px) {
    V q = px / side - V(0.5f);
    // At 90 degrees the point (0.9, 0.5) maps to the tip (0.5, 0.1), so the pointer that aimed up
    // now aims right.
    q = V(c * q.x + s * q.y, -s * q.x + c * q.y) + V(0.5f);
    return Polygon(q, {{0.5f, 0.1f}, {0.84f, 0.62f}, {0.5f, 0.5f}, {0.16f, 0.62f}}) * side;
  };
  // Taking 0.05 of the side off the distance grows the shape by that much, 3.2 pixels at 64.
  // Painted first, it stays visible as a dark border around the coloured pointer.
  sdf::Paint(*t, {0.0f, 0.0f, 0.0f, 0.6f}, [&](V px) { return pointer(px) - side * 0.05f; });
  sdf::Paint(*t, color, pointer);
  t->name = "Pointer";
  return t;
}

}  // namespace ml
