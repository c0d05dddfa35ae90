// The drawn body of a vehicle, built from code (body_kit.h, body_styles.h): paintwork and trim with
// windows, lamps that glow, the spare wheel, the hand-brake, brake and reversing lights, the water
// spray and finish sparkle. The running gear (running_gear.h) and the physics (vehicle_factory.h)
// are built separately; this file only makes the body.
#pragma once

#include "driving/vehicle_geometry.h"
#include "driving/vehicle_setup.h"
#include "platform/scene.h"

namespace ml {

struct VehicleBodyObjects {
  GameObject* body = nullptr;               // "Body": paintwork and trim; everything below sits on it
  GameObject* windows = nullptr;            // "Body/Windows": glass, with its own shared material
  GameObject* headlights = nullptr;         // "Body/Headlights"
  GameObject* spareWheel = nullptr;         // "Body/SpareWheel", when the setup carries one
  GameObject* handBrakeLight = nullptr;     // "Body/HandBackLight", hidden
  GameObject* brakeLights = nullptr;        // "Body/BrakeLights", hidden
  GameObject* reversingLights = nullptr;    // "Body/CarBackLightSystem", hidden
  GameObject* waterParticles = nullptr;     // "WaterParticles", hidden
  GameObject* endPointParticles = nullptr;  // "EndPointParticles", hidden
  GameObject* brokenGlass = nullptr;        // "Glass", the broken-glass overlay, hidden
  GameObject* arrow = nullptr;              // "Arrow", the guide arrow over the roof
};

// Makes the drawn parts as children of `root`.
VehicleBodyObjects BuildVehicleBody(GameObject& root, const VehicleSpec& setup);

}  // namespace ml
