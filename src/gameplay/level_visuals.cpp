/*
 * Gives level objects their drawn parts by adding renderers, water, particles or a camera to the
 * object passed in. The single-shape functions build a primitive, shift it with Placed and hand it
 * to AddMesh, which starts a renderer or merges into the one already there. Colour is stored in
 * the mesh, so shapes of different colours can share a renderer.
 */
#include "gameplay/level_visuals.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/render.h"

namespace ml {

namespace {

void AddMesh(GameObject& g, Mesh mesh, const glm::vec4& colour) {
  // Several shapes on one object merge into one mesh, drawn in one call.
  if (auto* existing = g.GetComponent<MeshRenderer>()) {
    // Merges into a copy and then replaces the renderer's mesh, so the shared mesh is not edited
    // in place.
    Mesh merged = *existing->mesh;
    MeshBuilder::Append(merged, mesh, glm::mat4(1.0f), colour);
    existing->mesh = MeshBuilder::Share(std::move(merged));
    return;
  }
  mesh.SetColour(colour);
  auto* r = g.AddComponent<MeshRenderer>();
  r->mesh = MeshBuilder::Share(std::move(mesh));
}

// Bakes the offset into the vertices, since shapes merged on one object share its transform.
Mesh Placed(const Mesh& m, const glm::vec3& offset) {
  Mesh out;
  MeshBuilder::Append(out, m, MeshBuilder::Place(offset));
  return out;
}

}  // namespace

void AddBoxVisual(GameObject& g, const glm::vec3& size, const glm::vec4& colour, const glm::vec3& offset) {
  AddMesh(g, Placed(MeshBuilder::Box(size), offset), colour);
}

// Collects all boxes before sharing the mesh once, where repeated AddMesh calls would copy the
// growing mesh for each box. An empty list adds no renderer.
void AddBoxesVisual(GameObject& g, const std::vector<BoxShape>& boxes) {
  if (boxes.empty()) return;
  Mesh all;
  for (const BoxShape& b : boxes)
    MeshBuilder::Append(all, MeshBuilder::Box(b.size), MeshBuilder::Place(b.centre), b.colour);
  auto* r = g.AddComponent<MeshRenderer>();
  r->mesh = MeshBuilder::Share(std::move(all));
}

void AddCylinderVisual(GameObject& g, float radius, float height, const glm::vec4& colour, const glm::vec3& offset) {
  AddMesh(g, Placed(MeshBuilder::Cylinder(radius, height, 10), offset), colour);
}

void AddConeVisual(GameObject& g, float radius, float height, const glm::vec4& colour, const glm::vec3& offset) {
  AddMesh(g, Placed(MeshBuilder::Cone(radius, height, 9), offset), colour);
}

void AddRockVisual(GameObject& g, float radius, const glm::vec4& colour, int seed) {
  Mesh rock = MeshBuilder::Sphere(radius, 5, 7);
  // Push each vertex in or out by a repeatable amount, so no two rocks look the same; vertices
  // at one position move together and the surface stays closed.
  for (glm::vec3& p : rock.positions) {
    // The amount depends only on position and seed, never on the vertex's index, which is what
    // keeps coinciding vertices together.
    const float n = std::sin(p.x * 12.9898f + p.y * 78.233f + p.z * 37.719f + float(seed) * 4.1f) * 43758.5453f;
    // The factor runs from 0.8 to 1.15 of the radius; height is cut by a further 0.8, to between
    // 0.64 and 0.92, for a flatter stone.
    const float f = 0.8f + 0.35f * (n - std::floor(n));
    p *= glm::vec3(f, f * 0.8f, f);
  }
  // The sphere's normals no longer fit once the vertices have moved.
  rock.RecalculateNormals();
  AddMesh(g, std::move(rock), colour);
}

TriangleList AddRampVisual(GameObject& g, const glm::vec3& size, const glm::vec4& colour) {
  Mesh ramp = Placed(MeshBuilder::Wedge(size), {0.0f, size.y * 0.5f, 0.0f});
  // Copied before the mesh is moved into AddMesh, and after the lift by half the height, so the
  // collider matches what is drawn.
  TriangleList tris{ramp.positions, ramp.indices};
  AddMesh(g, std::move(ramp), colour);
  return tris;
}

void AddWaterVisual(GameObject& g, const glm::vec2& size) {
  auto* w = g.AddComponent<WaterSurface>();
  w->size = size;
}

void AddSplashVisual(GameObject& g) {
  auto* p = g.AddComponent<ParticleSystem>(ParticleSystem::Kind::Splash);
  p->burst = 40;
  p->playOnAwake = true;
  // This replaces the rotation of the object itself, so anything else on it or under it turns too.
  g.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});  // spray upwards
}

// Unlike the splash's single burst, this emits steadily; it turns its object upwards in the same
// way.
void AddSparkleVisual(GameObject& g) {
  auto* p = g.AddComponent<ParticleSystem>(ParticleSystem::Kind::Sparkle);
  p->emitting = true;
  p->rate = 12.0f;
  g.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
}

void AddShotCamera(GameObject& g) {
  auto* cam = g.AddComponent<Camera>();
  cam->fieldOfView = 45.0f;
  cam->depth = 5.0f;  // over the main camera while shown
  cam->farClipPlane = 1000.0f;
}

}  // namespace ml
