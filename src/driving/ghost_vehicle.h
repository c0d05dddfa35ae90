// The ghost of a best run drawn as a copy of its vehicle: the body as the vehicle builds it
// (paintwork, windows, lamps, the spare wheel) merged into one shell, and plain wheels of its own
// that steer and spin, all pale and see-through, with no rigid body, colliders, sound or mission
// parts, so it passes through the player, the props and the ground alike and no cast or trigger
// ever sees it.
//
// What it costs a frame is mostly the pixels it covers, each blended over the view (several times
// where its parts overlap). So it is drawn in one draw for the shell and one a wheel, unlit with
// its shading in its colours (no lighting, lamps or shadow map per pixel), and it fades out as it
// closes on the camera (a ghost trailing just behind the player would otherwise wash over the
// whole view and hide the player's own vehicle) and as it sinks into the player's vehicle (a run
// that matches the best one would only pale the player's paint); faded all the way it is not drawn.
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

// Metres from the camera to the ghost's middle: nearer than kGhostFadeFar it fades, and at
// kGhostFadeNear it is gone. The follow camera is about 7.6 m from the player's middle, so a ghost
// level with the player shows in full, one a metre behind still shows well, and one that has
// come halfway to the camera is gone.
inline constexpr float kGhostFadeFar = 7.0f;
inline constexpr float kGhostFadeNear = 5.0f;
// Metres between the ghost's and the player's vehicle's origins: nearer than kGhostApartFull the
// ghost fades, and within kGhostApartNone (inside the player's vehicle) it is gone.
inline constexpr float kGhostApartFull = 1.2f;
inline constexpr float kGhostApartNone = 0.3f;

GhostVehicle BuildGhostVehicle(Scene& scene, const VehicleSpec& setup);

// Puts the ghost's wheels at `steer` degrees (the front pair) and `spin` turns about their axles.
void PoseGhostWheels(const GhostVehicle& ghost, float steer, const std::array<float, kGhostWheels>& spin);

// How much of the ghost shows, 0 (nothing) to 1 (all of it), with the camera `toCamera` metres
// from the ghost's middle and the player's vehicle `toPlayer` metres from the ghost's origin.
float GhostVisibility(float toCamera, float toPlayer);
// The middle of the ghost's shell in the world.
glm::vec3 GhostMiddle(const GhostVehicle& ghost);
// Shows `visibility` (0..1) of the ghost; at 0 none of its parts is drawn.
void FadeGhost(const GhostVehicle& ghost, float visibility);

}  // namespace ml
