#include "driving/vehicle_body.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/glass_cracks.h"
#include "platform/mesh.h"
#include "platform/render.h"

namespace ml {

namespace {

using MeshBuilder::Axis;
using MeshBuilder::Box;
using MeshBuilder::Part;
using MeshBuilder::Place;

constexpr glm::vec4 kTyre{0.06f, 0.06f, 0.065f, 1.0f};
constexpr glm::vec4 kTailLamp{0.45f, 0.04f, 0.03f, 1.0f};
constexpr glm::vec4 kCargo{0.82f, 0.82f, 0.8f, 1.0f};
constexpr glm::vec4 kGlass{0.16f, 0.22f, 0.28f, 0.88f};  // dark tint: the cabin behind it is not modelled
constexpr float kPanel = 0.02f;                          // thickness of glass and thin sheets

// Where the parts of a body sit along the vehicle, for one style.
struct Layout {
  float floor, top, roof;  // heights
  float halfLength, halfWidth;
  float cabinRear, cabinFront;  // z of the cabin's back and of the windshield's foot
  float slope;                  // length of the windshield's slope
  float cabinWidth;
};

Layout LayoutFor(const VehicleSpec& s) {
  Layout l;
  l.floor = FloorHeight(s);
  l.top = l.floor + s.bodyHeight;
  l.roof = RoofHeight(s);
  l.halfLength = s.bodyLength * 0.5f;
  l.halfWidth = s.bodyWidth * 0.5f;
  l.cabinWidth = s.bodyWidth * 0.92f;
  switch (s.style) {
    case BodyStyle::Suv:
      l.cabinRear = -l.halfLength + 0.15f;
      l.cabinFront = l.halfLength - 0.32f * s.bodyLength;
      l.slope = 0.45f;
      break;
    case BodyStyle::Pickup:
      l.cabinRear = -0.05f * s.bodyLength;
      l.cabinFront = l.halfLength - 0.3f * s.bodyLength;
      l.slope = 0.4f;
      break;
    case BodyStyle::Truck:
      l.cabinRear = l.halfLength - 0.3f * s.bodyLength;
      l.cabinFront = l.halfLength - 0.05f;
      l.slope = 0.12f;
      break;
  }
  return l;
}

void Add(std::vector<Part>& parts, const Mesh& mesh, const glm::vec3& at, const glm::vec4& colour,
         const glm::vec3& euler = glm::vec3(0.0f)) {
  parts.push_back(Part{mesh, Place(at, euler), colour});
}

// Both sides of the vehicle: the part at +x and its mirror at -x.
void AddPair(std::vector<Part>& parts, const glm::vec3& size, const glm::vec3& atRight, const glm::vec4& colour) {
  Add(parts, Box(size), atRight, colour);
  Add(parts, Box(size), {-atRight.x, atRight.y, atRight.z}, colour);
}

// Cabin block plus the sloped windshield base in front of it.
void AddCabin(std::vector<Part>& parts, const VehicleSpec& s, const Layout& l, const glm::vec4& colour) {
  float ch = s.cabinHeight;
  float blockFront = l.cabinFront - l.slope;
  float blockLength = blockFront - l.cabinRear;
  Add(parts, Box({l.cabinWidth, ch, blockLength}), {0, l.top + ch * 0.5f, l.cabinRear + blockLength * 0.5f}, colour);
  // The wedge rises towards +z; turned round it rises towards the cabin.
  Add(parts, MeshBuilder::Wedge({l.cabinWidth, ch, l.slope}), {0, l.top + ch * 0.5f, l.cabinFront - l.slope * 0.5f},
      colour, {0, 180, 0});
}

void AddWindows(std::vector<Part>& glass, const VehicleSpec& s, const Layout& l) {
  float ch = s.cabinHeight;
  float blockFront = l.cabinFront - l.slope;
  float blockLength = blockFront - l.cabinRear;
  float y = l.top + ch * 0.52f;
  // Side windows, a little proud of the cabin's sides.
  AddPair(glass, {kPanel, ch * 0.62f, blockLength * 0.88f},
          {l.cabinWidth * 0.5f + kPanel * 0.5f, y, l.cabinRear + blockLength * 0.5f}, kGlass);
  // Rear window.
  Add(glass, Box({l.cabinWidth * 0.82f, ch * 0.58f, kPanel}), {0, y, l.cabinRear - kPanel * 0.5f}, kGlass);
  // Windshield on the slope: a panel tilted back by the slope's angle.
  float hyp = std::sqrt(ch * ch + l.slope * l.slope);
  float angle = glm::degrees(std::atan2(ch, l.slope));
  glm::vec3 normal{0.0f, l.slope / hyp, ch / hyp};
  glm::vec3 mid{0.0f, l.top + ch * 0.5f, l.cabinFront - l.slope * 0.5f};
  Add(glass, Box({l.cabinWidth * 0.86f, kPanel, hyp * 0.86f}), mid + normal * 0.012f, kGlass, {angle, 0, 0});
}

void AddCommonTrim(std::vector<Part>& parts, const VehicleSpec& s, const Layout& l) {
  // Bumpers, grille, tail lamps, mirrors.
  for (float end : {1.0f, -1.0f})
    Add(parts, Box({s.bodyWidth * 1.04f, 0.22f, 0.22f}), {0, l.floor + 0.12f, end * (l.halfLength + 0.06f)}, s.trim);
  Add(parts, Box({s.bodyWidth * 0.5f, s.bodyHeight * 0.35f, kPanel}),
      {0, l.floor + s.bodyHeight * 0.6f, l.halfLength + kPanel * 0.5f}, s.trim);
  AddPair(parts, {0.18f, 0.14f, 0.03f}, {l.halfWidth - 0.15f, l.top - 0.15f, -l.halfLength - 0.015f}, kTailLamp);
  if (s.style != BodyStyle::Truck)
    AddPair(parts, {0.12f, 0.1f, 0.06f}, {l.cabinWidth * 0.5f + 0.08f, l.top + 0.12f, l.cabinFront - l.slope * 0.8f},
            s.trim);
  // Fender flares over the wheels, where the body reaches that high.
  for (int w = 0; w < kWheelCount; w += 2) {
    glm::vec3 c = WheelCentre(s, w + 1);
    float y = std::min(c.y + s.wheelRadius + 0.04f, l.top - 0.04f);
    AddPair(parts, {0.1f, 0.08f, 2.2f * s.wheelRadius}, {l.halfWidth + 0.03f, y, c.z}, s.trim);
  }
}

Mesh BodyMesh(const VehicleSpec& s, const Layout& l) {
  std::vector<Part> parts;
  // Lower body.
  Add(parts, Box({s.bodyWidth, s.bodyHeight, s.bodyLength}), {0, l.floor + s.bodyHeight * 0.5f, 0}, s.paint);
  switch (s.style) {
    case BodyStyle::Suv: {
      AddCabin(parts, s, l, s.paint);
      float rackLength = (l.cabinFront - l.slope - l.cabinRear) * 0.8f;
      float rackZ = l.cabinRear + rackLength * 0.55f;
      AddPair(parts, {0.05f, 0.05f, rackLength}, {s.bodyWidth * 0.35f, l.roof + 0.06f, rackZ}, s.trim);
      for (float dz : {-0.4f, 0.4f})
        Add(parts, Box({s.bodyWidth * 0.75f, 0.04f, 0.05f}), {0, l.roof + 0.06f, rackZ + dz * rackLength}, s.trim);
      // Spare wheel on the tailgate.
      Add(parts, MeshBuilder::Cylinder(s.wheelRadius * 0.85f, s.wheelWidth * 0.8f, 14, Axis::Z),
          {0, l.floor + s.bodyHeight * 0.55f, -l.halfLength - s.wheelWidth * 0.4f}, kTyre);
      break;
    }
    case BodyStyle::Pickup: {
      AddCabin(parts, s, l, s.paint);
      float bedLength = l.cabinRear + l.halfLength;
      float wall = 0.35f;
      AddPair(parts, {0.06f, wall, bedLength},
              {l.halfWidth - 0.03f, l.top + wall * 0.5f, -l.halfLength + bedLength * 0.5f}, s.paint);
      Add(parts, Box({s.bodyWidth, wall, 0.06f}), {0, l.top + wall * 0.5f, -l.halfLength + 0.03f}, s.paint);
      // Roll bar behind the cabin.
      float barZ = l.cabinRear - 0.15f;
      AddPair(parts, {0.07f, s.cabinHeight, 0.07f}, {l.cabinWidth * 0.45f, l.top + s.cabinHeight * 0.5f, barZ}, s.trim);
      Add(parts, Box({l.cabinWidth * 0.97f, 0.07f, 0.07f}), {0, l.top + s.cabinHeight, barZ}, s.trim);
      break;
    }
    case BodyStyle::Truck: {
      AddCabin(parts, s, l, s.paint);
      float boxFront = l.cabinRear - 0.1f;
      float boxLength = boxFront + l.halfLength;
      float boxHeight = s.cabinHeight * 1.3f;
      Add(parts, Box({s.bodyWidth, boxHeight, boxLength}),
          {0, l.top + boxHeight * 0.5f, -l.halfLength + boxLength * 0.5f}, kCargo);
      break;
    }
  }
  AddCommonTrim(parts, s, l);
  return MeshBuilder::Merge(parts);
}

Mesh WheelMesh(const VehicleSpec& s) {
  std::vector<Part> parts;
  float r = s.wheelRadius, w = s.wheelWidth;
  Add(parts, MeshBuilder::Cylinder(r, w, 18, Axis::X), {0, 0, 0}, kTyre);
  Add(parts, MeshBuilder::Cylinder(r * 0.62f, w * 1.04f, 12, Axis::X), {0, 0, 0}, s.rim);
  // Spokes, so the spin shows.
  for (float a : {0.0f, 60.0f, 120.0f}) Add(parts, Box({w * 1.08f, r * 1.1f, r * 0.12f}), {0, 0, 0}, s.trim, {a, 0, 0});
  Add(parts, MeshBuilder::Cylinder(r * 0.2f, w * 1.12f, 8, Axis::X), {0, 0, 0}, s.trim);
  return MeshBuilder::Merge(parts);
}

GameObject* Child(GameObject& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  GameObject* g = parent.scene().CreateObject(name, &parent);
  g->transform().localPosition = at;
  return g;
}

GameObject* MeshChild(GameObject& parent, const char* name, Mesh mesh, MaterialPtr material) {
  GameObject* g = Child(parent, name);
  g->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(mesh)), std::move(material));
  return g;
}

MaterialPtr Lamp(const char* name, const glm::vec4& colour) {
  MaterialPtr m = MakeMaterial(name, colour);
  m->emissive = true;
  return m;
}

// Two lamps at the rear (x = ±offset) and a small light that throws their colour on the ground.
GameObject* RearLamps(GameObject& root, const char* name, const Layout& l, float offset, const glm::vec3& size,
                      const glm::vec4& colour, float range) {
  std::vector<Part> parts;
  AddPair(parts, size, {offset, l.top - 0.15f, -l.halfLength - 0.035f}, colour);
  GameObject* g = MeshChild(root, name, MeshBuilder::Merge(parts), Lamp(name, colour));
  GameObject* glow = Child(*g, "Glow", {0, l.top - 0.15f, -l.halfLength - 0.3f});
  auto* light = glow->AddComponent<Light>();
  light->type = Light::Type::Point;
  light->color = colour;
  light->range = range;
  light->shadows = false;
  g->SetActive(false);
  return g;
}

GameObject* Emitter(GameObject& parent, const char* name, ParticleSystem::Kind kind, const glm::vec3& at,
                    const glm::vec3& euler) {
  GameObject* g = Child(parent, name, at);
  g->transform().SetLocalEulerAngles(euler);
  auto* ps = g->AddComponent<ParticleSystem>(kind);
  ps->emitting = true;
  return g;
}

}  // namespace

glm::vec3 WheelCentre(const VehicleSpec& setup, int wheel) {
  float x = (wheel % 2 == 0 ? -0.5f : 0.5f) * setup.track;
  float z = (wheel < 2 ? 0.5f : -0.5f) * setup.wheelbase;
  return {x, 0.0f, z};
}

float FloorHeight(const VehicleSpec& setup) { return -setup.wheelRadius + setup.groundClearance; }
float RoofHeight(const VehicleSpec& setup) { return FloorHeight(setup) + setup.bodyHeight + setup.cabinHeight; }

VehicleBodyObjects BuildVehicleBody(GameObject& root, const VehicleSpec& setup) {
  const Layout l = LayoutFor(setup);
  VehicleBodyObjects out;
  out.body = MeshChild(root, "Body", BodyMesh(setup, l), MakeMaterial("Paint"));

  std::vector<Part> glass;
  AddWindows(glass, setup, l);
  MaterialPtr glassMaterial = MakeMaterial("Glass", kGlass);
  glassMaterial->doubleSided = true;
  out.windows = MeshChild(root, "Windows", MeshBuilder::Merge(glass), glassMaterial);

  std::vector<Part> heads;
  AddPair(heads, {0.26f, 0.14f, 0.03f}, {l.halfWidth - 0.2f, l.top - 0.18f, l.halfLength + 0.015f}, glm::vec4(1.0f));
  MeshChild(root, "Headlights", MeshBuilder::Merge(heads), Lamp("Headlamp", {1.0f, 0.95f, 0.8f, 1.0f}));

  MeshPtr wheelMesh = MeshBuilder::Share(WheelMesh(setup));
  MaterialPtr wheelMaterial = MakeMaterial("Wheel");
  static constexpr const char* kWheelNames[kWheelCount] = {"WheelModelFL", "WheelModelFR", "WheelModelRL",
                                                           "WheelModelRR"};
  for (int w = 0; w < kWheelCount; ++w) {
    GameObject* g = Child(root, kWheelNames[w], WheelCentre(setup, w));
    g->AddComponent<MeshRenderer>(wheelMesh, wheelMaterial);
    out.wheels[w] = g;
  }

  out.handBrakeLight =
      RearLamps(root, "HandBackLight", l, l.halfWidth - 0.15f, {0.2f, 0.16f, 0.03f}, {1.0f, 0.08f, 0.05f, 1.0f}, 5.0f);
  out.reversingLights = RearLamps(root, "CarBackLightSystem", l, l.halfWidth - 0.38f, {0.12f, 0.1f, 0.03f},
                                  {1.0f, 1.0f, 0.95f, 1.0f}, 8.0f);

  // Spray thrown up and out by each wheel while wading.
  out.waterParticles = Child(root, "WaterParticles");
  static constexpr const char* kSprayNames[kWheelCount] = {"SprayFL", "SprayFR", "SprayRL", "SprayRR"};
  for (int w = 0; w < kWheelCount; ++w) {
    glm::vec3 c = WheelCentre(setup, w);
    float side = c.x < 0.0f ? -1.0f : 1.0f;
    Emitter(*out.waterParticles, kSprayNames[w], ParticleSystem::Kind::WaterSpray,
            {c.x + side * setup.wheelWidth * 0.5f, -setup.wheelRadius * 0.6f, c.z},
            {-55.0f, 180.0f - side * 60.0f, 0.0f});
  }
  out.waterParticles->SetActive(false);

  out.endPointParticles =
      Emitter(root, "EndPointParticles", ParticleSystem::Kind::Sparkle, {0, l.roof + 0.5f, 0}, {-90.0f, 0, 0});
  out.endPointParticles->SetActive(false);

  out.brokenGlass = Child(root, "Glass");
  out.brokenGlass->AddComponent<ScreenOverlay>()->lines = GlassCracks(7);
  out.brokenGlass->SetActive(false);

  std::vector<Part> arrow;
  Add(arrow, Box({0.14f, 0.07f, 0.6f}), {0, 0, -0.15f}, glm::vec4(1.0f));
  Add(arrow, MeshBuilder::Cone(0.25f, 0.45f, 12), {0, 0, 0.35f}, glm::vec4(1.0f), {90, 0, 0});
  out.arrow = MeshChild(root, "Arrow", MeshBuilder::Merge(arrow), Lamp("Arrow", {1.0f, 0.82f, 0.1f, 1.0f}));
  out.arrow->transform().localPosition = {0, l.roof + 1.3f, 0};
  return out;
}

}  // namespace ml
