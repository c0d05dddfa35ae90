/*
 * Blends six ground materials for each sample of a level's height grid and later answers queries
 * about the result. PaintGround derives slope, height above water, moisture and variation,
 * BlendMaterials turns them into shares, and the shares become both colour bytes and weight bytes.
 * Once the weights are in a GroundMaterials component, At reads the nearest sample back, and
 * Dominant and Softness build on At. Arrays indexed by material follow the enum's order, so a new
 * material needs an entry in each palette and in the softness table.
 */
#include "gameplay/ground_materials.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/noise.h"

namespace ml {
namespace {

// Eases from 0 at `a` to 1 at `b` with a flat start and end, and stays at 0 or 1 outside them. `a`
// and `b` must differ. Smooth(30, 42, 36) has t = 0.5 and gives 0.5; callers write 1 - Smooth(...)
// for a share that fades out.
float Smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Clamps before scaling, because a brightened colour can pass 1 and would not fit a byte.
glm::u8vec4 Bytes(const glm::vec4& v) {
  return glm::u8vec4(glm::round(glm::clamp(v, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f));
}

// How much each material gives under a wheel, by GroundMaterial.
constexpr float kSoftness[kGroundMaterialCount] = {0.35f, 0.6f, 1.0f, 0.25f, 0.0f, 0.8f};

}  // namespace

// The tests run from the highest level down, so 11 and up is highland, 6 to 10 forest, and
// anything lower, zero included, meadows. The colours stand in GroundMaterial order.
GroundPalette PaletteForLevel(int levelNumber) {
  GroundPalette p;
  if (levelNumber >= 11) {
    // Highland: thin, dry grass over stony ground, gravel tracks.
    p.colours = {glm::vec4(0.34f, 0.40f, 0.19f, 1), glm::vec4(0.47f, 0.38f, 0.27f, 1),
                 glm::vec4(0.27f, 0.22f, 0.16f, 1), glm::vec4(0.52f, 0.50f, 0.46f, 1),
                 glm::vec4(0.47f, 0.45f, 0.43f, 1), glm::vec4(0.70f, 0.64f, 0.50f, 1)};
    p.dryGrass = {0.55f, 0.50f, 0.28f, 1};
    p.track = GroundMaterial::Gravel;
    p.wetness = 0.35f;
  } else if (levelNumber >= 6) {
    // Forest: deep green, dark soil, more mud in the hollows.
    p.colours = {glm::vec4(0.22f, 0.37f, 0.14f, 1), glm::vec4(0.36f, 0.26f, 0.17f, 1),
                 glm::vec4(0.22f, 0.16f, 0.11f, 1), glm::vec4(0.45f, 0.43f, 0.39f, 1),
                 glm::vec4(0.40f, 0.39f, 0.37f, 1), glm::vec4(0.66f, 0.58f, 0.42f, 1)};
    p.dryGrass = {0.40f, 0.44f, 0.20f, 1};
    p.track = GroundMaterial::Dirt;
    p.wetness = 1.0f;
  } else {
    // Meadows: fresh grass, warm brown tracks.
    p.colours = {glm::vec4(0.29f, 0.46f, 0.16f, 1), glm::vec4(0.46f, 0.34f, 0.21f, 1),
                 glm::vec4(0.27f, 0.20f, 0.13f, 1), glm::vec4(0.50f, 0.47f, 0.42f, 1),
                 glm::vec4(0.45f, 0.42f, 0.39f, 1), glm::vec4(0.74f, 0.66f, 0.48f, 1)};
    p.dryGrass = {0.48f, 0.50f, 0.24f, 1};
    p.track = GroundMaterial::Dirt;
    p.wetness = 0.7f;
  }
  return p;
}

MaterialWeights GroundMaterials::At(float x, float z) const {
  MaterialWeights w{};
  // A grid of n samples has n - 1 gaps: 5 samples over 100 m are 25 m apart. With fewer than two
  // samples the cell is 0, which leads to the all-grass answer below instead of a division by
  // zero.
  const float cell = resolution > 1 ? size / static_cast<float>(resolution - 1) : 0.0f;
  if (cell <= 0.0f || x < 0.0f || z < 0.0f || x > size || z > size ||
      weights.size() != static_cast<std::size_t>(resolution) * resolution) {
    w[static_cast<int>(GroundMaterial::Grass)] = 1.0f;
    return w;
  }
  // Rounds to the nearest sample without interpolating: with 25 m cells, x = 37 gives 1.48 and so
  // column 1. The clamp keeps rounding at the far edge inside the row.
  const int c = std::clamp(static_cast<int>(std::lround(x / cell)), 0, resolution - 1);
  const int r = std::clamp(static_cast<int>(std::lround(z / cell)), 0, resolution - 1);
  const auto& s = weights[static_cast<std::size_t>(r) * resolution + c];
  // Each share was rounded to a byte separately, so the sum can miss 1 by up to 3/255.
  for (int i = 0; i < kGroundMaterialCount; ++i) w[i] = static_cast<float>(s[i]) / 255.0f;
  return w;
}

// On a tie the first material in enum order wins, since max_element returns the first of equal
// values.
GroundMaterial GroundMaterials::Dominant(float x, float z) const {
  const MaterialWeights w = At(x, z);
  return static_cast<GroundMaterial>(std::max_element(w.begin(), w.end()) - w.begin());
}

float GroundMaterials::Softness(float x, float z) const {
  const MaterialWeights w = At(x, z);
  float s = 0.0f;
  for (int i = 0; i < kGroundMaterialCount; ++i) s += w[i] * kSoftness[i];
  return std::clamp(s, 0.0f, 1.0f);
}

// The weights are not visited here, only the grid's shape.
void GroundMaterials::Fields(FieldVisitor& v) {
  v.Field("resolution", resolution);
  v.Field("size", size);
}

// An empty route reads as 1e30, farther than any real distance, and a single point is measured
// directly because it forms no segment.
float DistanceToRoute(const std::vector<RoutePoint>& route, float x, float z) {
  const glm::vec2 p(x, z);
  if (route.empty()) return 1e30f;
  if (route.size() == 1) return glm::length(p - route[0].at);
  float best = 1e30f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const glm::vec2 a = route[i].at, ab = route[i + 1].at - a;
    const float len2 = glm::dot(ab, ab);
    // Projects the point onto the segment and clamps to its ends. Two equal neighbouring points
    // have no direction, so t = 0 measures to the point itself and avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return best;
}

// Starts with `reach` everywhere and lets each stretch lower the samples in its surrounding box.
// Because values only ever go down, overlapping stretches keep the nearest distance and box
// corners beyond `reach` stay at `reach`.
std::vector<float> RouteDistanceField(const std::vector<RoutePoint>& route, int n, float cell, float reach) {
  std::vector<float> field(static_cast<std::size_t>(std::max(n, 0)) * std::max(n, 0), reach);
  if (n < 1 || cell <= 0.0f) return field;
  for (std::size_t i = 0; i < route.size(); ++i) {
    // The last point is paired with itself, which lets a route of one point still mark its
    // surroundings.
    const glm::vec2 a = route[i].at, b = i + 1 < route.size() ? route[i + 1].at : a, ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const int c0 = std::max(0, static_cast<int>((std::min(a.x, b.x) - reach) / cell));
    // The extra 1 makes up for the cast cutting off the fraction. A box wholly outside the grid
    // leaves c1 below c0, or r1 below r0, and its loop does not run.
    const int c1 = std::min(n - 1, static_cast<int>((std::max(a.x, b.x) + reach) / cell) + 1);
    const int r0 = std::max(0, static_cast<int>((std::min(a.y, b.y) - reach) / cell));
    const int r1 = std::min(n - 1, static_cast<int>((std::max(a.y, b.y) + reach) / cell) + 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const glm::vec2 p(static_cast<float>(c) * cell, static_cast<float>(r) * cell);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float& d = field[static_cast<std::size_t>(r) * n + c];
        d = std::min(d, glm::length(p - (a + ab * t)));
      }
  }
  return field;
}

MaterialWeights BlendMaterials(const GroundPalette& palette, float slope, float aboveWater, float moisture,
                               float routeDistance, float roadWidth, float variation) {
  // Each `take` claims a fraction of what earlier ones left, so the order of the calls is the
  // priority. At a slope of 36 degrees rock takes 0.5, then gravel takes 0.8 of the other half,
  // 0.4, leaving 0.1 for the rest.
  MaterialWeights w{};
  float remaining = 1.0f;
  auto take = [&](GroundMaterial m, float share) {
    const float a = remaining * std::clamp(share, 0.0f, 1.0f);
    // Adds instead of assigning, since mud and dirt can each be claimed more than once.
    w[static_cast<int>(m)] += a;
    remaining -= a;
  };
  const float half = roadWidth * 0.5f;
  // Most telling first: what is steep is stone whatever else it is.
  take(GroundMaterial::Rock, Smooth(30.0f, 42.0f, slope));
  take(GroundMaterial::Gravel, Smooth(20.0f, 30.0f, slope) * 0.8f);
  // Silt on the lake beds, sand along the shores.
  take(GroundMaterial::Mud, 1.0f - Smooth(-2.5f, -1.0f, aboveWater));
  take(GroundMaterial::Sand, 1.0f - Smooth(0.5f, 1.7f, aboveWater));
  // The track under the road, and a worn verge beside it where the grass is patchy.
  take(palette.track, 1.0f - Smooth(half - 0.5f, half + 1.5f, routeDistance));
  // For a 6 m road the verge is full up to 3.5 m from the centre line and gone at 9 m; variation
  // breaks it into patches.
  const float verge = (1.0f - Smooth(half + 0.5f, half + 6.0f, routeDistance)) * Smooth(0.3f, 0.7f, variation);
  take(GroundMaterial::Dirt, verge * 0.75f);
  // Wet hollows turn to mud.
  take(GroundMaterial::Mud, Smooth(0.64f, 0.8f, moisture) * palette.wetness);
  // Grass takes all that remains, which makes the shares sum to 1. It has to stay last.
  take(GroundMaterial::Grass, 1.0f);
  return w;
}

// Expects `ground.metres` to hold resolution * resolution heights by rows of z; the outputs use
// the same index.
PaintedGround PaintGround(const LevelDefinition& level, const GeneratedTerrain& ground) {
  const int n = ground.resolution;
  const float cell = n > 1 ? ground.size / static_cast<float>(n - 1) : 1.0f;
  const GroundPalette palette = PaletteForLevel(level.number);
  const float water = level.terrain.waterLevel;
  const int seed = level.terrain.seed;
  PaintedGround out;
  out.paint = std::make_shared<GroundPaint>();
  out.paint->colours.resize(ground.metres.size());
  out.paint->detail.resize(ground.metres.size());
  out.weights.resize(ground.metres.size());
  // Beyond this the route changes nothing in the blend.
  const std::vector<float> routeDistance =
      RouteDistanceField(level.route, n, cell, level.terrain.roadWidth * 0.5f + 8.0f);
  auto height = [&](int c, int r) {
    // The clamp lets the slope below ask for neighbours beyond the border.
    c = std::clamp(c, 0, n - 1);
    r = std::clamp(r, 0, n - 1);
    return ground.metres[static_cast<std::size_t>(r) * n + c];
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const float x = static_cast<float>(c) * cell, z = static_cast<float>(r) * cell;
      const float h = height(c, r);
      // Slope comes from the neighbours on both sides: with 2 m cells, a difference of 4 m along x
      // alone is a gradient of 1, or 45 degrees.
      const float dx = (height(c + 1, r) - height(c - 1, r)) / (2.0f * cell);
      const float dz = (height(c, r + 1) - height(c, r - 1)) / (2.0f * cell);
      const float slope = glm::degrees(std::atan(std::sqrt(dx * dx + dz * dz)));
      const float above = h - water;
      // Moisture: patches a hundred metres wide, wetter near the water and in low ground.
      float moisture = 0.5f + 0.38f * noise::Fractal(x / 90.0f, z / 90.0f, 0.5f, 2, 0.5f, 0, seed);
      // Adds up to 0.35 at or below the waterline, fading out by 4 m above it, and subtracts up to
      // 0.15 by 14 m.
      moisture += 0.35f * (1.0f - Smooth(0.0f, 4.0f, above)) - 0.15f * Smooth(4.0f, 14.0f, above);
      moisture = std::clamp(moisture, 0.0f, 1.0f);
      const float variation = 0.5f + 0.5f * noise::Fractal(x / 9.0f, z / 9.0f, 1.5f, 3, 0.5f, 0, seed + 3);
      const MaterialWeights w = BlendMaterials(palette, slope, above, moisture, DistanceToRoute(level.route, x, z),
                                               level.terrain.roadWidth, variation);
      const std::size_t k = static_cast<std::size_t>(r) * n + c;
      glm::vec4 colour(0.0f);
      for (int i = 0; i < kGroundMaterialCount; ++i) {
        glm::vec4 m = palette.colours[i];
        // Only grass changes colour with moisture, from dryGrass at 0.2 to its full colour at
        // 0.65, and varies in brightness.
        if (i == static_cast<int>(GroundMaterial::Grass))
          m = glm::mix(palette.dryGrass, m, Smooth(0.2f, 0.65f, moisture)) * (0.9f + 0.2f * variation);
        colour += w[i] * m;
        out.weights[k][i] = static_cast<std::uint8_t>(std::lround(std::clamp(w[i], 0.0f, 1.0f) * 255.0f));
      }
      // The brightness factor scaled alpha along with the colour, so alpha is set back to 1.
      colour.a = 1.0f;
      out.paint->colours[k] = Bytes(colour);
      using M = GroundMaterial;
      auto share = [&](M m) { return w[static_cast<int>(m)]; };
      // Detail channels: grass, pebbles, rock, soil (art/ground_textures.h).
      out.paint->detail[k] =
          Bytes({share(M::Grass), share(M::Gravel), share(M::Rock), share(M::Dirt) + share(M::Mud) + share(M::Sand)});
    }
  return out;
}

}  // namespace ml
