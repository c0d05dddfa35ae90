#include "driving/ghost_vehicle.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/mesh_cache.h"
#include "driving/vehicle_body.h"
#include "platform/mesh.h"

namespace ml {

namespace {

using MeshBuilder::Axis;

// A pale blue wash over the vehicle's own colours keeps the ghost readable against any ground.
constexpr glm::vec3 kGhostTint{0.75f, 0.88f, 1.0f};
constexpr float kTintShare = 0.45f;
constexpr glm::vec4 kRubber{0.06f, 0.06f, 0.065f, 1.0f};

// The ghost carries its own light: it is drawn unlit (an emissive material), its colours shaded
// here once by a soft light from `light` (in the mesh's own space, pointing at the light) over an
// even ambient. So it costs no lighting per pixel, and reads alike in every level's light.
constexpr float kAmbient = 0.6f, kKeyLight = 0.45f;
const glm::vec3 kBodyLight = glm::normalize(glm::vec3(0.3f, 1.0f, -0.45f));  // above, behind
const glm::vec3 kWheelLight{0.0f, 0.0f, 1.0f};                               // the outer face

// `mesh` as the ghost shows it: its colours under `materialColour`, washed pale blue and shaded.
Mesh Ghostly(Mesh mesh, const glm::vec4& materialColour, const glm::vec3& light) {
  const glm::vec3 wash = glm::mix(glm::vec3(materialColour), kGhostTint, kTintShare);
  mesh.colours.resize(mesh.positions.size(), glm::vec4(1.0f));
  for (std::size_t i = 0; i < mesh.colours.size(); ++i) {
    const float lit = i < mesh.normals.size() ? std::max(glm::dot(mesh.normals[i], light), 0.0f) : 1.0f;
    mesh.colours[i] = glm::vec4(glm::vec3(mesh.colours[i]) * wash * (kAmbient + kKeyLight * lit), 1.0f);
  }
  return mesh;
}

// A plain wheel: a twelve-sided tyre closed by flat faces, the outer one with six spokes in the
// rim's colour so the spin still shows, at a fifth of the drawn wheel's triangles (its tread
// blocks and nuts do not show through a ghost). Built as WheelMesh is: kWheelRadiusUnit in
// radius, kWheelWidthUnit wide, its axle along z and its outer face towards +z.
MeshPtr GhostWheelMesh(const VehicleSpec& setup) {
  return SharedMesh(MeshKey("ghost wheel").Add(setup.rim).str(), [&] {
    constexpr float r = kWheelRadiusUnit, hw = kWheelWidthUnit * 0.5f, rim = r * 0.62f;
    Mesh m = MeshBuilder::Lathe({{rim, -hw}, {r, -hw}, {r, hw}, {rim, hw}}, 12, Axis::Z, kRubber);
    const glm::vec4 face(glm::vec3(setup.rim) * 0.45f, 1.0f);
    MeshBuilder::Append(m, MeshBuilder::Lathe({{rim, hw - 0.01f}, {0.0f, hw - 0.01f}}, 12, Axis::Z, face));
    MeshBuilder::Append(m, MeshBuilder::Lathe({{0.0f, -hw + 0.01f}, {rim, -hw + 0.01f}}, 12, Axis::Z, kRubber));
    const Mesh spokes = MeshBuilder::Box({2.0f * rim - 0.02f, 0.06f, 0.02f}, setup.rim);
    for (int i = 0; i < 3; ++i)
      MeshBuilder::Append(m, spokes, MeshBuilder::Place({0.0f, 0.0f, hw - 0.005f}, {0.0f, 0.0f, 60.0f * i}));
    return Ghostly(std::move(m), glm::vec4(1.0f), kWheelLight);
  });
}

// Puts `mesh`'s triangles outermost first: nearer the box round the whole mesh, in shares of its
// half size along each axis. Seen from outside, along any view, a part's outer panels then come
// before what lies inside them (the tub under the shell, the seats behind the glass), so with
// the ghost writing its depth those inner faces fail the depth test instead of being blended in.
void OutermostFirst(Mesh& mesh) {
  const Bounds& box = mesh.bounds();
  const glm::vec3 centre = box.center(), half = glm::max(box.extents(), glm::vec3(1e-3f));
  const std::size_t triangles = mesh.indices.size() / 3;
  std::vector<std::pair<float, std::size_t>> order(triangles);
  for (std::size_t t = 0; t < triangles; ++t) {
    const glm::vec3 middle = (mesh.positions[mesh.indices[3 * t]] + mesh.positions[mesh.indices[3 * t + 1]] +
                              mesh.positions[mesh.indices[3 * t + 2]]) /
                             3.0f;
    const glm::vec3 share = glm::abs(middle - centre) / half;
    order[t] = {-std::max({share.x, share.y, share.z}), t};
  }
  std::stable_sort(order.begin(), order.end());
  std::vector<std::uint32_t> indices(mesh.indices.size());
  for (std::size_t i = 0; i < triangles; ++i)
    for (int corner = 0; corner < 3; ++corner) indices[3 * i + corner] = mesh.indices[3 * order[i].second + corner];
  mesh.indices = std::move(indices);
  mesh.MarkChanged();
}

// The body as the vehicle builds it, on an object that is never shown and goes at the end of the
// frame, merged into one mesh: what a driving vehicle shows of it, the spare wheel as the ghost's
// own wheel. The lamps, spray, sparkle, broken glass and guide arrow belong to the player's vehicle.
Mesh GhostShell(Scene& scene, const VehicleSpec& setup, const MeshPtr& wheel) {
  GameObject* scratch = scene.CreateObject("GhostBodyParts");
  scratch->SetActive(false);
  const VehicleBodyObjects drawn = BuildVehicleBody(*scratch, setup);
  Mesh shell;
  for (GameObject* part : {drawn.body, drawn.windows, drawn.headlights, drawn.spareWheel}) {
    MeshRenderer* r = part ? part->GetComponent<MeshRenderer>() : nullptr;
    if (!r || !r->mesh) continue;
    // The scratch object stands at the world's origin, so a part's world placement is its
    // placement on the vehicle.
    const glm::mat4 placement = part->transform().localToWorldMatrix();
    MeshBuilder::Append(shell, part == drawn.spareWheel ? *wheel : Ghostly(*r->mesh, r->color(), kBodyLight),
                        placement);
  }
  Destroy(scratch);
  OutermostFirst(shell);
  return shell;
}

MeshRenderer* GhostPart(GameObject& object, MeshPtr mesh, const MaterialPtr& material) {
  auto* r = object.AddComponent<MeshRenderer>(std::move(mesh), material);
  r->castShadows = false;
  r->receiveShadows = false;
  return r;
}

// A wheel of the ghost: a pivot at the wheel's centre that steers and spins (about the axle, x),
// holding the wheel mesh turned so its axle lies along x and its outer face looks outwards.
GameObject* GhostWheel(GhostVehicle& ghost, const VehicleSpec& setup, int wheel, const MeshPtr& mesh) {
  GameObject& root = *ghost.root;
  GameObject* pivot = root.scene().CreateObject(std::string("GhostWheel") + WheelSuffix(wheel), &root);
  pivot->transform().localPosition = WheelCentre(setup, wheel);
  const bool left = WheelCentre(setup, wheel).x < 0.0f;
  GameObject* model = root.scene().CreateObject(std::string("WheelModel") + WheelSuffix(wheel), pivot);
  // The mesh's axle is its z and its outer face +z: a quarter turn puts +z onto +x (the right
  // side's outside), a further half turn faces a left wheel the other way.
  const float turn = left ? 270.0f : 90.0f;
  model->transform().localRotation = glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0));
  model->transform().localScale = {WheelsRadiusOf(setup), WheelsRadiusOf(setup), WheelsWidthOf(setup)};
  // The wash is in the mesh's colours; the material only carries the see-through.
  ghost.parts.push_back(GhostPart(*model, mesh, ghost.material));
  return pivot;
}

// One material for every part, so one fade; its light is in the meshes' colours, and it throws
// no glow as the vehicle's own lamps do.
MaterialPtr GhostMaterial() {
  MaterialPtr m = MakeMaterial("Ghost", glm::vec4(1.0f, 1.0f, 1.0f, kGhostAlpha));
  m->emissive = true;
  m->emissionStrength = 0.0f;
  m->writesDepth = true;  // its own parts behind its outer panels neither show nor cost (see FadeGhost)
  return m;
}

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

GhostVehicle BuildGhostVehicle(Scene& scene, const VehicleSpec& setup) {
  GhostVehicle ghost;
  ghost.root = scene.CreateObject("GhostVehicle");
  ghost.root->SetActive(false);
  ghost.material = GhostMaterial();
  const MeshPtr wheel = GhostWheelMesh(setup);
  ghost.shell = scene.CreateObject("GhostShell", ghost.root);
  ghost.parts.push_back(GhostPart(*ghost.shell, MeshBuilder::Share(GhostShell(scene, setup, wheel)), ghost.material));
  ghost.wheelCount = WheelCount(setup);
  for (int w = 0; w < ghost.wheelCount; ++w) ghost.wheels[w] = GhostWheel(ghost, setup, w, wheel);
  return ghost;
}

void PoseGhostWheels(const GhostVehicle& ghost, float steer, const std::array<float, kGhostWheels>& spin) {
  for (int w = 0; w < ghost.wheelCount; ++w) {
    GameObject* wheel = ghost.wheels[w];
    if (!wheel) continue;
    const float steerAngle = w < 2 ? steer : 0.0f;
    const float turns = spin[w < kGhostWheels ? w : w - 2];  // the second rear axle turns with the first
    // As the wheel colliders turn a drawn wheel: steer about the body's up, then spin about the axle.
    wheel->transform().localRotation = glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(glm::radians(turns * 360.0f), glm::vec3(1, 0, 0));
  }
}

float GhostVisibility(float ghostToCamera, float playerToCamera, float ghostToPlayer) {
  const float nearer = playerToCamera - ghostToCamera;
  return SmoothStep(kGhostNearerNone, kGhostNearerFull, nearer) *
         SmoothStep(kGhostCameraNone, kGhostCameraFull, ghostToCamera) *
         SmoothStep(kGhostApartNone, kGhostApartFull, ghostToPlayer);
}

void FadeGhost(const GhostVehicle& ghost, float visibility) {
  if (!ghost.material) return;
  const float v = std::clamp(visibility, 0.0f, 1.0f);
  ghost.material->color.a = kGhostAlpha * v;
  // Its depth hides its own inner panels; a ghost fading as it passes the camera writes none, or
  // the player's spray and dust behind it would vanish in a ghost-shaped hole.
  ghost.material->writesDepth = v >= 1.0f;
  for (MeshRenderer* r : ghost.parts) r->SetEnabled(v > 0.0f);
}

}  // namespace ml
