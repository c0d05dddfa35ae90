// The visible vehicle, built from code out of primitive shapes: a low-poly SUV, pickup or truck
// body with cabin, windows, bumpers and lights, four wheel models, the hand-brake and reversing
// lights, the water spray and finish sparkle. Physics is set up separately (vehicle_factory.h);
// this file only makes what is drawn.
#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "driving/vehicle_setup.h"
#include "platform/scene.h"

namespace ml {

// Wheel order everywhere in the vehicle: front left, front right, rear left, rear right
// (left is -x, forward +z).
constexpr int kWheelCount = 4;
glm::vec3 WheelCentre(const VehicleSpec& setup, int wheel);  // at rest, in the vehicle's space

// Vehicle space: the origin is midway between the axles at wheel-centre height; the ground under
// a vehicle at rest is at y = -wheelRadius.
float FloorHeight(const VehicleSpec& setup);  // underside of the body
float RoofHeight(const VehicleSpec& setup);

struct VehicleBodyObjects {
  GameObject* body = nullptr;                     // "Body": paintwork, trim, lamps
  GameObject* windows = nullptr;                  // "Windows": glass, with its own shared material
  std::array<GameObject*, kWheelCount> wheels{};  // "WheelModelFL" ...: one tyre and rim each
  GameObject* handBrakeLight = nullptr;           // "HandBackLight", hidden
  GameObject* reversingLights = nullptr;          // "CarBackLightSystem", hidden
  GameObject* waterParticles = nullptr;           // "WaterParticles", hidden
  GameObject* endPointParticles = nullptr;        // "EndPointParticles", hidden
  GameObject* brokenGlass = nullptr;              // "Glass", the broken-glass overlay, hidden
  GameObject* arrow = nullptr;                    // "Arrow", the guide arrow over the roof
};

// Makes the drawn parts as children of `root`.
VehicleBodyObjects BuildVehicleBody(GameObject& root, const VehicleSpec& setup);

}  // namespace ml
