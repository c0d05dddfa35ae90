// The far form of each plant: fewer triangles, the same tree seen from afar (outline, size and
// colour), so the switch between the two forms does not show.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "art/plant_models.h"

namespace ml {
namespace {

// The mean colour of a mesh, weighted by the area of its triangles: what a far copy's few
// pixels average to.
glm::vec3 MeanColour(const Mesh& m) {
  glm::vec3 sum(0.0f);
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const float w = 0.5f * glm::length(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]));
    sum += w * glm::vec3(m.colours[a] + m.colours[b] + m.colours[c]) / 3.0f;
    area += w;
  }
  return area > 0.0f ? sum / area : sum;
}

TEST(PlantForms, FarFormIsTheSamePlantInFewerTriangles) {
  const struct {
    const char* name;
    Mesh (*make)(PlantForm);
    float fewestSaved;  // share of the near form's triangles the far one must save at least
  } kinds[] = {{"conifer", ConiferMesh, 0.2f},    {"broadleaf", BroadleafMesh, 0.25f},
               {"dead tree", DeadTreeMesh, 0.2f}, {"bush", BushMesh, 0.1f},
               {"boulder", BoulderMesh, 0.1f},    {"grass tuft", GrassTuftMesh, 0.4f}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const Mesh near = kind.make(PlantForm::Near), far = kind.make(PlantForm::Far);
    ASSERT_FALSE(far.indices.empty());
    EXPECT_LE(far.indices.size(), near.indices.size() * (1.0f - kind.fewestSaved));
    ASSERT_EQ(far.colours.size(), far.positions.size());
    // Same height and spread within a tenth of a metre or a tenth of the size.
    const Bounds& n = near.bounds();
    const Bounds& f = far.bounds();
    const float size = glm::length(n.extents());
    EXPECT_LT(glm::length(f.center() - n.center()), 0.1f * size + 0.1f);
    EXPECT_LT(glm::length(f.extents() - n.extents()), 0.1f * size + 0.1f);
    EXPECT_LT(glm::length(MeanColour(far) - MeanColour(near)), 0.05f);
  }
}

}  // namespace
}  // namespace ml
