// Building a level's objects from its file.
#include "gameplay/level_builder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

#include "art/ground_textures.h"
#include "gameplay/game_manager.h"
#include "gameplay/ground_materials.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_props.h"
#include "gameplay/level_route.h"
#include "gameplay/level_terrain.h"
#include "gameplay/level_track.h"
#include "gameplay/level_vegetation.h"
#include "gameplay/level_visuals.h"
#include "gameplay/play_area_guard.h"
#include "gameplay/props_animal_body.h"
#include "gameplay/props_rock_fall.h"
#include "platform/content.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml {

namespace {

constexpr float kStartLift = 0.6f;        // metres above the road where the vehicle is set down
constexpr float kEdgeWallHeight = 60.0f;  // metres above the highest ground
// Metres, outside the terrain; thick enough that a respawn, which moves the vehicle 3 m back,
// never lands it nearer the wall's far side than the map.
constexpr float kEdgeWallThickness = 20.0f;

// The vectors hold world x and z, so `d.y` is the z difference. The result is 0 along +z and 90
// along +x, the convention used for the start point's turn.
float YawTowards(glm::vec2 from, glm::vec2 to) {
  const glm::vec2 d = to - from;
  return glm::degrees(std::atan2(d.x, d.y));
}

// The decks of the level's bridges placed at a world height (the ground must stay under them).
std::vector<DeckClearance> BridgeDecks(const LevelDefinition& level) {
  // Runs before the terrain is generated, so it can use only decks whose own y is already a world
  // height; other bridges are left out.
  std::vector<DeckClearance> decks;
  for (const PropDefinition& p : level.props)
    if (p.kind == "bridge" && p.place.absolute)
      decks.push_back(
          {{p.place.at.x, p.place.at.z}, p.place.at.y, {p.place.size.x, p.place.size.z}, p.place.size.y, p.place.yaw});
  return decks;
}

// Reads and checks the file of level `levelNumber`; false with `error` set.
bool ReadLevel(int levelNumber, LevelDefinition& level, std::string& error) {
  // Clears any message left from an earlier call, then rejects numbers outside the range before a
  // file name is formed. The level's number comes from the caller and is set before the file is
  // parsed.
  error.clear();
  if (levelNumber < 1 || levelNumber > kLevelCount) {
    error = "level " + std::to_string(levelNumber) + " does not exist (1 to " + std::to_string(kLevelCount) + ")";
    return false;
  }
  auto file = LoadContent(LevelFileName(levelNumber), error);
  if (!file) return false;
  level.number = levelNumber;
  return ReadLevelFile(*file, level, error);
}

// The level's hidden root, "Level 07" for 7: the level controller shows the level that is played.
GameObject* CreateLevelRoot(Scene& scene, int levelNumber) {
  char name[16];
  std::snprintf(name, sizeof name, "Level %02d", levelNumber);
  GameObject* root = scene.CreateObject(name);
  // Hidden before anything is added, so the whole level is put together under an inactive root.
  // The builders return it still hidden.
  root->SetActive(false);
  return root;
}

// What the level table reads from the root (see LevelInfoOf).
void AddDescription(GameObject& root, const LevelDefinition& level, GameObject* start, GameObject* finish,
                    GameObject* belowWater, bool outline) {
  // Keeps the file's texts and time together with the marker objects, which must exist by now;
  // LevelInfoOf reads them back from here. `outline` tells a root without ground from a fully
  // built one.
  auto* d = root.AddComponent<LevelDescription>();
  d->levelNumber = level.number;
  d->label = level.label;
  d->objective = level.objective;
  d->time = level.time;
  d->startPoint = start;
  d->finishPoint = finish;
  d->belowWater = belowWater;
  d->outline = outline;
}

// The steps of BuildLevel, sharing one scene, level, ground and root. It holds references only, so
// it must not outlive the locals it is made from. Props is the one step that reports failure,
// through `error`.
struct Builder {
  Scene& scene;
  const LevelDefinition& level;
  const GeneratedTerrain& ground;
  GameObject& root;
  std::string& error;

  // Without a parent the object goes directly under the level's root, where destroying the root
  // removes it too.
  GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
    return scene.CreateObject(name, parent ? parent : &root);
  }

  void Terrain() {
    GameObject* g = Child("Terrain");
    g->tag = "Terrain";
    // The terrain object stands at the lowest ground height, so its own heights count from there.
    g->transform().localPosition = {0.0f, ground.minHeight, 0.0f};
    auto* t = g->AddComponent<ml::Terrain>();
    t->terrainData = ground.data;
    // Made relative to the object for the same reason: a water level of 12 over a lowest ground of
    // 5 becomes 7.
    t->waterLevel = level.terrain.waterLevel - ground.minHeight;
    PaintedGround painted = PaintGround(level, ground);
    t->paint = painted.paint;
    t->detailTexture = GroundDetailTexture();
    t->detailTiling = 4.0f;
    auto* materials = g->AddComponent<GroundMaterials>();
    materials->resolution = ground.resolution;
    materials->size = ground.size;
    // Moves the weights out of `painted`, which must not be read for them again; the paint is
    // shared and stays usable below.
    materials->weights = std::move(painted.weights);
    g->AddComponent<TerrainCollider>()->SetTerrainData(ground.data);
    // Has to follow the lines above, because the planning takes the filled materials component and
    // the planting takes the paint.
    BuildVegetation(scene, root, PlanVegetation(level, ground, *materials), ground, *painted.paint);
  }

  // Invisible walls just outside the terrain's four edges, behind the rim of hills: the play-area
  // guard brings a vehicle back before it gets there, and the walls stop one that outruns it.
  void EdgeWalls() {
    GameObject* walls = Child("EdgeWalls");
    float top = ground.minHeight;
    for (float h : ground.metres) top = std::max(top, h);
    // The walls start 20 m under the lowest ground and end 60 m over the highest: for ground from
    // 0 to 40 they span -20 to 100, which is 120 m tall and centred at 40.
    const float bottom = ground.minHeight - 20.0f;
    const float height = top + kEdgeWallHeight - bottom;
    const float size = ground.size, t = kEdgeWallThickness;
    const float midY = bottom + 0.5f * height;
    // Each box is centred half a thickness outside the edge, so its inner face lies exactly on it:
    // 20 m thick at x = 0 means a centre at -10. The extra thickness at both ends closes the
    // corners.
    const struct {
      glm::vec3 at, size;
    } sides[] = {
        {{-0.5f * t, midY, 0.5f * size}, {t, height, size + 2.0f * t}},
        {{size + 0.5f * t, midY, 0.5f * size}, {t, height, size + 2.0f * t}},
        {{0.5f * size, midY, -0.5f * t}, {size + 2.0f * t, height, t}},
        {{0.5f * size, midY, size + 0.5f * t}, {size + 2.0f * t, height, t}},
    };
    for (const auto& side : sides) {
      GameObject* g = Child("EdgeWall", walls);
      g->transform().localPosition = side.at;
      g->AddComponent<BoxCollider>()->size = side.size;
    }
  }

  // A placement supplies x, z, yaw and the flat size. The height is the level's one water level,
  // so its own y is not used.
  void Water() {
    for (const Placement& w : level.water) {
      GameObject* g = Child("WaterSurface");
      g->tag = "Water";
      g->layer = Layers::Water;
      g->transform().localPosition = {w.at.x, level.terrain.waterLevel, w.at.z};
      g->transform().SetEulerAngles({0.0f, w.yaw, 0.0f});
      AddWaterVisual(*g, {w.size.x, w.size.z});
    }
  }

  // An invisible box that reports contact without blocking, used for the level's triggers and for
  // rock falls. The tag also chooses the layer: "Water" gets the water layer, everything else the
  // one that raycasts ignore.
  GameObject* Volume(const std::string& tag, const Placement& p, const std::string& name) {
    GameObject* g = Child(name);
    g->tag = tag;
    g->layer = tag == "Water" ? Layers::Water : Layers::IgnoreRaycast;
    g->transform().localPosition = PlacedPosition(p, ground);
    g->transform().SetEulerAngles({0.0f, p.yaw, 0.0f});
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = p.size;
    return g;
  }

  void Triggers() {
    for (const TriggerDefinition& t : level.triggers) {
      GameObject* g = Volume(t.tag, t.place, t.tag);
      if (t.shotCamera) {
        // The final-jump shot's camera is the volume's first child, hidden until the shot.
        GameObject* cam = scene.CreateObject("ShotCamera", g);
        cam->SetActive(false);
        // Set as a world position, because the parent volume is itself moved and turned. It must
        // come before LookAt, which aims from where the camera stands.
        cam->transform().SetPosition(PlacedPosition(*t.shotCamera, ground));
        cam->transform().LookAt(g->transform().position());
        AddShotCamera(*cam);
      }
    }
  }

  // Stops at the first prop that cannot be built and leaves the reason in `error`. Props already
  // made stay under the root, and BuildLevel destroys them with it.
  bool Props() {
    GameObject* holder = Child("Props");
    for (const PropDefinition& p : level.props)
      if (!BuildProp(scene, *holder, p, ground, error)) return false;
    return true;
  }

  void Animals() {
    for (const AnimalDefinition& a : level.animals) {
      // `a.at` is a flat position whose y is world z; the height is taken from the ground.
      const glm::vec3 at{a.at.x, ground.HeightAt(a.at.x, a.at.y), a.at.y};
      BuildAnimal(scene, &root, a.kind, at, a.yaw, a.walk, a.zone);
      const float yaw = glm::radians(a.yaw);
      // The end of the walk: `walk` metres from the start along the yaw. A yaw of 90 and a walk of
      // 10 put it 10 m further along +x, and the stop line is set on the ground there.
      const glm::vec2 stop = a.at + glm::vec2(std::sin(yaw), std::cos(yaw)) * a.walk;
      BuildStopLine(scene, root, {stop.x, ground.HeightAt(stop.x, stop.y), stop.y}, a.yaw);
    }
  }

  void RockFalls() {
    GameObject* templates = Child("Templates");
    templates->SetActive(false);  // templates wake only in their spawned copies
    // Every fall gets its own seed, and the same level gets the same ones on each build: level 2
    // uses 62, 63 and so on.
    int seed = level.number * 31;
    for (const RockFallDefinition& f : level.rockFalls) {
      GameObject* fall = BuildRockFallTemplate(scene, *templates, f.rocks, f.rockRadius, seed++);
      GameObject* volume = Volume("RocksTrigger", f.trigger, "RocksTrigger");
      auto* record = volume->AddComponent<InstantiatedPos>();
      // Here `spawn.y` is a height above the ground at that spot: ground at 12 with a spawn of 15
      // gives 27.
      record->Pos = {f.spawn.x, ground.HeightAt(f.spawn.x, f.spawn.z) + f.spawn.y, f.spawn.z};
      // The record points at the hidden template, so the template has to remain in the level as
      // long as the trigger does.
      record->Objects = fall;
      record->Message = f.message;
    }
  }

  // The group is made even when the level lists no rocks, so the description has an object to
  // refer to. It starts hidden.
  GameObject* BelowWater() {
    GameObject* group = Child("BelowWater");
    group->SetActive(false);
    int seed = level.number * 17;
    for (const Placement& p : level.belowWater) {
      GameObject* rock = scene.CreateObject("UnderwaterRock", group);
      rock->transform().localPosition = PlacedPosition(p, ground);
      rock->transform().SetEulerAngles({0.0f, p.yaw, 0.0f});
      // The radius is half the longest side: a size of 2 by 3 by 1 gives 1.5.
      AddRockVisual(*rock, std::max({p.size.x, p.size.y, p.size.z}) * 0.5f, {0.30f, 0.36f, 0.33f, 1.0f}, seed++);
    }
    return group;
  }

  // Points and speeds are pushed in pairs, so the same index belongs to both. A point without its
  // own height lies on the ground, while one with a height, as a bridge may need, keeps it.
  LevelRoute* Route() {
    auto* route = root.AddComponent<LevelRoute>();
    for (const RoutePoint& p : level.route) {
      const float y = p.height ? *p.height : ground.HeightAt(p.at.x, p.at.y);
      route->points.emplace_back(p.at.x, y, p.at.y);
      route->speeds.push_back(p.speed);
    }
    return route;
  }

  // Makes the start and finish markers and then the description that refers to them. The start
  // faces the second route point, so the route must hold at least two.
  void Describe(GameObject* belowWater) {
    const glm::vec2 s0 = level.route[0].at, s1 = level.route[1].at;
    GameObject* start = Child("StartPoint");
    start->transform().localPosition = {s0.x, ground.HeightAt(s0.x, s0.y) + kStartLift, s0.y};
    start->transform().SetEulerAngles({0.0f, YawTowards(s0, s1), 0.0f});
    GameObject* finish = Child("FinishPoint");
    finish->transform().localPosition = {level.finish.x, ground.HeightAt(level.finish.x, level.finish.y) + 1.0f,
                                         level.finish.y};
    GameObject* flag = Child("FinishFlag", finish);
    AddBoxVisual(*flag, {0.1f, 4.0f, 0.1f}, {0.9f, 0.9f, 0.9f, 1.0f}, {2.5f, 1.0f, 0.0f});
    AddBoxVisual(*flag, {1.2f, 0.8f, 0.05f}, {0.9f, 0.15f, 0.1f, 1.0f}, {3.1f, 2.6f, 0.0f});
    AddSparkleVisual(*Child("FinishSparkle", finish));
    AddDescription(root, level, start, finish, belowWater, false);
  }
};

}  // namespace

// The number is padded to two digits, so 7 gives "levels/level07.toml"; files have to be named
// that way to be found.
std::string LevelFileName(int levelNumber) {
  char name[32];
  std::snprintf(name, sizeof name, "levels/level%02d.toml", levelNumber);
  return name;
}

// Reads the file, generates the ground, then adds the objects. Returns the hidden root, or nullptr
// with `error` set when the file or a prop fails.
GameObject* BuildLevel(Scene& scene, int levelNumber, std::string& error) {
  LevelDefinition level;
  if (!ReadLevel(levelNumber, level, error)) return nullptr;
  // Comes before the objects because their heights are looked up in it. The bridge decks are
  // passed in so that the ground can be kept under them.
  const GeneratedTerrain ground = GenerateTerrain(level.terrain, level.route, BridgeDecks(level));

  GameObject* root = CreateLevelRoot(scene, levelNumber);
  Builder b{scene, level, ground, *root, error};
  b.Terrain();
  b.EdgeWalls();
  b.Water();
  b.Triggers();
  if (!b.Props()) {
    // Puts the level's file in front of the reason that the prop left in the same string.
    error = level.file + ": prop: " + error;
    Destroy(root);
    return nullptr;
  }
  b.Animals();
  b.RockFalls();
  GameObject* below = b.BelowWater();
  // Uses the palette PaintGround chose for this level number, so the track and the ground share
  // their colours.
  BuildTrack(scene, *root, level, ground, PaletteForLevel(level.number));
  b.Route();
  auto* guard = root->AddComponent<PlayAreaGuard>();
  guard->size = ground.size;
  guard->margin = kPlayAreaMargin;
  // The limit lies 10 m under the lowest ground, still above the foot of the edge walls at 20 m
  // under it.
  guard->lowest = ground.minHeight - 10.0f;
  b.Describe(below);
  return root;
}

// Reads the same file but generates no terrain and builds no props, so it makes only the markers
// and the description. BuildLevel is needed for a level that can be driven.
GameObject* BuildLevelOutline(Scene& scene, int levelNumber, std::string& error) {
  LevelDefinition level;
  if (!ReadLevel(levelNumber, level, error)) return nullptr;
  GameObject* root = CreateLevelRoot(scene, levelNumber);
  // Without its ground the heights are unknown: the points stand at the ground's base height.
  const float base = level.terrain.base;
  const glm::vec2 s0 = level.route[0].at, s1 = level.route[1].at;
  GameObject* start = scene.CreateObject("StartPoint", root);
  // The first route point's own height is used when the file gives one, otherwise the base: a base
  // of 3 puts the start at 3.6.
  start->transform().localPosition = {s0.x, level.route[0].height.value_or(base) + kStartLift, s0.y};
  start->transform().SetEulerAngles({0.0f, YawTowards(s0, s1), 0.0f});
  GameObject* finish = scene.CreateObject("FinishPoint", root);
  finish->transform().localPosition = {level.finish.x, base + 1.0f, level.finish.y};
  GameObject* below = scene.CreateObject("BelowWater", root);
  below->SetActive(false);
  AddDescription(*root, level, start, finish, below, true);
  return root;
}

// A root without a description still gives a usable `LevelParent`, while the other members keep
// their defaults. `LevelNo` receives the label, not the numeric level.
LevelInfo LevelInfoOf(GameObject& levelParent) {
  LevelInfo info;
  info.LevelParent = &levelParent;
  if (auto* d = levelParent.GetComponent<LevelDescription>()) {
    info.LevelNo = d->label;
    info.startPointLevel = d->startPoint;
    info.LevelObjective = d->objective;
    info.LevelTime = d->time;
    info.FinishPoint = d->finishPoint;
    info.BelowWater = d->belowWater;
  }
  return info;
}

}  // namespace ml
