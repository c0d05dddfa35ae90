// The live 3D scene behind the menu screens: a stretch of meadow track between wooded hills and a
// pond, under the game's sky, built the way a level's ground is (its materials, track and plants)
// but small, with the screen's "Main Camera" slowly circling a display spot on the track. Drawn
// at whatever quality level the player chose, like the levels.
#pragma once

#include "platform/camera.h"
#include "platform/scene.h"

namespace ml {

struct MenuWorld {
  GameObject* spot = nullptr;  // on the track, where a vehicle is shown (vehicle space: y = wheel centres)
  Camera* camera = nullptr;    // the screen's "Main Camera", circling the spot
};

// Builds the world and the camera `distance` metres from the spot (looking at it from `height`).
MenuWorld BuildMenuWorld(Scene& scene, float distance = 8.5f, float height = 2.0f);

// Shows the player's chosen vehicle (the "Vehicle" preference) on the spot, drawn only.
void ShowChosenVehicle(Scene& scene, GameObject& spot);

}  // namespace ml
