/*
 * Shapes a square grid of heights in passes and turns the result into a heightfield. Each pass
 * works on what the one before left, so their order in GenerateTerrain decides the outcome: the
 * road profile is sampled from ground that already has its features and rim, and the deck pass
 * comes last so that nothing raises the ground again. Features, rim and road fade out through
 * Smooth. The finished grid is kept twice, as world heights for HeightAt and as 0..1 values with a
 * minimum and a span for the terrain components.
 */
#include "gameplay/level_terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>

namespace ml {

namespace {

using Kind = TerrainFeature::Kind;

constexpr float kRimWidth = 48.0f;   // metres from the edge over which the land rises
constexpr float kRimHeight = 26.0f;  // metres the rim rises at the very edge, on average

// The clamp lets callers pass a raw ratio from outside 0..1. The slope is zero at both ends, so a
// blend starts and stops without a crease.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Unsigned arithmetic wraps in a defined way, so a seed gives the same ground on every run,
// negative coordinates included. The low 24 bits fit a float exactly and are mapped to -1..1.
float Hash(int seed, int x, int z) {
  std::uint32_t h = static_cast<std::uint32_t>(seed) * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h = (h ^ (h >> 15)) * 0xC2B2AE3Du;
  h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
  h = (h ^ (h >> 13)) * 0x165667B1u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

float ValueNoise(int seed, float x, float z) {
  // floor, not a plain cast, because a cast rounds -0.5 to 0 and would put it in the wrong cell.
  const int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
  const float fx = Smooth(x - x0), fz = Smooth(z - z0);
  const float a = Hash(seed, x0, z0), b = Hash(seed, x0 + 1, z0);
  const float c = Hash(seed, x0, z0 + 1), d = Hash(seed, x0 + 1, z0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

// Distance from p to the polyline, and the index / fraction of the nearest segment.
float DistanceToLine(const std::vector<glm::vec2>& line, glm::vec2 p) {
  float best = 1e30f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const glm::vec2 a = line[i], ab = line[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    // Two equal points make a segment of no length; t = 0 then measures to the point itself.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  if (line.size() == 1) best = glm::length(p - line[0]);
  return best;
}

// Square grid of samples stored row by row, columns along x and rows along z. The samples include
// both edges, so n samples span n - 1 cells and the resolution must be at least 2: 257 samples
// over 512 m lie 2 m apart.
class Grid {
 public:
  Grid(const TerrainDefinition& t) : n_(t.resolution), cell_(t.size / float(t.resolution - 1)), h_(n_ * n_, t.base) {}
  int n() const { return n_; }
  float cell() const { return cell_; }
  float& at(int col, int row) { return h_[static_cast<std::size_t>(row) * n_ + col]; }
  glm::vec2 pos(int col, int row) const { return {col * cell_, row * cell_}; }
  std::vector<float>& heights() { return h_; }
  float Sample(float x, float z) const {
    const float fx = std::clamp(x / cell_, 0.0f, float(n_ - 1)), fz = std::clamp(z / cell_, 0.0f, float(n_ - 1));
    // Stopping at n - 2 keeps the neighbours at c + 1 and r + 1 inside the grid. On the far edge
    // of a 5-sample grid fx is 4, so c is 3 and tx is 1, which gives the last sample exactly.
    const int c = std::min(static_cast<int>(fx), n_ - 2), r = std::min(static_cast<int>(fz), n_ - 2);
    const float tx = fx - c, tz = fz - r;
    auto h = [&](int cc, int rr) { return h_[static_cast<std::size_t>(rr) * n_ + cc]; };
    const float a = h(c, r) + (h(c + 1, r) - h(c, r)) * tx;
    const float b = h(c, r + 1) + (h(c + 1, r + 1) - h(c, r + 1)) * tx;
    return a + (b - a) * tz;
  }
  // Visits every sample within `reach` metres of the box around the points.
  template <class F>
  void Around(const std::vector<glm::vec2>& pts, float reach, F&& f) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 p : pts) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The extra sample makes up for the cast rounding down. The area is a box, so f also gets
    // samples beyond `reach` and has to apply its own fall-off.
    const int c0 = std::max(0, static_cast<int>((lo.x - reach) / cell_)),
              c1 = std::min(n_ - 1, static_cast<int>((hi.x + reach) / cell_) + 1);
    const int r0 = std::max(0, static_cast<int>((lo.y - reach) / cell_)),
              r1 = std::min(n_ - 1, static_cast<int>((hi.y + reach) / cell_) + 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) f(c, r, pos(c, r));
  }

 private:
  // Must stay declared before h_, whose initialiser uses n_ for its size.
  int n_;
  float cell_;
  std::vector<float> h_;
};

void ApplyNoise(Grid& g, const TerrainDefinition& t) {
  for (int r = 0; r < g.n(); ++r)
    for (int c = 0; c < g.n(); ++c) {
      const glm::vec2 p = g.pos(c, r);
      // Assigns instead of adding, so this pass has to come before the others.
      g.at(c, r) = t.base + t.roughness * TerrainNoise(t.seed, p.x, p.y);
    }
}

void ApplyFeature(Grid& g, const TerrainFeature& f, float waterLevel) {
  switch (f.kind) {
    case Kind::Hill:
    case Kind::Valley: {
      const float sign = f.kind == Kind::Hill ? 1.0f : -1.0f;
      // The bell is cut off at 1.5 radii, where exp(-5.625) leaves about 0.4 % of the height: some
      // 7 cm on a 20 m hill. The sign comes from the kind alone, as the height's own sign is
      // dropped.
      g.Around(f.points, f.radius * 1.5f, [&](int c, int r, glm::vec2 p) {
        const float d = glm::length(p - f.points[0]) / f.radius;
        g.at(c, r) += sign * std::abs(f.height) * std::exp(-2.5f * d * d);
      });
      break;
    }
    case Kind::Plateau:
    case Kind::Lake:
    case Kind::Island: {
      const float top = f.kind == Kind::Lake ? waterLevel - f.depth : f.height;
      g.Around(f.points, f.radius + f.edge, [&](int c, int r, glm::vec2 p) {
        const float d = glm::length(p - f.points[0]);
        // Full strength inside the radius, none beyond radius + edge. With radius 30 and edge 10,
        // a sample 35 m out moves half way to its target.
        const float s = 1.0f - Smooth((d - f.radius) / f.edge);
        float& h = g.at(c, r);
        // A lake only digs, an island only raises; a plateau levels both ways.
        const float target = f.kind == Kind::Lake ? std::min(h, top) : f.kind == Kind::Island ? std::max(h, top) : top;
        h += (target - h) * s;
      });
      break;
    }
    case Kind::Ravine:
    case Kind::River: {
      // A river's bed is measured down from the water level, but a ravine's `depth` is used
      // directly as the world height of its floor.
      const float floor = f.kind == Kind::River ? waterLevel - f.depth : f.depth;
      g.Around(f.points, f.width * 0.5f + f.edge, [&](int c, int r, glm::vec2 p) {
        const float d = DistanceToLine(f.points, p);
        const float s = 1.0f - Smooth((d - f.width * 0.5f) / f.edge);
        float& h = g.at(c, r);
        // The min leaves ground that is already below the floor as it is.
        h += (std::min(h, floor) - h) * s;
      });
      break;
    }
  }
}

// The land rises towards the edges of the map into a ring of hills, so the level ends in slopes
// and ridges instead of a drop; the ridge line wanders in height along each side.
void ApplyRim(Grid& g, const TerrainDefinition& t) {
  const float size = t.size;
  for (int r = 0; r < g.n(); ++r)
    for (int c = 0; c < g.n(); ++c) {
      const glm::vec2 p = g.pos(c, r);
      const float edge = std::min({p.x, p.y, size - p.x, size - p.y});
      if (edge >= kRimWidth) continue;
      // Along the border: a coordinate that runs round the map, for the ridge's ups and downs.
      const float around = p.x + p.y * 1.37f;
      // The noise is in -1..1, so the factor runs from 0.4 to 1.1 and the ridge from 10.4 to 28.6
      // m: it varies but never dips. The shifted seed keeps it from copying the ground's own
      // noise.
      const float ridge = kRimHeight * (0.75f + 0.35f * TerrainNoise(t.seed + 77, around * 0.6f, edge * 0.3f));
      g.at(c, r) += ridge * Smooth(1.0f - edge / kRimWidth);
    }
}

// The road: heights along the route, smoothed, pinned where the file says, and no steeper than
// the level allows; then blended into the ground across the road's width.
struct RoadProfile {
  // The three lists run in step; carve[i] speaks for the segment from sample i to i + 1.
  std::vector<glm::vec2> pts;  // samples along the route
  std::vector<float> h;
  std::vector<bool> carve;
};

RoadProfile MakeProfile(const Grid& g, const TerrainDefinition& t, const std::vector<RoutePoint>& route) {
  constexpr float kStep = 2.0f;
  RoadProfile p;
  std::vector<int> pinned;  // sample index -> pinned (1) or not
  std::vector<float> pinHeight;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const glm::vec2 a = route[i].at, b = route[i + 1].at;
    // Rounded down, so a 7 m leg gets 3 steps of 2.33 m. The passes below count every step as
    // kStep.
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / kStep));
    for (int s = 0; s < steps; ++s) {
      const glm::vec2 q = a + (b - a) * (float(s) / steps);
      p.pts.push_back(q);
      p.h.push_back(g.Sample(q.x, q.y));
      p.carve.push_back(route[i].carve);
      // Only the first sample of a leg lies on the route point, so only that one can be pinned.
      pinned.push_back(s == 0 && route[i].height ? 1 : 0);
      pinHeight.push_back(s == 0 && route[i].height ? *route[i].height : 0.0f);
    }
  }
  // Each leg stops short of its end, which the next leg adds as its start; the last point has no
  // next leg. The route must not be empty here.
  p.pts.push_back(route.back().at);
  p.h.push_back(g.Sample(route.back().at.x, route.back().at.y));
  p.carve.push_back(false);
  pinned.push_back(route.back().height ? 1 : 0);
  pinHeight.push_back(route.back().height.value_or(0.0f));

  // Moving average over about 30 m, so the road rolls with the land instead of copying every bump.
  const int half = 7;
  // A separate list, so each average reads unsmoothed heights.
  std::vector<float> smooth(p.h.size());
  for (std::size_t i = 0; i < p.h.size(); ++i) {
    float sum = 0;
    int count = 0;
    for (int k = -half; k <= half; ++k) {
      const long j = static_cast<long>(i) + k;
      // Near the ends the window shrinks: the first sample averages itself and the 7 after it.
      if (j < 0 || j >= static_cast<long>(p.h.size())) continue;
      sum += p.h[j];
      ++count;
    }
    smooth[i] = sum / count;
  }
  // Pins pull the road to their height within 40 m.
  for (std::size_t i = 0; i < p.h.size(); ++i) {
    if (!pinned[i]) continue;
    for (std::size_t j = 0; j < p.h.size(); ++j) {
      const float d = std::abs(float(j) - float(i)) * kStep;
      // The weight is 1 at the pin and 0.5 at 20 m.
      if (d < 40.0f) smooth[j] += (pinHeight[i] - smooth[j]) * (1.0f - Smooth(d / 40.0f));
    }
  }
  // Grade limit, both ways, leaving pinned samples alone.
  const float rise = t.maxGrade * kStep;
  // The forward sweep limits each sample against the one before, the backward sweep against the
  // one after. Since each can undo part of the other, they are repeated. A pin holds its height
  // even if its neighbours cannot reach it within the limit.
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 1; i < smooth.size(); ++i)
      if (!pinned[i]) smooth[i] = std::clamp(smooth[i], smooth[i - 1] - rise, smooth[i - 1] + rise);
    for (std::size_t i = smooth.size() - 1; i-- > 0;)
      if (!pinned[i]) smooth[i] = std::clamp(smooth[i], smooth[i + 1] - rise, smooth[i + 1] + rise);
  }
  p.h = smooth;
  return p;
}

void ApplyRoad(Grid& g, const TerrainDefinition& t, const RoadProfile& road) {
  const float half = t.roadWidth * 0.5f, shoulder = 8.0f;
  // Neighbouring segments reach the same samples, so the nearest one is found first and the blend
  // is done once afterwards. Blending inside the loop would pull a sample several times.
  std::vector<float> best(g.heights().size(), 1e30f), target(g.heights().size(), 0.0f);
  for (std::size_t i = 0; i + 1 < road.pts.size(); ++i) {
    if (!road.carve[i]) continue;
    const glm::vec2 a = road.pts[i], ab = road.pts[i + 1] - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    g.Around({a, road.pts[i + 1]}, half + shoulder, [&](int c, int r, glm::vec2 p) {
      const float u = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
      const float d = glm::length(p - (a + ab * u));
      const std::size_t k = static_cast<std::size_t>(r) * g.n() + c;
      if (d < best[k]) {
        best[k] = d;
        target[k] = road.h[i] + (road.h[i + 1] - road.h[i]) * u;
      }
    });
  }
  for (std::size_t k = 0; k < best.size(); ++k) {
    if (best[k] > half + shoulder) continue;
    // For a 10 m road the ground takes the road's height up to 5 m from the centre line, half of
    // it at 9 m and none at 13 m.
    const float w = 1.0f - Smooth((best[k] - half) / shoulder);
    g.heights()[k] += (target[k] - g.heights()[k]) * w;
  }
}

void ApplyDecks(Grid& g, const std::vector<DeckClearance>& decks) {
  // Beyond the deck's sides by a sample and a half, so the ground between samples clears it too;
  // not beyond its ends, where the road meets the deck at its own height.
  const float side = 1.0f + 1.5f * g.cell();
  for (const DeckClearance& d : decks) {
    const float yaw = glm::radians(d.yaw);
    // Yaw 0 points along +z with `across` on +x, so size.y is the deck's length and size.x its
    // width.
    const glm::vec2 along(std::sin(yaw), std::cos(yaw)), across(along.y, -along.x);
    const float reach = 0.5f * glm::length(d.size) + side;
    // A deck with its top at 5 m and 0.5 m thick holds the ground to 4.15 m.
    const float limit = d.top - d.thickness - kDeckClearance;
    g.Around({d.at}, reach, [&](int c, int r, glm::vec2 p) {
      const glm::vec2 q = p - d.at;
      if (std::abs(glm::dot(q, across)) > d.size.x * 0.5f + side || std::abs(glm::dot(q, along)) > d.size.y * 0.5f)
        return;
      float& h = g.at(c, r);
      h = std::min(h, limit);
    });
  }
}

}  // namespace

// Four layers with cells of 90, 45, 22.5 and 11.25 m, each half as strong as the last. Dividing by
// the summed strengths (1.875) keeps the result in -1..1, and the seed offset stops the layers
// from sharing a pattern.
float TerrainNoise(int seed, float x, float z) {
  float sum = 0, amp = 1, norm = 0, freq = 1.0f / 90.0f;
  for (int o = 0; o < 4; ++o) {
    sum += amp * ValueNoise(seed + o * 101, x * freq, z * freq);
    norm += amp;
    amp *= 0.5f;
    freq *= 2.0f;
  }
  return sum / norm;
}

float GeneratedTerrain::HeightAt(float x, float z) const {
  // A default-made terrain has no samples, and the cell size below would divide by zero at
  // resolution 1.
  if (resolution < 2) return minHeight;
  const float cell = size / float(resolution - 1);
  const float fx = std::clamp(x / cell, 0.0f, float(resolution - 1)),
              fz = std::clamp(z / cell, 0.0f, float(resolution - 1));
  const int c = std::min(static_cast<int>(fx), resolution - 2), r = std::min(static_cast<int>(fz), resolution - 2);
  const float tx = fx - c, tz = fz - r;
  auto h = [&](int cc, int rr) { return metres[static_cast<std::size_t>(rr) * resolution + cc]; };
  // Same interpolation as Grid::Sample; change both together, so the road is planned on the
  // heights the game later reads.
  const float a = h(c, r) + (h(c + 1, r) - h(c, r)) * tx;
  const float b = h(c, r + 1) + (h(c + 1, r + 1) - h(c, r + 1)) * tx;
  return a + (b - a) * tz;
}

GeneratedTerrain GenerateTerrain(const TerrainDefinition& t, const std::vector<RoutePoint>& route,
                                 const std::vector<DeckClearance>& decks) {
  Grid g(t);
  ApplyNoise(g, t);
  for (const TerrainFeature& f : t.features) ApplyFeature(g, f, t.waterLevel);
  ApplyRim(g, t);
  ApplyRoad(g, t, MakeProfile(g, t, route));
  ApplyDecks(g, decks);

  GeneratedTerrain out;
  out.resolution = t.resolution;
  out.size = t.size;
  out.metres = g.heights();
  const auto [lo, hi] = std::minmax_element(out.metres.begin(), out.metres.end());
  out.minHeight = *lo;
  // The lower bound avoids a division by zero on perfectly flat ground, where every normalised
  // height becomes 0.
  const float span = std::max(*hi - *lo, 0.01f);
  auto data = std::make_shared<HeightfieldData>();
  data->resolution = t.resolution;
  data->sizeX = data->sizeZ = t.size;
  data->heightScale = span;
  data->heights.resize(out.metres.size());
  // With heights from 12 to 52 m the span is 40, and 22 m is stored as 0.25; minHeight + 0.25 *
  // span gives it back.
  for (std::size_t k = 0; k < out.metres.size(); ++k) data->heights[k] = (out.metres[k] - out.minHeight) / span;
  out.data = data;
  return out;
}

}  // namespace ml
