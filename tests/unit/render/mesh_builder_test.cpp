// Primitive shapes are closed the right way round: every triangle faces away from the shape's
// centre (culling would otherwise hide the outside), and the sizes are the ones asked for.
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "platform/mesh.h"

namespace ml {
namespace {

struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  glm::vec3 size;
};

int InwardTriangles(const Mesh& m, const glm::vec3& centre) {
  int inward = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) continue;  // degenerate (sphere poles)
    if (glm::dot(n, (a + b + c) / 3.0f - centre) <= 0.0f) ++inward;
  }
  return inward;
}

TEST(MeshBuilder, ShapesFaceOutwardsAndHaveTheirSize) {
  using namespace MeshBuilder;
  const ShapeCase cases[] = {
      {"box",
       [] {
         return Box({2, 1, 4});
       },
       {2, 1, 4}},
      {"cylinder y", [] { return Cylinder(0.5f, 2, 12); }, {1, 2, 1}},
      {"cylinder x", [] { return Cylinder(0.5f, 2, 12, Axis::X); }, {2, 1, 1}},
      {"cylinder z", [] { return Cylinder(0.5f, 2, 12, Axis::Z); }, {1, 1, 2}},
      {"sphere", [] { return Sphere(1.5f, 8, 12); }, {3, 3, 3}},
      {"cone", [] { return Cone(1, 2, 12); }, {2, 2, 2}},
      {"wedge",
       [] {
         return Wedge({2, 1, 3});
       },
       {2, 1, 3}},
      // A drum: base, side and top walked with the outside on the right.
      {"lathe z",
       [] {
         return Lathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 12, Axis::Z);
       },
       {1, 1, 2}},
      {"tube",
       [] {
         return Tube({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 0.25f, 8);
       },
       {0.5f, 0.5f, 2}},
      // A bonnet-and-windscreen profile given clockwise, narrower at the top.
      {"prism",
       [] {
         return Prism({{-1, 1}, {0.5f, 1}, {1, 0.5f}, {1, 0}, {-1, 0}}, 1.0f, 0.8f);
       },
       {2, 1, 2}},
  };
  for (const ShapeCase& c : cases) {
    Mesh m = c.make();
    ASSERT_TRUE(m.Valid()) << c.name;
    const Bounds& b = m.bounds();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.size()[k], c.size[k], 0.02f) << c.name << " axis " << k;
    // The wedge's centroid is not its box centre; its low front edge is.
    glm::vec3 inside = std::string(c.name) == "wedge" ? glm::vec3(0, -0.2f, 0.3f) : b.center();
    EXPECT_EQ(InwardTriangles(m, inside), 0) << c.name;
  }
}

TEST(MeshBuilder, PlaneFacesUpAndMirroredPartsStayOutward) {
  Mesh plane = MeshBuilder::Plane({4, 4}, 3);
  EXPECT_EQ(plane.vertexCount(), 16);
  EXPECT_EQ(plane.triangleCount(), 18);
  EXPECT_EQ(InwardTriangles(plane, {0, -1, 0}), 0);

  // A box placed with a negative scale (a mirrored wing) must still face outwards.
  Mesh merged;
  MeshBuilder::Append(merged, MeshBuilder::Box({1, 1, 1}), MeshBuilder::Place({3, 0, 0}, {0, 0, 0}, {-1, 1, 1}),
                      glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(InwardTriangles(merged, {3, 0, 0}), 0);
  EXPECT_EQ(merged.colours.front(), glm::vec4(1, 0, 0, 1));
}

TEST(Mesh, VersionIdAndValidity) {
  Mesh m = MeshBuilder::Box({1, 1, 1});
  Mesh copy = m;
  EXPECT_NE(copy.id(), m.id());
  auto before = m.version();
  EXPECT_FLOAT_EQ(m.bounds().max.x, 0.5f);
  m.positions[0].x = 5;
  m.MarkChanged();
  EXPECT_GT(m.version(), before);
  EXPECT_FLOAT_EQ(m.bounds().max.x, 5.0f);  // the cached bounds follow the change
  m.indices.push_back(999);
  m.indices.push_back(0);
  m.indices.push_back(1);
  EXPECT_FALSE(m.Valid());  // an index out of range is never drawn
}

// A move hands the arrays over (no copy of a ground's megabytes) and leaves the source empty and
// changed, so nothing keeps drawing its old upload; the new mesh has an id of its own.
TEST(Mesh, AMoveHandsTheArraysOverAndMarksTheSourceChanged) {
  Mesh m = MeshBuilder::Box({1, 1, 1});
  const glm::vec3* data = m.positions.data();
  const auto id = m.id(), version = m.version();
  Mesh moved(std::move(m));
  EXPECT_EQ(moved.positions.data(), data);
  EXPECT_NE(moved.id(), id);
  EXPECT_TRUE(m.empty() && m.indices.empty() && m.normals.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_GT(m.version(), version);
  EXPECT_TRUE(moved.Valid());
  EXPECT_FLOAT_EQ(moved.bounds().max.x, 0.5f);

  Mesh target = MeshBuilder::Sphere(2.0f);
  const auto targetVersion = target.version();
  target = std::move(moved);
  EXPECT_EQ(target.positions.data(), data);
  EXPECT_GT(target.version(), targetVersion);
  EXPECT_FLOAT_EQ(target.bounds().max.x, 0.5f) << "the bounds follow the new arrays";
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(Mesh, RecalculatedNormalsAreUnitAndFaceOut) {
  Mesh m = MeshBuilder::Sphere(2, 6, 8);
  m.RecalculateNormals();
  std::vector<bool> used(m.positions.size(), false);
  for (auto i : m.indices) used[i] = true;
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    if (!used[i]) continue;
    EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
    if (glm::length(m.positions[i]) > 0.1f) {
      EXPECT_GT(glm::dot(m.normals[i], m.positions[i]), 0.0f);
    }
  }
}

}  // namespace
}  // namespace ml
