/*
 * Assembles a whole vehicle in a scene: rigid body, drawn body, box colliders, markers, wheels and
 * running gear, plus controller, brake lamps and sounds when it is to be driven. The index form
 * looks up a setup and passes it to the setup form, which does the building. Order matters there:
 * the markers come before AddDriving, which finds the centre of mass by name, and the wheels come
 * before the running gear and the controller, which share their collider list. The layer is set
 * once the children exist, and the root is switched on last.
 */
#include "driving/vehicle_factory.h"

#include <string>
#include <vector>

#include "art/sounds.h"
#include "driving/brake_lamps.h"
#include "driving/car_audio.h"
#include "driving/offroad_car_controller.h"
#include "driving/running_gear.h"
#include "driving/vehicle_body.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_geometry.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace ml {

namespace {

GameObject* Child(GameObject& parent, const std::string& name, const glm::vec3& at) {
  GameObject* g = parent.scene().CreateObject(name, &parent);
  g->transform().localPosition = at;
  return g;
}

void AddBoxCollider(GameObject& root, const char* name, const glm::vec3& centre, const glm::vec3& size) {
  GameObject* g = Child(root, name, centre);
  auto* box = g->AddComponent<BoxCollider>();
  box->size = size;
  box->friction = 0.4f;  // body panels scrape rather than grip
}

WheelCollider* AddWheel(GameObject& root, const VehicleSpec& s, int index) {
  // The mount sits above the wheel's resting centre by the part of the travel left at rest, so
  // the wheel stands where the body was drawn around it.
  glm::vec3 centre = WheelCentre(s, index);
  // With a travel of 0.3 and a target of 0.5 the mount is 0.15 above the wheel's centre; with a
  // target of 1 the two coincide.
  glm::vec3 mount = centre + glm::vec3(0.0f, s.suspensionDistance * (1.0f - s.springTarget), 0.0f);
  GameObject* g = Child(root, std::string("Wheel") + WheelSuffix(index), mount);
  auto* wc = g->AddComponent<WheelCollider>();
  wc->radius = s.wheelRadius;
  wc->mass = s.wheelMass;
  wc->suspensionDistance = s.suspensionDistance;
  wc->suspensionSpring.spring = s.spring;
  wc->suspensionSpring.damper = s.damper;
  wc->suspensionSpring.targetPosition = s.springTarget;
  // Knobbly tyres: they keep most of their grip when they spin or slide.
  wc->forwardFriction = WheelFrictionCurve{0.4f, 1.0f, 0.8f, 0.8f, s.forwardStiffness};
  wc->sidewaysFriction = WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, s.sidewaysStiffness};
  return wc;
}

void AddMarkers(GameObject& root, const VehicleSpec& s, const BodyLayout& l) {
  const float roof = l.roof;
  const float half = s.bodyLength * 0.5f;
  Child(root, "CenterOfMass", s.centerOfMass);
  Child(root, "TargetPoint", {0.0f, l.belt, l.centreZ});
  // This parent sits at the body's middle, so the viewpoints below are measured from there. On a
  // body 4 long, FrontLeft is 5.5 ahead of the middle and RearHigh 8 behind it.
  GameObject* cams = Child(root, "Cameras", {0.0f, 0.0f, l.centreZ});
  // The eye is given relative to the root, so the parent's z is taken off again: an eye at 0.4
  // with the centre at 0.1 becomes 0.3 here.
  Child(*cams, "Driver", l.driverEye - glm::vec3(0.0f, 0.0f, l.centreZ));
  Child(*cams, "FrontLeft", {-3.5f, roof + 1.0f, half + 3.5f});
  Child(*cams, "RearHigh", {0.0f, roof + 2.5f, -half - 6.0f});
  Child(*cams, "SideRight", {5.0f, roof * 0.5f + 0.6f, 0.0f});
  Child(*cams, "Top", {0.0f, roof + 8.0f, -3.0f});
}

void SetLayer(GameObject& g, int layer) {
  // Goes down through all descendants, inactive effects included. An object added after this call
  // keeps its own layer.
  g.layer = layer;
  Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) SetLayer(t.GetChild(i)->gameObject(), layer);
}

void AddDriving(GameObject& root, const VehicleSpec& setup, const std::vector<WheelCollider*>& colliders,
                GameObject& brakeLights) {
  auto* controller = root.AddComponent<OffroadCarController>();
  // The first two colliders steer, so wheels 0 and 1 must be the front pair. The list is built in
  // wheel index order, which has to stay that way.
  for (std::size_t w = 0; w < colliders.size(); ++w)
    controller->Wheels.push_back(Offroad_Wheel{colliders[w], /*Steering=*/w < 2, 0.0f});
  controller->MotorPower = setup.MotorPower;
  controller->SteeringAngle = setup.SteeringAngle;
  controller->BrakingTorque = setup.BrakingTorque;
  controller->MaxSpeed = setup.MaxSpeed;
  // The result of Find is used unchecked, so AddMarkers must already have made this child under
  // exactly this name. The controller gets a pointer to the object, not a copy of its position.
  controller->CenterOfMass = &root.transform().Find("CenterOfMass")->gameObject();

  auto* lamps = root.AddComponent<BrakeLamps>();
  lamps->controller = controller;
  lamps->Lamps = &brakeLights;

  auto* engine = root.AddComponent<CarAudio>();
  engine->lowAccelClip = GeneratedClip("engine_low_accel");
  engine->lowDecelClip = GeneratedClip("engine_low_decel");
  engine->highAccelClip = GeneratedClip("engine_high_accel");
  engine->highDecelClip = GeneratedClip("engine_high_decel");
  engine->pitchMultiplier = setup.enginePitch;

  GameObject* glassSound = Child(root, "GlassBrake", {0.0f, FloorHeight(setup) + setup.bodyHeight, 0.0f});
  auto* glass = glassSound->AddComponent<AudioSource>();
  glass->clip = GeneratedClip("glass_break");
  // Left on, the sound would be due as soon as the finished vehicle is switched on.
  glass->playOnAwake = false;
  glass->spatialBlend = 1.0f;
  glass->minDistance = 5.0f;
}

}  // namespace

GameObject* BuildVehicle(Scene& scene, int index, VehicleUse use) {
  const VehicleCatalog& catalog = VehicleCatalog::Get();
  // A wrong index is only logged, since at falls back to vehicle 0 and the caller still gets a
  // vehicle.
  if (!catalog.contains(index))
    Log::Error("Vehicle " + std::to_string(index) + " is not in the line-up of " + std::to_string(catalog.count()) +
               "; building vehicle 0");
  return BuildVehicle(scene, catalog.at(index), use);
}

GameObject* BuildVehicle(Scene& scene, const VehicleSpec& setup, VehicleUse use) {
  GameObject* root = scene.CreateObject(setup.name);
  // Built hidden, so that in a running scene no component wakes up before its fields are set.
  root->SetActive(false);
  root->tag = "Player";

  auto* body = root->AddComponent<Rigidbody>();
  body->mass = setup.mass;
  body->angularDrag = 0.1f;
  // A kinematic body is not moved by forces or gravity, so the showroom vehicle stays where it is
  // put.
  body->isKinematic = use == VehicleUse::Showroom;

  VehicleBodyObjects drawn = BuildVehicleBody(*root, setup);
  const BodyLayout layout = BodyLayoutFor(setup);
  // A box is placed by its centre, hence the half height: a floor at 0.2 and a height of 0.8 give
  // a centre at 0.6 and a box from 0.2 to 1.0. The cabin box stands on the belt line, narrower and
  // shorter than the body.
  AddBoxCollider(*root, "BodyCollider", {0.0f, layout.floor + setup.bodyHeight * 0.5f, layout.centreZ},
                 {setup.bodyWidth, setup.bodyHeight, setup.bodyLength});
  AddBoxCollider(*root, "CabinCollider", {0.0f, layout.belt + setup.cabinHeight * 0.5f, layout.centreZ},
                 {setup.bodyWidth * 0.9f, setup.cabinHeight, setup.bodyLength * 0.55f});
  AddMarkers(*root, setup, layout);

  std::vector<WheelCollider*> colliders;
  for (int w = 0; w < WheelCount(setup); ++w) colliders.push_back(AddWheel(*root, setup, w));
  // Built for the showroom too, so the vehicle on display has its wheels and suspension; only the
  // driving parts below depend on the use.
  BuildRunningGear(*root, setup, colliders, drawn.body, MakeMaterial("RunningGear"));
  if (use == VehicleUse::Driven) AddDriving(*root, setup, colliders, *drawn.brakeLights);

  SetLayer(*root, kVehicleLayer);
  root->SetActive(true);
  return root;
}

}  // namespace ml
