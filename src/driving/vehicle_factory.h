// Builds a complete vehicle from its setup: the body and the running gear from code, a rigid body
// with box colliders, four or six wheel colliders, the drive controller, the engine sound and the
// brake lights, and the markers and parts the level's mission triggers and cameras look for.
//
// Children of the vehicle, by name (each found with Transform::Find on the vehicle's root):
//   "Body" (the running gear's CarBody) with "Body/Windows" (its MeshRenderer holds the shared
//          window material), "Body/Headlights", "Body/HandBackLight", "Body/BrakeLights",
//          "Body/CarBackLightSystem" (hand-brake, brake and reversing lamps, hidden) and
//          "Body/SpareWheel" when it carries one
//   "Chassis"                                        the running gear (running_gear.h)
//   "BodyCollider", "CabinCollider"                  box colliders of the rigid body
//   "WheelFL", "WheelFR", "WheelRL", "WheelRR"       wheel colliders (front left first), and
//   "WheelRL2", "WheelRR2"                           the second rear axle's on a six-wheeler
//   "CenterOfMass"                                   the drive controller's centre-of-mass marker
//   "TargetPoint"                                    what the cameras look at
//   "Cameras" with children "Driver", "FrontLeft", "RearHigh", "SideRight", "Top" (fixed
//             viewpoints; children 1 to 3 are the ones the level's camera button uses)
//   "WaterParticles", "EndPointParticles"            spray and finish sparkle, hidden
//   "Glass"                                          broken-glass overlay, hidden
//   "Arrow"                                          guide arrow over the roof
//   "GlassBrake"                                     audio source with the glass-breaking sound
//             (a child, so tearing down the engine sound does not take it along)
// The root is tagged "Player" and is on kVehicleLayer with all its children.
#pragma once

#include "driving/vehicle_setup.h"
#include "platform/scene.h"

namespace ml {

// The layer of every vehicle object, so camera and ground casts can leave the vehicle out.
inline constexpr int kVehicleLayer = 8;

// What the vehicle is for.
enum class VehicleUse {
  Driven,    // in a level: drive controller, engine sound, brake lights
  Showroom,  // on the garage's stand: held still (a kinematic body) on its own springs, silent
};

// Vehicle `index` of the garage line-up (VehicleCatalog); an index outside it builds vehicle 0
// and logs an error. The vehicle is active, at the scene origin, resting on y = 0 ground.
GameObject* BuildVehicle(Scene& scene, int index, VehicleUse use = VehicleUse::Driven);
GameObject* BuildVehicle(Scene& scene, const VehicleSpec& setup, VehicleUse use = VehicleUse::Driven);

}  // namespace ml
