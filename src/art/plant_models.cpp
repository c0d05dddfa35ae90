#include "art/plant_models.h"

#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace ml {
namespace {

using MeshBuilder::Append;
using MeshBuilder::Place;

constexpr glm::vec4 kBark{0.30f, 0.21f, 0.13f, 1};
constexpr glm::vec4 kGreyBark{0.48f, 0.45f, 0.41f, 1};

bool IsFar(PlantForm form) { return form == PlantForm::Far; }

// Sides of a round part in each form.
int Sides(PlantForm form, int nearSides, int farSides) { return IsFar(form) ? farSides : nearSides; }

// A sphere pushed in and out so it reads as a clump of leaves or a stone; `seed` varies it. The
// far form has five sides round instead of six: the same bumps, a little coarser.
Mesh Lumpy(float radius, int seed, float squash = 1.0f, PlantForm form = PlantForm::Near) {
  Mesh m = MeshBuilder::Sphere(radius, 3, Sides(form, 6, 5));
  for (glm::vec3& p : m.positions) {
    const float n = std::sin(p.x * 9.1f + p.y * 17.3f + p.z * 5.7f + static_cast<float>(seed) * 2.3f) * 4375.85f;
    const float f = 0.82f + 0.3f * (n - std::floor(n));
    p *= glm::vec3(f, f * squash, f);
  }
  m.RecalculateNormals();
  return m;
}

// Shades each vertex by its height in the mesh: darker low down (self-shadowing in the crown),
// lighter towards the top where the sky reaches.
void ShadeByHeight(Mesh& m, float bottom, float top, float low, float high) {
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const float t = glm::clamp((m.positions[i].y - bottom) / (top - bottom), 0.0f, 1.0f);
    m.colours[i] = glm::vec4(glm::vec3(m.colours[i]) * (low + (high - low) * t), 1.0f);
  }
}

}  // namespace

Mesh ConiferMesh(PlantForm form) {
  Mesh tree;
  Append(tree, MeshBuilder::Cylinder(0.22f, 2.6f, Sides(form, 6, 4)), Place({0, 1.3f, 0}), kBark);
  const glm::vec4 needles{0.13f, 0.29f, 0.15f, 1};
  const float tiers[3][3] = {{2.4f, 4.2f, 3.4f}, {1.8f, 3.6f, 5.4f}, {1.1f, 3.0f, 7.3f}};  // radius, height, centre
  for (const auto& t : tiers)
    Append(tree, MeshBuilder::Cone(t[0], t[1], Sides(form, 8, 6)), Place({0, t[2], 0}), needles);
  ShadeByHeight(tree, 1.2f, 8.8f, 0.7f, 1.2f);
  return tree;
}

Mesh BroadleafMesh(PlantForm form) {
  Mesh tree;
  Append(tree, MeshBuilder::Cylinder(0.28f, 3.6f, Sides(form, 5, 4)), Place({0, 1.8f, 0}), kBark);
  // The boughs are mostly inside the crown: from afar the little that shows is not missed.
  if (!IsFar(form)) {
    Append(tree, MeshBuilder::Cylinder(0.12f, 2.2f, 5), Place({0.6f, 3.6f, 0}, {0, 0, -35}), kBark);
    Append(tree, MeshBuilder::Cylinder(0.12f, 2.0f, 5), Place({-0.5f, 3.8f, 0.3f}, {20, 0, 30}), kBark);
  }
  const glm::vec4 leaves{0.24f, 0.42f, 0.15f, 1};
  const struct {
    glm::vec3 at;
    float r;
  } clumps[] = {{{0, 5.6f, 0}, 2.3f},
                {{1.5f, 4.9f, 0.4f}, 1.7f},
                {{-1.4f, 5.0f, -0.5f}, 1.8f},
                {{0.2f, 4.8f, 1.5f}, 1.6f},
                {{-0.3f, 6.7f, -0.2f}, 1.5f}};
  int seed = 3;
  for (const auto& c : clumps) Append(tree, Lumpy(c.r, seed++, 1.0f, form), Place(c.at), leaves);
  ShadeByHeight(tree, 3.0f, 8.0f, 0.65f, 1.2f);
  return tree;
}

Mesh DeadTreeMesh(PlantForm form) {
  Mesh tree;
  Append(tree, MeshBuilder::Cylinder(0.25f, 6.5f, Sides(form, 6, 4)), Place({0, 3.25f, 0}, {0, 0, 3}), kGreyBark);
  const struct {
    glm::vec3 at, euler;
    float length;
  } branches[] = {{{0.5f, 4.2f, 0}, {0, 0, -55}, 1.8f},
                  {{-0.45f, 5.0f, 0.2f}, {15, 0, 50}, 1.5f},
                  {{0.1f, 5.8f, -0.4f}, {-45, 0, -10}, 1.2f},
                  {{0.3f, 3.2f, 0.4f}, {50, 0, -20}, 1.0f}};
  for (const auto& b : branches)
    Append(tree, MeshBuilder::Cylinder(0.08f, b.length, Sides(form, 4, 3)), Place(b.at, b.euler), kGreyBark * 0.9f);
  return tree;
}

Mesh BushMesh(PlantForm form) {
  Mesh bush;
  const glm::vec4 leaves{0.20f, 0.34f, 0.13f, 1};
  Append(bush, Lumpy(0.8f, 11, 0.75f, form), Place({0, 0.55f, 0}), leaves);
  Append(bush, Lumpy(0.6f, 12, 0.8f, form), Place({0.6f, 0.4f, 0.2f}), leaves * 1.1f);
  Append(bush, Lumpy(0.55f, 13, 0.8f, form), Place({-0.5f, 0.4f, -0.3f}), leaves * 0.95f);
  ShadeByHeight(bush, 0.0f, 1.2f, 0.6f, 1.15f);
  return bush;
}

Mesh GrassTuftMesh(PlantForm form) {
  Mesh tuft;
  const glm::vec4 base{0.20f, 0.32f, 0.10f, 1}, tip{0.55f, 0.62f, 0.28f, 1};
  const float pi = std::numbers::pi_v<float>;
  // Afar, four wider blades cover what seven do: the tuft is a few pixels there.
  const int blades = IsFar(form) ? 4 : 7;
  const float halfWidth = IsFar(form) ? 0.08f : 0.05f;
  for (int i = 0; i < blades; ++i) {
    const float a = static_cast<float>(i) * 2.0f * pi / static_cast<float>(blades) + 0.3f * static_cast<float>(i % 3);
    const glm::vec3 out(std::sin(a), 0.0f, std::cos(a)), side(std::cos(a), 0.0f, -std::sin(a));
    const float h = 0.35f + 0.05f * static_cast<float>(i % 4);
    const auto first = static_cast<std::uint32_t>(tuft.positions.size());
    tuft.positions.push_back(side * halfWidth);
    tuft.positions.push_back(-side * halfWidth);
    tuft.positions.push_back(out * 0.22f + glm::vec3(0, h, 0));
    const glm::vec3 n = glm::normalize(glm::cross(tuft.positions[first + 1] - tuft.positions[first],
                                                  tuft.positions[first + 2] - tuft.positions[first]));
    for (int k = 0; k < 3; ++k) tuft.normals.push_back(glm::normalize(n + glm::vec3(0, 1.5f, 0)));
    tuft.colours.insert(tuft.colours.end(), {base, base, tip});
    tuft.indices.insert(tuft.indices.end(), {first, first + 1, first + 2});
  }
  return tuft;
}

Mesh BoulderMesh(PlantForm form) {
  Mesh stone = Lumpy(0.8f, 21, 0.65f, form);
  Mesh out;
  Append(out, stone, Place({0, 0.3f, 0}), glm::vec4(0.47f, 0.45f, 0.42f, 1));
  // Moss on the top faces.
  for (std::size_t i = 0; i < out.positions.size(); ++i) {
    const float up = glm::clamp(out.normals[i].y, 0.0f, 1.0f);
    out.colours[i] = glm::mix(out.colours[i], glm::vec4(0.3f, 0.4f, 0.2f, 1), up * up * 0.7f);
  }
  return out;
}

}  // namespace ml
