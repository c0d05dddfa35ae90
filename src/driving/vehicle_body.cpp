/*
 * Turns a VehicleSpec into drawn objects under a root. A BodyKit is filled once with parts, and
 * its paint, glass and lamp lists are merged into meshes that vehicles of equal shape share
 * through BodyKey. What is fixed to the paintwork hangs under the body object, while the spray,
 * sparkle, cracked glass and guide arrow hang under the root. The effects and rear lights are
 * built hidden and handed back in VehicleBodyObjects, so a caller switches them on by pointer.
 * BuildBodyParts has to run first, because the meshes, the spare wheel and the rear lamps are read
 * from the kit.
 */
#include "driving/vehicle_body.h"

#include <string>
#include <vector>

#include "art/glass_cracks.h"
#include "driving/body_styles.h"
#include "driving/mesh_cache.h"
#include "driving/wheel_mesh.h"
#include "platform/mesh.h"
#include "platform/render.h"

namespace ml {

namespace {

using MeshBuilder::Box;
using MeshBuilder::Part;
using MeshBuilder::Place;

constexpr glm::vec4 kGlass{0.2f, 0.27f, 0.33f, 0.62f};  // a light tint: the cab's seats show through

// Everything a body's shape depends on, so vehicles that look alike share their meshes.
std::string BodyKey(const char* part, const VehicleSpec& s) {
  // The part name leads the key, so the paint, glass and lamp meshes of one setup stay apart. A
  // setup field that starts to shape the body must be added here, or two vehicles that differ only
  // in it would share one mesh.
  MeshKey key(part);
  key.Add(static_cast<int>(s.style)).Add(s.wheels).Add(s.bodyLength).Add(s.bodyWidth).Add(s.bodyHeight);
  key.Add(s.cabinHeight).Add(s.groundClearance).Add(s.wheelbase).Add(s.track).Add(s.wheelRadius).Add(s.wheelWidth);
  // Paint and trim belong in the key because the body's material is given no colour, so the
  // colours have to come with the mesh.
  key.Add(s.rig.RearRearAxlesOffset).Add(s.paint).Add(s.trim);
  key.Add(static_cast<int>(s.spareWheel)).Add(s.roofRack ? 1 : 0).Add(s.lightBar ? 1 : 0).Add(s.snorkel ? 1 : 0);
  return key.str();
}

GameObject* Child(GameObject& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  GameObject* g = parent.scene().CreateObject(name, &parent);
  g->transform().localPosition = at;
  return g;
}

GameObject* MeshChild(GameObject& parent, const char* name, MeshPtr mesh, MaterialPtr material) {
  GameObject* g = Child(parent, name);
  g->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return g;
}

MaterialPtr Lamp(const char* name, const glm::vec4& colour) {
  MaterialPtr m = MakeMaterial(name, colour);
  m->emissive = true;
  return m;
}

// Lamps laid over the tail lamps (both sides), shifted `dx` inwards, and a small light that throws
// their colour on the ground; hidden until something switches them on.
GameObject* RearLamps(GameObject& body, const char* name, const BodyKit& kit, float dx, const glm::vec3& size,
                      const glm::vec4& colour, float range) {
  std::vector<Part> parts;
  // A kit without tail lamps still gets a place: 0.15 in from the side, 0.2 below the belt line
  // and 0.03 behind the rear end.
  const glm::vec3 at = kit.tailLamps.empty() ? glm::vec3(kit.l.halfWidth - 0.15f, kit.l.belt - 0.2f, kit.l.back - 0.03f)
                                             : kit.tailLamps.front();
  // The same offset is mirrored to both sides: with at.x = 0.75 and dx = 0.17 the boxes stand at x
  // = -0.58 and +0.58.
  for (float side : {-1.0f, 1.0f})
    parts.push_back(Part{Box(size), Place({side * (at.x - dx), at.y, at.z}), glm::vec4(1.0f)});
  GameObject* g = MeshChild(body, name, MeshBuilder::Share(MeshBuilder::Merge(parts)), Lamp(name, colour));
  g->GetComponent<MeshRenderer>()->castShadows = false;
  // One light in the middle serves both lamps. As a child of the lamp object it goes on and off
  // with it.
  GameObject* glow = Child(*g, "Glow", {0, at.y, at.z - 0.3f});
  auto* light = glow->AddComponent<Light>();
  light->type = Light::Type::Point;
  light->color = colour;
  light->range = range;
  light->shadows = false;
  g->SetActive(false);
  return g;
}

GameObject* Emitter(GameObject& parent, const std::string& name, ParticleSystem::Kind kind, const glm::vec3& at,
                    const glm::vec3& euler) {
  GameObject* g = parent.scene().CreateObject(name, &parent);
  g->transform().localPosition = at;
  g->transform().SetLocalEulerAngles(euler);
  auto* ps = g->AddComponent<ParticleSystem>(kind);
  ps->emitting = true;
  return g;
}

void Extras(GameObject& root, const VehicleSpec& setup, const BodyLayout& l, VehicleBodyObjects& out) {
  // Spray thrown up and out by each wheel while wading.
  out.waterParticles = Child(root, "WaterParticles");
  for (int w = 0; w < WheelCount(setup); ++w) {
    // The spray starts at the tyre's outer face, 0.6 of the radius below the root's origin height.
    // The yaw comes to 120 degrees on the +x side and 240 on the other, so the two sides mirror
    // each other.
    const glm::vec3 c = WheelCentre(setup, w);
    const float side = c.x < 0.0f ? -1.0f : 1.0f;
    Emitter(*out.waterParticles, std::string("Spray") + WheelSuffix(w), ParticleSystem::Kind::WaterSpray,
            {c.x + side * setup.wheelWidth * 0.5f, -setup.wheelRadius * 0.6f, c.z},
            {-55.0f, 180.0f - side * 60.0f, 0.0f});
  }
  out.waterParticles->SetActive(false);

  out.endPointParticles =
      Emitter(root, "EndPointParticles", ParticleSystem::Kind::Sparkle, {0, l.roof + 0.5f, l.centreZ}, {-90.0f, 0, 0});
  out.endPointParticles->SetActive(false);

  out.brokenGlass = Child(root, "Glass");
  out.brokenGlass->AddComponent<ScreenOverlay>()->lines = GlassCracks(7);
  out.brokenGlass->SetActive(false);

  // No setup value shapes the arrow, so a fixed name is key enough. The shaft runs along z from
  // -0.45 to 0.15, with the cone ahead of it.
  MeshPtr arrow = SharedMesh("guide arrow", [] {
    std::vector<Part> parts;
    parts.push_back(Part{Box({0.14f, 0.07f, 0.6f}), Place({0, 0, -0.15f}), glm::vec4(1.0f)});
    parts.push_back(Part{MeshBuilder::Cone(0.25f, 0.45f, 12), Place({0, 0, 0.35f}, {90, 0, 0}), glm::vec4(1.0f)});
    return MeshBuilder::Merge(parts);
  });
  out.arrow = MeshChild(root, "Arrow", arrow, Lamp("Arrow", {1.0f, 0.82f, 0.1f, 1.0f}));
  out.arrow->transform().localPosition = {0, l.roof + 1.3f, l.centreZ};
}

}  // namespace

VehicleBodyObjects BuildVehicleBody(GameObject& root, const VehicleSpec& setup) {
  BodyKit kit(setup);
  BuildBodyParts(kit);
  VehicleBodyObjects out;
  // The builder lambdas refer to the local kit, so they must not be kept beyond this call.
  out.body = MeshChild(root, "Body", SharedMesh(BodyKey("body", setup), [&] { return MeshBuilder::Merge(kit.paint); }),
                       MakeMaterial("Paint"));

  MaterialPtr glassMaterial = MakeMaterial("Glass", kGlass);
  glassMaterial->doubleSided = true;
  out.windows =
      MeshChild(*out.body, "Windows",
                SharedMesh(BodyKey("glass", setup), [&] { return MeshBuilder::Merge(kit.glass); }), glassMaterial);
  out.windows->GetComponent<MeshRenderer>()->castShadows = false;
  out.headlights = MeshChild(*out.body, "Headlights",
                             SharedMesh(BodyKey("lamps", setup), [&] { return MeshBuilder::Merge(kit.lamps); }),
                             Lamp("Headlamp", {1.0f, 0.95f, 0.8f, 1.0f}));
  if (kit.spare.shown) {
    out.spareWheel = MeshChild(*out.body, "SpareWheel", WheelMesh(setup), MakeMaterial("Spare"));
    Transform& t = out.spareWheel->transform();
    t.localPosition = kit.spare.at;
    t.SetLocalEulerAngles(kit.spare.euler);
    // The radius goes on x and y and the width on z, so the wheel mesh is taken to have its axle
    // along local z before the spare's own turn.
    t.localScale = {WheelsRadiusOf(setup), WheelsRadiusOf(setup), WheelsWidthOf(setup)};
  }

  // Slightly wider and taller than the tail lamps, so the lit lenses cover them; the depth is
  // unchanged.
  const glm::vec3 lens = kit.tailLampSize + glm::vec3(0.01f, 0.01f, 0.0f);
  out.handBrakeLight = RearLamps(*out.body, "HandBackLight", kit, 0.0f, lens, {1.0f, 0.08f, 0.05f, 1.0f}, 5.0f);
  out.brakeLights = RearLamps(*out.body, "BrakeLights", kit, 0.0f, lens, {1.0f, 0.1f, 0.06f, 1.0f}, 4.0f);
  // Shifted 0.17 inwards, so the white lamps sit off the centre of the red ones when both are lit.
  out.reversingLights =
      RearLamps(*out.body, "CarBackLightSystem", kit, 0.17f, {0.09f, 0.08f, 0.03f}, {1.0f, 1.0f, 0.95f, 1.0f}, 8.0f);
  Extras(root, setup, kit.l, out);
  return out;
}

}  // namespace ml
