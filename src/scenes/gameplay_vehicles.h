// The vehicles of the "GamePlay" scene: every vehicle of the garage, each with its mission
// triggers, hidden until the level controller shows the one that was chosen.
#pragma once

#include <vector>

namespace ml {

class GameObject;
class Scene;
class SuvController;

// Adds the mission triggers to a vehicle built by the vehicle factory and wires them to the
// vehicle's own parts, found by their names. `waterSplash` is the crash splash template.
SuvController* AttachMissionTriggers(GameObject& vehicle, GameObject* waterSplash);

// The hidden template of the splash thrown up when a vehicle crashes into water.
GameObject* BuildWaterSplashTemplate(Scene& scene);

}  // namespace ml
