/*
 * Turns props, rock falls and animal stop lines into scene objects with visuals and colliders.
 * BuildProp works out where the object stands, then picks a builder by the prop's kind. The
 * builders work in the object's local space, so they know nothing of terrain or yaw; for most of
 * them y = 0 is the foot of the shape. BuildStopLine reuses the fence builder, and
 * BuildRockFallTemplate puts together a group of loose rocks with rigid bodies.
 */
#include "gameplay/level_props.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "gameplay/level_visuals.h"
#include "gameplay/props_rock_fall.h"
#include "gameplay/props_water.h"
#include "platform/physics.h"

namespace ml {

namespace {

constexpr glm::vec4 kRock{0.46f, 0.43f, 0.40f, 1.0f};
constexpr glm::vec4 kWood{0.45f, 0.30f, 0.17f, 1.0f};
constexpr glm::vec4 kDarkWood{0.32f, 0.21f, 0.12f, 1.0f};
constexpr glm::vec4 kLeaves{0.18f, 0.38f, 0.16f, 1.0f};
constexpr glm::vec4 kPaint{0.85f, 0.78f, 0.25f, 1.0f};
constexpr glm::vec4 kRoof{0.55f, 0.18f, 0.12f, 1.0f};
constexpr glm::vec4 kReeds{0.45f, 0.52f, 0.25f, 1.0f};
constexpr glm::vec4 kBarrel{0.2f, 0.35f, 0.55f, 1.0f};

BoxCollider* AddBox(GameObject& g, const glm::vec3& size, const glm::vec3& centre = {}) {
  auto* box = g.AddComponent<BoxCollider>();
  box->size = size;
  box->center = centre;
  return box;
}

void Rock(GameObject& g, const glm::vec3& s, int seed) {
  // The longest side sets the radius and the shape is centred on the object, so a rock placed at
  // ground height is half buried. A size of (2, 1, 1) gives a radius of 1 and a collider of 0.85.
  const float r = std::max({s.x, s.y, s.z}) * 0.5f;
  AddRockVisual(g, r, kRock, seed);
  auto* sphere = g.AddComponent<SphereCollider>();
  sphere->radius = r * 0.85f;
}

void Tree(GameObject& g, const glm::vec3& s) {
  const float h = s.y;
  AddCylinderVisual(g, 0.25f, h * 0.4f, kDarkWood, {0, h * 0.2f, 0});
  AddConeVisual(g, s.x * 0.5f, h * 0.7f, kLeaves, {0, h * 0.62f, 0});
  // Only the trunk's line is solid, over the full height; the crown has no collider, so things can
  // pass through its outer leaves.
  auto* trunk = g.AddComponent<CapsuleCollider>();
  trunk->radius = 0.3f;
  trunk->height = h;
  trunk->center = {0, h * 0.5f, 0};
}

// Posts every 2.5 m and two rails along local x.
void Fence(GameObject& g, const glm::vec3& s) {
  // Rounding down stretches the gaps to fit the length: 6 m gives 3 posts, 3 m apart. The minimum
  // of two also keeps `posts - 1` below from being zero.
  const int posts = std::max(2, static_cast<int>(s.x / 2.5f) + 1);
  for (int i = 0; i < posts; ++i) {
    const float x = -s.x * 0.5f + s.x * float(i) / float(posts - 1);
    AddBoxVisual(g, {0.15f, s.y, 0.15f}, kWood, {x, s.y * 0.5f, 0});
  }
  AddBoxVisual(g, {s.x, 0.1f, 0.06f}, kWood, {0, s.y * 0.45f, 0});
  AddBoxVisual(g, {s.x, 0.1f, 0.06f}, kWood, {0, s.y * 0.85f, 0});
  // One thin box stands for the whole fence, so nothing slips between the rails.
  AddBox(g, {s.x, s.y, 0.2f}, {0, s.y * 0.5f, 0});
}

// Deck along local z with kerbs; the deck's top is at the object's height.
void Bridge(GameObject& g, const glm::vec3& s) {
  AddBoxVisual(g, {s.x, s.y, s.z}, kWood, {0, -s.y * 0.5f, 0});
  AddBoxVisual(g, {0.25f, 0.3f, s.z}, kDarkWood, {-s.x * 0.5f + 0.125f, 0.15f, 0});
  AddBoxVisual(g, {0.25f, 0.3f, s.z}, kDarkWood, {s.x * 0.5f - 0.125f, 0.15f, 0});
  // Piers start 2 m in from one end and stop short of the last metre at the other: a 20 m deck
  // gets pairs at -8, -2 and 4. Their tops meet the underside of the deck, and they have no
  // colliders.
  for (float z = -s.z * 0.5f + 2.0f; z < s.z * 0.5f - 1.0f; z += 6.0f) {
    AddBoxVisual(g, {0.4f, 4.0f, 0.4f}, kDarkWood, {-s.x * 0.5f + 0.4f, -2.0f - s.y, z});
    AddBoxVisual(g, {0.4f, 4.0f, 0.4f}, kDarkWood, {s.x * 0.5f - 0.4f, -2.0f - s.y, z});
  }
  // These three boxes repeat the deck and kerb visuals above; keep their sizes and offsets in
  // step, or a car will ride on something other than what is seen.
  AddBox(g, {s.x, s.y, s.z}, {0, -s.y * 0.5f, 0});
  AddBox(g, {0.25f, 0.3f, s.z}, {-s.x * 0.5f + 0.125f, 0.15f, 0});
  AddBox(g, {0.25f, 0.3f, s.z}, {s.x * 0.5f - 0.125f, 0.15f, 0});
}

void Ramp(GameObject& g, const glm::vec3& s) {
  // The collider takes over the triangles returned for the visual, so the surface driven on is the
  // surface drawn. They are moved out, so `tris` must not be used afterwards.
  TriangleList tris = AddRampVisual(g, s, kWood);
  auto* collider = g.AddComponent<MeshCollider>();
  collider->SetMesh(std::move(tris.positions), std::move(tris.indices));
}

void FallenLog(GameObject& g, const glm::vec3& s) {
  // A trimmed trunk lying along local x.
  AddBoxVisual(g, {s.x, s.y, s.y}, kDarkWood, {0, s.y * 0.5f, 0});
  auto* c = g.AddComponent<CapsuleCollider>();
  c->direction = CapsuleCollider::Axis::X;
  // Thickness comes from the height alone, for the visual as well; the size's z has no effect on a
  // log.
  c->radius = s.y * 0.5f;
  c->height = s.x;
  c->center = {0, s.y * 0.5f, 0};
}

// Adds no collider, so a sign can be driven through; the same goes for Reeds.
void Sign(GameObject& g, const glm::vec3& s) {
  AddBoxVisual(g, {0.12f, s.y, 0.12f}, kDarkWood, {0, s.y * 0.5f, 0});
  AddBoxVisual(g, {s.x, s.x * 0.6f, 0.08f}, kPaint, {0, s.y, 0});
}

void Hut(GameObject& g, const glm::vec3& s) {
  AddBoxVisual(g, s, kWood, {0, s.y * 0.5f, 0});
  AddBoxVisual(g, {s.x * 1.1f, 0.3f, s.z * 1.1f}, kRoof, {0, s.y + 0.15f, 0});
  AddBox(g, s, {0, s.y * 0.5f, 0});
}

void Barrel(GameObject& g, const glm::vec3& s) {
  AddCylinderVisual(g, s.x * 0.5f, s.y, kBarrel, {0, s.y * 0.5f, 0});
  // Collides as a box although it is drawn round, and the size's z counts only for this box.
  AddBox(g, s, {0, s.y * 0.5f, 0});
}

void Reeds(GameObject& g, const glm::vec3& s) {
  for (int i = 0; i < 7; ++i) {
    // Steps of 2.4 radians, about 137.5 degrees, spread the seven stalks round an ellipse without
    // two falling on the same spot.
    const float a = float(i) * 2.4f;
    AddBoxVisual(g, {0.05f, s.y, 0.05f}, kReeds, {std::cos(a) * s.x * 0.4f, s.y * 0.5f, std::sin(a) * s.z * 0.4f});
  }
}

}  // namespace

glm::vec3 PlacedPosition(const Placement& p, const GeneratedTerrain& ground) {
  // With ground at 8.5 m, a height of 0.5 gives y = 9.0, or y = 0.5 when the placement is
  // absolute.
  const float y = p.absolute ? p.at.y : ground.HeightAt(p.at.x, p.at.z) + p.at.y;
  return {p.at.x, y, p.at.z};
}

GameObject* BuildProp(Scene& scene, GameObject& parent, const PropDefinition& prop, const GeneratedTerrain& ground,
                      std::string& error) {
  using Builder = void (*)(GameObject&, const glm::vec3&);
  static const std::pair<const char*, Builder> kinds[] = {{"tree", Tree}, {"fence", Fence},   {"bridge", Bridge},
                                                          {"ramp", Ramp}, {"log", FallenLog}, {"sign", Sign},
                                                          {"hut", Hut},   {"barrel", Barrel}, {"reeds", Reeds}};
  // Made before the kind is known to be valid, so the failure path at the end has to destroy it
  // again.
  GameObject* g = scene.CreateObject(prop.kind, &parent);
  g->name[0] = static_cast<char>(std::toupper(g->name[0]));
  glm::vec3 at = PlacedPosition(prop.place, ground);
  if (prop.kind == "ramp" && !prop.place.absolute) {
    // A ramp stands on the ground at its low end.
    const float yaw = glm::radians(prop.place.yaw);
    // The low end lies half a length behind the centre, against the yaw. At (100, 200) with yaw 0
    // and a length of 10 m, the ground is sampled at (100, 195).
    const glm::vec2 foot = glm::vec2(at.x, at.z) - glm::vec2(std::sin(yaw), std::cos(yaw)) * (prop.place.size.z * 0.5f);
    at.y = ground.HeightAt(foot.x, foot.y) + prop.place.at.y;
  }
  g->transform().localPosition = at;
  g->transform().SetEulerAngles({0.0f, prop.place.yaw, 0.0f});
  // Kept out of the table because Rock takes a seed as well. The seed comes from the position, so
  // the same rock gets the same seed on every build.
  if (prop.kind == "rock") {
    Rock(*g, prop.place.size, static_cast<int>(at.x * 7 + at.z * 13));
    return g;
  }
  for (auto& [name, build] : kinds)
    if (prop.kind == name) {
      build(*g, prop.place.size);
      return g;
    }
  error = "unknown prop kind '" + prop.kind + "'";
  Destroy(g);
  return nullptr;
}

// The group stays at its parent's origin and the rocks are placed relative to it, so moving the
// returned object moves the whole fall. The DestroyRocks component is given every rock.
GameObject* BuildRockFallTemplate(Scene& scene, GameObject& parent, int rocks, float radius, int seed) {
  GameObject* fall = scene.CreateObject("RockFall", &parent);
  auto* clear = fall->AddComponent<DestroyRocks>();
  for (int i = 0; i < rocks; ++i) {
    GameObject* rock = scene.CreateObject("Rock", fall);
    const float a = float(i) * 2.39996f;  // golden-angle spiral keeps them apart
    // The square root keeps the spacing even as the spiral grows: rock 0 is at the centre and rock
    // 4 is 4.4 radii out. The line below also staggers the rocks over three heights, two radii
    // apart.
    const float d = radius * 2.2f * std::sqrt(float(i));
    rock->transform().localPosition = {std::cos(a) * d, float(i % 3) * radius * 2.0f, std::sin(a) * d};
    // Created before AddRockVisual runs on the rock, so nothing that call might attach can take
    // the first place.
    GameObject* splash = scene.CreateObject("Splash", rock);  // first child: shown in water
    splash->SetActive(false);
    AddSplashVisual(*splash);
    // For seeds from 0 up, the factor takes one of five steps from 0.75 to 1.25. Seed 0 and rock 1
    // give 7 % 5 = 2, so exactly the asked radius.
    const float r = radius * (0.75f + 0.5f * float((seed + i * 7) % 5) / 4.0f);
    AddRockVisual(*rock, r, kRock, seed + i);
    rock->AddComponent<SphereCollider>()->radius = r * 0.85f;
    auto* rb = rock->AddComponent<Rigidbody>();
    // Mass grows with the cube of the radius, as volume does: a 0.7 m rock weighs about 103 kg.
    rb->mass = 300.0f * r * r * r;
    rb->angularDrag = 0.3f;
    rock->AddComponent<WaterSplashes>();
    rock->AddComponent<ObjectOn>()->Water = splash;
    clear->Rocks.emplace_back(rock);
  }
  return fall;
}

GameObject* BuildStopLine(Scene& scene, GameObject& parent, const glm::vec3& position, float yawDegrees) {
  GameObject* line = scene.CreateObject("AnimalStop", &parent);
  line->tag = "AnimalStop";
  // Used as given, with no look-up of the ground, so the caller must pass the finished height.
  line->transform().localPosition = position;
  line->transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
  // A 6 m fence along local x, so it stands across the direction of the yaw, and it brings the
  // fence's solid box with it.
  Fence(*line, {6.0f, 1.0f, 0.2f});
  return line;
}

}  // namespace ml
