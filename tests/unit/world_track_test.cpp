// The route made visible: where its bends are, and the ribbon of track laid along it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "art/ground_textures.h"
#include "gameplay/ground_materials.h"
#include "gameplay/level_terrain.h"
#include "gameplay/level_track.h"

namespace ml {
namespace {

std::vector<RoutePoint> Route(std::initializer_list<glm::vec2> points) {
  std::vector<RoutePoint> route;
  for (glm::vec2 p : points) {
    RoutePoint point;
    point.at = p;
    route.push_back(point);
  }
  return route;
}

GeneratedTerrain Flat(float height) {
  TerrainDefinition t;
  t.size = 300.0f;
  t.resolution = 61;
  t.base = height;
  t.roughness = 0.0f;
  return GenerateTerrain(t, Route({{100, 100}, {110, 100}}));  // flat inside the rim: the road changes nothing
}

TEST(RouteBends, AreFoundWithTheirWayAndSize) {
  // North 60 m, a right-hand quarter turn over three points, then east.
  const auto right = Route({{50, 0}, {50, 30}, {50, 60}, {58, 78}, {76, 86}, {100, 90}, {130, 90}});
  std::vector<RouteBend> bends = FindBends(right);
  ASSERT_EQ(bends.size(), 1u);
  EXPECT_EQ(bends[0].startIndex, 2u);
  EXPECT_NEAR(bends[0].degrees, 90.0f, 3.0f);
  // The mirror image turns left.
  const auto left = Route({{50, 0}, {50, 30}, {50, 60}, {42, 78}, {24, 86}, {0, 90}, {-30, 90}});
  bends = FindBends(left);
  ASSERT_EQ(bends.size(), 1u);
  EXPECT_NEAR(bends[0].degrees, -90.0f, 3.0f);
  // A road that only wanders a little has none; nor has a sharp turn in the air (not carved).
  EXPECT_TRUE(FindBends(Route({{0, 0}, {1, 30}, {0, 60}, {1, 90}, {0, 120}})).empty());
  auto jump = right;
  for (RoutePoint& p : jump) p.carve = false;
  EXPECT_TRUE(FindBends(jump).empty());
}

TEST(TrackRibbon, LiesOnTheGroundAlongTheCarvedRoadFacingUp) {
  const GeneratedTerrain ground = Flat(4.0f);
  // Well inside the map, clear of the rim of hills at its edges.
  auto route = Route({{100, 60}, {100, 160}, {200, 160}, {230, 190}});
  route[2].carve = false;  // a bridge: no track from the third point on
  const std::vector<TrackPiece> pieces = TrackMeshes(route, ground, 7.0f, 0.06f, 60.0f);
  ASSERT_GE(pieces.size(), 3u);  // 200 m in 60 m pieces
  for (const TrackPiece& piece : pieces)
    for (const Mesh* m : {&piece.middle, &piece.edges}) {
      ASSERT_TRUE(m->Valid());
      for (std::size_t i = 0; i < m->positions.size(); ++i) {
        const glm::vec3 p = m->positions[i];
        EXPECT_NEAR(p.y, ground.HeightAt(p.x, p.z) + 0.06f, 1e-3f);
        EXPECT_LE(p.z, 160.0f + 3.6f);  // nothing past the bridge's start
        EXPECT_GE(m->uvs[i].x, 0.0f);
        EXPECT_LE(m->uvs[i].x, 1.0f);
      }
      for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const glm::vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                        c = m->positions[m->indices[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "a triangle faces down";
      }
    }
  // Seven metres across: the first row's ends.
  EXPECT_NEAR(glm::length(pieces[0].edges.positions[4] - pieces[0].edges.positions[0]), 7.0f, 1e-3f);
}

// The middle is drawn opaque and the edges blended: between them they cover the ribbon once, the
// middle only where the texture is solid, the edges every frayed texel.
TEST(TrackRibbon, MiddleIsSolidTextureAndEdgesTakeTheRest) {
  const GeneratedTerrain ground = Flat(4.0f);
  const auto route = Route({{100, 60}, {100, 160}, {160, 200}});
  const std::vector<TrackPiece> pieces = TrackMeshes(route, ground, 7.0f);
  ASSERT_FALSE(pieces.empty());
  float area = 0.0f, middleArea = 0.0f;
  auto uOf = [](const Mesh& m, std::size_t t) {
    return (m.uvs[m.indices[t]].x + m.uvs[m.indices[t + 1]].x + m.uvs[m.indices[t + 2]].x) / 3.0f;
  };
  auto areaOf = [](const Mesh& m, std::size_t t) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    return 0.5f * glm::length(glm::cross(b - a, c - a));
  };
  for (const TrackPiece& piece : pieces) {
    for (std::size_t t = 0; t + 2 < piece.middle.indices.size(); t += 3) {
      const float u = uOf(piece.middle, t);
      EXPECT_TRUE(u > kTrackEdgeShare && u < 1.0f - kTrackEdgeShare) << u;
      middleArea += areaOf(piece.middle, t);
    }
    for (std::size_t t = 0; t + 2 < piece.edges.indices.size(); t += 3) {
      const float u = uOf(piece.edges, t);
      EXPECT_TRUE(u < kTrackEdgeShare || u > 1.0f - kTrackEdgeShare) << u;
      area += areaOf(piece.edges, t);
    }
  }
  area += middleArea;
  // The centre line is about 100 + 72 m long; the ribbon seven metres wide, covered once.
  EXPECT_NEAR(area, 7.0f * 172.0f, 7.0f * 172.0f * 0.05f);
  EXPECT_NEAR(middleArea / area, 1.0f - 2.0f * kTrackEdgeShare, 0.01f);

  // Every texel of the texture between the edges is solid, for every level's soil.
  for (int level : {1, 8, 15}) {
    const GroundPalette palette = PaletteForLevel(level);
    const auto texture = TrackTexture(palette.colours[static_cast<int>(palette.track)]);
    ASSERT_GT(texture->width(), 0);
    for (int y = 0; y < texture->height(); ++y)
      for (int x = 0; x < texture->width(); ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(texture->width());
        if (u < kTrackEdgeShare || u > 1.0f - kTrackEdgeShare) continue;
        ASSERT_EQ(texture->GetPixel(x, y).a, 1.0f) << "level " << level << " texel " << x << ", " << y;
      }
  }
}

}  // namespace
}  // namespace ml
