// What the in-game settings do to the running game. The pause menu and the gameplay scene's
// restore call these with values already held to their slider ranges.
//
//  - view distance: the gameplay camera's far clipping distance, in metres (the quality level's
//    draw distance may cap what is actually drawn);
//  - dashboard size: the uniform scale of every on-screen driving button;
//  - gravity: the slider's 5..7 is a strength, 5 being the earth's pull (9.81 m/s^2) and 7 that
//    pull x 1.4, pressing the vehicles harder onto rough ground;
//  - tilt and arrow sensitivity: the drive input reads the stored keys itself every frame (the
//    arrow sensitivity is how fast the steering buttons swing the wheels, the tilt sensitivity
//    how much a tilt of the phone steers), so a save acts from the next frame.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace ml {
class Camera;
}

namespace ml::settings {

inline constexpr float kEarthGravity = 9.81f;  // m/s^2

// The camera of the level controller, else the main camera; nullptr when there is none.
Camera* GameplayCamera();
void ApplyViewDistance(float metres);
void ApplyDashboardSize(const std::vector<Ref<GameObject>>& buttons, float scale);
// Gravity strength (5..7) as the physics gravity vector's length.
float GravityAcceleration(float strength);
void ApplyGravity(float strength);

}  // namespace ml::settings
