/*
 * Paints a level seen from above into a texture and shares it between callers. LevelPicture first
 * looks for a live picture of the same level and size; failing that it reads the level file and
 * hands the definition to Paint. Paint generates the terrain again at a coarse resolution and
 * colours it pixel by pixel, then draws the track, start and flag over it, and trims the corners
 * last so that they cut everything. The cache holds weak pointers, so a picture lives only as long
 * as a caller keeps it.
 */
#include "gameplay/level_picture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "gameplay/ground_materials.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/content.h"
#include "platform/log.h"
#include "platform/noise.h"
#include "platform/sdf.h"

namespace ml {
namespace {

// On a 600 m terrain this puts the samples 600 / 96 = 6.25 m apart.
constexpr int kResolution = 97;  // heightfield samples per side for the picture

// Also works with a > b, which turns the curve round: Smooth(110, 40, edge) is 1 up to 40 m from
// the rim and 0 from 110 m on. a and b must differ, or this divides by zero.
float Smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

std::shared_ptr<Texture> Paint(const LevelDefinition& level, int size) {
  // A copy, so that only the resolution changes and the caller's definition stays as read.
  TerrainDefinition coarse = level.terrain;
  coarse.resolution = kResolution;
  const GeneratedTerrain ground = GenerateTerrain(coarse, level.route);
  const GroundPalette palette = PaletteForLevel(level.number);
  // The part of the map the level is played on: around its route and finish, square.
  glm::vec2 lo(level.finish), hi(level.finish);
  for (const RoutePoint& p : level.route) {
    lo = glm::min(lo, p.at);
    hi = glm::max(hi, p.at);
  }
  // Adds 60 m of margin at both ends of the longer extent: a route spanning 300 by 200 m gives a
  // 420 m square. The cap keeps the square no larger than the ground.
  const float side = std::min(ground.size, std::max(hi.x - lo.x, hi.y - lo.y) + 120.0f);
  const glm::vec2 centre = (lo + hi) * 0.5f;
  // Slides the square back onto the map instead of shrinking it. With a centre of (100, 300) and a
  // side of 420, the corner (-110, 90) becomes (0, 90).
  const glm::vec2 origin = glm::clamp(centre - glm::vec2(side * 0.5f), glm::vec2(0.0f), glm::vec2(ground.size - side));
  const float metresPerPixel = side / static_cast<float>(size);
  const glm::vec3 sun = glm::normalize(glm::vec3(-0.5f, 0.8f, 0.4f));
  auto t = std::make_shared<Texture>(size, size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // North (+z) up: the picture's top row is the far side of the map.
      const float x = origin.x + (static_cast<float>(px) + 0.5f) * metresPerPixel;
      const float z = origin.y + side - (static_cast<float>(py) + 0.5f) * metresPerPixel;
      const float h = ground.HeightAt(x, z);
      const float e = metresPerPixel;
      // The normal from height differences across two pixels. The middle term is that shared run
      // of 2e, so level ground gives exactly (0, 1, 0).
      const glm::vec3 n = glm::normalize(glm::vec3(ground.HeightAt(x - e, z) - ground.HeightAt(x + e, z), 2.0f * e,
                                                   ground.HeightAt(x, z - e) - ground.HeightAt(x, z + e)));
      // Rounding can push n.y just past 1, where acos would return nan; hence the clamp.
      const float slope = glm::degrees(std::acos(std::clamp(n.y, -1.0f, 1.0f)));
      const float above = h - level.terrain.waterLevel;
      const MaterialWeights w = BlendMaterials(palette, slope, above, 0.5f, DistanceToRoute(level.route, x, z),
                                               level.terrain.roadWidth * 1.6f, 0.5f);
      glm::vec3 c(0.0f);
      for (int i = 0; i < kGroundMaterialCount; ++i) c += w[i] * glm::vec3(palette.colours[i]);
      // Woods: dark crowns where the rim's forest and the clumps inside it stand.
      const float edge = std::min({x, z, ground.size - x, ground.size - z});
      // Noise and nearness to the rim each add up to half. At the rim with noise at 0 the sum is
      // 0.5, which already gives about 0.65 of full woods.
      const float woods = Smooth(0.35f, 0.6f,
                                 noise::Fractal(x / 25.0f, z / 25.0f, 0.5f, 3, 0.5f, 0, level.terrain.seed) * 0.5f +
                                     0.5f * Smooth(110.0f, 40.0f, edge));
      c = glm::mix(c, glm::vec3(0.10f, 0.24f, 0.10f), woods * w[static_cast<int>(GroundMaterial::Grass)] * 0.8f);
      // Ranges from 0.8 in shade to 1.55 facing the sun, so a channel can pass 1; SetPixel below
      // gets the clamped colour.
      c *= 0.8f + 0.75f * std::max(glm::dot(n, sun), 0.0f);
      // Water replaces the shaded ground colour altogether and reaches its darkest at 3 m deep.
      if (above < 0.0f)
        c = glm::mix(glm::vec3(0.25f, 0.45f, 0.55f), glm::vec3(0.08f, 0.22f, 0.36f), Smooth(0.0f, 3.0f, -above));
      t->SetPixel(px, py, glm::vec4(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)), 1.0f));
    }
  // The track, start to finish, and the finish flag.
  auto toPixel = [&](glm::vec2 p) {
    // The inverse of the mapping in the pixel loop, with z flipped the same way; change both
    // together or the track drifts off the ground.
    return glm::vec2((p.x - origin.x) / metresPerPixel, (origin.y + side - p.y) / metresPerPixel);
  };
  for (std::size_t i = 0; i + 1 < level.route.size(); ++i) {
    const glm::vec2 a = toPixel(level.route[i].at), b = toPixel(level.route[i + 1].at);
    sdf::Paint(*t, {0.95f, 0.85f, 0.6f, 0.95f}, [&](glm::vec2 p) { return sdf::Segment(p, a, b, size / 48.0f); });
  }
  const glm::vec2 start = toPixel(level.route.front().at), finish = toPixel(level.finish);
  sdf::Paint(*t, {0.2f, 0.85f, 0.3f, 1.0f}, [&](glm::vec2 p) { return sdf::Circle(p, start, size / 28.0f); });
  const float cell = size / 40.0f;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      // Picture y grows downwards, so the two rows, 3 and 1 cells above the finish, stand over it.
      // A cell is half a square's width, hence the steps of two cells.
      const glm::vec2 centre = finish + glm::vec2((c - 1) * cell * 2.0f, (r - 0.5f) * cell * 2.0f - cell * 2.0f);
      sdf::Paint(*t, (r + c) % 2 ? glm::vec4(1.0f) : glm::vec4(0.05f, 0.05f, 0.05f, 1.0f),
                 [&](glm::vec2 p) { return sdf::Box(p, centre, glm::vec2(cell)); });
    }
  sdf::Paint(*t, {0.9f, 0.9f, 0.9f, 1.0f}, [&](glm::vec2 p) {
    return sdf::Segment(p, finish + glm::vec2(-cell * 3, -cell * 4), finish + glm::vec2(-cell * 3, cell * 2),
                        cell * 0.6f);
  });
  // Rounded corners, so the picture is the card's face.
  const float radius = size * 0.14f, half = size * 0.5f;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      const float d = sdf::Box({px + 0.5f, py + 0.5f}, glm::vec2(half), glm::vec2(half), radius);
      // The distance is negative inside the shape. Alpha falls from 1 at one pixel inside the edge
      // to 0 at the edge and beyond; pixels deeper in are left alone.
      if (d > -1.0f) {
        glm::vec4 c = t->GetPixel(px, py);
        c.a *= std::clamp(-d, 0.0f, 1.0f);
        t->SetPixel(px, py, c);
      }
    }
  t->name = "Level " + std::to_string(level.number);
  t->Apply(true);
  return t;
}

}  // namespace

std::shared_ptr<Texture> LevelPicture(int levelNumber, int size) {
  // Shared while some screen shows it, so a screen built again meanwhile draws nothing anew; let
  // go with the last screen, so the driving scene does not carry fifteen pictures.
  static std::map<std::pair<int, int>, std::weak_ptr<Texture>> made;
  // A new key starts as an empty weak pointer, which locks to null just like an expired one. After
  // a failed read it stays empty, so the next call tries the file again.
  std::weak_ptr<Texture>& entry = made[{levelNumber, size}];
  if (auto kept = entry.lock()) return kept;
  std::string error;
  auto file = LoadContent(LevelFileName(levelNumber), error);
  LevelDefinition level;
  // ReadLevelFile does not set the number, and Paint needs it for the palette and the texture's
  // name.
  level.number = levelNumber;
  if (!file || !ReadLevelFile(*file, level, error)) {
    Log::Error("No picture of level " + std::to_string(levelNumber) + ": " + error);
    return nullptr;
  }
  auto picture = Paint(level, std::clamp(size, 16, 512));
  entry = picture;
  return picture;
}

}  // namespace ml
