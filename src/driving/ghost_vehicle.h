// The ghost of a best run drawn as a copy of its vehicle: the body as the vehicle builds it
// (paintwork, windows, lamps, the spare wheel) merged into one shell, and plain wheels of its own
// that steer and spin, all pale and see-through, with no rigid body, colliders, sound or mission
// parts, so it passes through the player, the props and the ground alike and no cast or trigger
// ever sees it.
//
// What it costs a frame is mostly the pixels it covers, each blended over the view. So it is
// drawn in one draw for the shell and one a wheel, unlit with its shading in its colours (no
// lighting, lamps or shadow map per pixel), showing only its surface nearest the camera (its far
// side and inner panels add neither blended pixels nor a darker wash), and it fades out as it
// comes between the camera and the player (a ghost trailing just behind the player would
// otherwise wash over the whole view and hide the player's own vehicle) and as it sinks into the
// player's vehicle (a run that matches the best one would only pale the player's paint); faded all
// the way it is not drawn.
#pragma once

#include <array>
#include <vector>

#include "core/ghost_format.h"
#include "driving/vehicle_geometry.h"
#include "driving/vehicle_setup.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ml {

// The ghost records four wheels (front left, front right, rear left, rear right); a six-wheeler's
// second rear axle turns with the first.
inline constexpr int kGhostWheels = ghost::kWheels;

struct GhostVehicle {
  GameObject* root = nullptr;                    // "GhostVehicle", hidden until a ghost drives
  GameObject* shell = nullptr;                   // "GhostShell": the whole body in one mesh
  std::array<GameObject*, kMaxWheels> wheels{};  // in wheel order, at their resting centres
  int wheelCount = 0;                            // 4 or 6
  MaterialPtr material;                          // every part's; its alpha is the fade
  std::vector<MeshRenderer*> parts;              // the shell's and the wheels' renderers
};

// How see-through the ghost is (alpha of every part), shown in full.
inline constexpr float kGhostAlpha = 0.38f;

// Where the ghost fades (metres, between the vehicles' origins and the camera): as it comes
// between the camera and the player, from kGhostNearerFull nearer the camera than the player is
// (still in full) to kGhostNearerNone (gone); as the camera comes within kGhostCameraFull of it (in
// any view), gone at kGhostCameraNone; and as it sinks into the player's vehicle, from
// kGhostApartFull between their origins to kGhostApartNone. Behind the follow camera's player, one
// a metre back still shows well and one three metres back is gone.
inline constexpr float kGhostNearerFull = 0.5f, kGhostNearerNone = 2.5f;
inline constexpr float kGhostCameraFull = 3.0f, kGhostCameraNone = 1.5f;
inline constexpr float kGhostApartFull = 1.2f, kGhostApartNone = 0.3f;

GhostVehicle BuildGhostVehicle(Scene& scene, const VehicleSpec& setup);

// Puts the ghost's wheels at `steer` degrees (the front pair) and `spin` turns about their axles.
void PoseGhostWheels(const GhostVehicle& ghost, float steer, const std::array<float, kGhostWheels>& spin);

// How much of the ghost shows, 0 (nothing) to 1 (all of it), with the camera `ghostToCamera`
// metres from the ghost and `playerToCamera` from the player's vehicle, the two vehicles
// `ghostToPlayer` apart.
float GhostVisibility(float ghostToCamera, float playerToCamera, float ghostToPlayer);
// Shows `visibility` (0..1) of the ghost; at 0 none of its parts is drawn, and only in full does
// it write its depth (hiding its inner panels, and whatever see-through is drawn behind it later).
void FadeGhost(const GhostVehicle& ghost, float visibility);

}  // namespace ml
