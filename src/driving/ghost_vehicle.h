// The ghost of a best run drawn as a copy of its vehicle: the same body, windows, lamps and wheels,
// see-through and pale, with no rigid body, colliders, sound or mission parts, so it passes
// through the player, the props and the ground alike and no cast or trigger ever sees it.
#pragma once

#include <array>

#include "core/ghost_format.h"
#include "driving/vehicle_body.h"
#include "driving/vehicle_geometry.h"
#include "driving/vehicle_setup.h"
#include "platform/scene.h"

namespace ml {

// The ghost records four wheels (front left, front right, rear left, rear right); a six-wheeler's
// second rear axle turns with the first.
inline constexpr int kGhostWheels = ghost::kWheels;

struct GhostVehicle {
  GameObject* root = nullptr;                    // "GhostVehicle", hidden until a ghost drives
  std::array<GameObject*, kMaxWheels> wheels{};  // in wheel order, at their resting centres
  int wheelCount = 0;                            // 4 or 6
};

// How see-through the ghost is (alpha of every part).
inline constexpr float kGhostAlpha = 0.38f;

GhostVehicle BuildGhostVehicle(Scene& scene, const VehicleSpec& setup);

// Puts the ghost's wheels at `steer` degrees (the front pair) and `spin` turns about their axles.
void PoseGhostWheels(const GhostVehicle& ghost, float steer, const std::array<float, kGhostWheels>& spin);

}  // namespace ml
