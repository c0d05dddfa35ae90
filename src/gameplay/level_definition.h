// The plain data of one level file (content/levels/levelNN.toml), as read by ReadLevelFile.
// Coordinates are world metres: x and z across the terrain (whose corner is at the origin), y up.
// Heights written as "above ground" are measured from the finished terrain under the point.
#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ml {

class ContentNode;

// A hand-placed shape of the ground.
struct TerrainFeature {
  enum class Kind { Hill, Valley, Plateau, Lake, Island, Ravine, River };
  Kind kind = Kind::Hill;
  std::vector<glm::vec2> points;  // centre (one point), or the line of a ravine / river
  float radius = 0.0f;            // hill, valley, plateau, lake, island: metres
  float height = 0.0f;            // hill/valley: metres up/down; plateau/island: height of the top
  float depth = 0.0f;             // lake/river: metres below the water; ravine: height of the floor
  float width = 0.0f;             // ravine/river: metres across
  float edge = 10.0f;             // metres over which the feature blends into the ground around it
};

struct TerrainDefinition {
  int seed = 1;
  float size = 600.0f;      // metres per side
  int resolution = 257;     // samples per side
  float base = 8.0f;        // metres of ground before features
  float roughness = 3.0f;   // metres of seeded noise
  float waterLevel = 0.0f;  // world height of lakes and rivers
  float roadWidth = 9.0f;   // metres of road flattened along the route
  float maxGrade = 0.1f;    // steepest road slope, rise over run
  std::vector<TerrainFeature> features;
};

struct RoutePoint {
  glm::vec2 at{0.0f};
  float speed = 10.0f;          // m/s the autopilot aims for from here on
  bool carve = true;            // shape the road from here to the next point
  std::optional<float> height;  // pinned road height (world metres)
};

// A box placed in the level: trigger volumes, props.
struct Placement {
  glm::vec3 at{0.0f};     // x, height, z
  bool absolute = false;  // height is world y rather than above ground
  glm::vec3 size{1.0f};   // metres
  float yaw = 0.0f;       // degrees about y; 0 faces +z
};

struct TriggerDefinition {
  std::string tag;
  Placement place;
  std::optional<Placement> shotCamera;  // BeforeFinal: the scene camera of the final-jump shot
};

struct PropDefinition {
  std::string kind;  // rock, tree, fence, bridge, ramp, log, sign, hut, barrel, reeds
  Placement place;
};

struct AnimalDefinition {
  std::string kind = "deer";     // deer, cow, sheep
  glm::vec2 at{0.0f};            // where it waits, beside the road
  float yaw = 0.0f;              // the way it will walk
  float walk = 14.0f;            // metres to its stop line
  glm::vec2 zone{40.0f, 24.0f};  // sensing zone: metres along its path's side and across it
};

struct RockFallDefinition {
  Placement trigger;      // the "RocksTrigger" volume
  glm::vec3 spawn{0.0f};  // where the rocks appear (height above ground)
  int rocks = 5;
  float rockRadius = 0.7f;  // metres
  std::string message;
};

struct LevelDefinition {
  std::string file;  // content path, for messages
  int number = 0;
  std::string label;
  std::string objective;
  float time = 0.0f;  // seconds
  TerrainDefinition terrain;
  std::vector<RoutePoint> route;
  glm::vec2 finish{0.0f};
  std::vector<TriggerDefinition> triggers;
  std::vector<Placement> water;  // water surfaces (x, z, size x/z), at the water level
  std::vector<PropDefinition> props;
  std::vector<AnimalDefinition> animals;
  std::vector<RockFallDefinition> rockFalls;
  std::vector<Placement> belowWater;  // underwater rocks shown at the ramp warning
};

inline constexpr float kMaxLevelSeconds = 599.0f;  // the countdown shows one digit of minutes

// What a level file may ask for. Numbers: every position, height and length lies within
// kMaxLevelMetres of the origin, the terrain is at most kMaxTerrainSize on a side. Counts: the
// shipped levels use at most about a fifth of each; far more would take minutes to build and
// make every physics step crawl, so a file that asks for more is refused with the count.
inline constexpr double kMaxLevelMetres = 100000.0;
inline constexpr double kMaxTerrainSize = 10000.0;
inline constexpr std::size_t kMaxLevelProps = 500;
inline constexpr std::size_t kMaxLevelAnimals = 50;
inline constexpr std::size_t kMaxLevelTriggers = 200;
inline constexpr std::size_t kMaxLevelRockFalls = 20;
inline constexpr std::size_t kMaxLevelFeatures = 200;
inline constexpr std::size_t kMaxRoutePoints = 1000;
inline constexpr std::size_t kMaxLevelPlacements = 200;  // water surfaces, underwater rocks

// Reads a parsed level file. Returns false with `error` naming the file and the field.
bool ReadLevelFile(const ContentNode& root, LevelDefinition& out, std::string& error);
// Checks what the level needs to be playable (the finish triggers, route, times, bounds).
bool CheckLevel(const LevelDefinition& level, std::string& error);

}  // namespace ml
