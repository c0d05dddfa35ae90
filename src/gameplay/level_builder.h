// Building one level of the "GamePlay" scene from its content file.
//
// Every level lives in content/levels/levelNN.toml (NN = 01..15): terrain, start point, objective,
// time, finish point, water, trigger volumes, props, animal crossings, rock falls and the route
// the autopilot drives. BuildLevel reads that file and makes the level's objects under one root
// object, the level's `LevelParent`, which it leaves hidden: the level controller shows the one
// level that is played. The root carries a `LevelDescription` (what the level table needs) and a
// `LevelRoute` (the autopilot's waypoints), so the scene builder fills the level table with
// `LevelInfoOf(*root)`.
//
// The scene builds only the level that is played; every other level gets an outline from
// BuildLevelOutline: the same hidden root with its description, start point, finish point and an
// empty below-water group, but no ground, props, triggers or route, so the level table stays whole
// at a small fraction of the cost.
//
// A file that is missing, or has a missing or malformed field, builds nothing: BuildLevel and
// BuildLevelOutline return nullptr and `error` names the file and the field
// ("levels/level03.toml: finish.position: expected three numbers"). The scene builder logs it and
// leaves that level out of play.
#pragma once

#include <string>

#include "platform/scene.h"

namespace ml {

struct LevelInfo;  // gameplay/game_manager.h

inline constexpr int kLevelCount = 15;

// "levels/level07.toml" for 7: the content path of a level file.
std::string LevelFileName(int levelNumber);

// Builds level `levelNumber` (1..kLevelCount) into `scene` and returns its hidden root, or
// nullptr with `error` set.
GameObject* BuildLevel(Scene& scene, int levelNumber, std::string& error);

// The outline of level `levelNumber`: its hidden root with the description marked as an outline.
// The ground is not made, so its start and finish points stand at the ground's base height (the
// start at its pinned road height when the file gives one). Returns nullptr with `error` set.
GameObject* BuildLevelOutline(Scene& scene, int levelNumber, std::string& error);

// The level table entry of a level built by BuildLevel or BuildLevelOutline: label, start point, objective, root, time,
// finish point and below-water object.
LevelInfo LevelInfoOf(GameObject& levelParent);

}  // namespace ml
