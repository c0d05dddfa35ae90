/*
 * Builds the backdrop in one pass: a hand-written level definition is turned into generated
 * terrain, and the sky, painted ground, plants, track and pond are all derived from those two
 * values. The display spot is then set on the finished ground and the camera is placed relative to
 * the spot, so that order matters. Showing a vehicle is a separate step that needs the spot from
 * the finished world and reads the stored choice itself.
 */
#include "scenes/menu_world.h"

#include <algorithm>

#include "art/ground_textures.h"
#include "core/pref_keys.h"
#include "driving/camera_rotate.h"
#include "driving/vehicle_body.h"
#include "driving/vehicle_catalog.h"
#include "gameplay/ground_materials.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "gameplay/level_track.h"
#include "gameplay/level_vegetation.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/terrain.h"

namespace ml {
namespace {

constexpr float kSize = 260.0f;      // metres per side of the ground
constexpr float kWheelLift = 0.45f;  // a typical wheel radius: vehicle space puts the ground there

// A small level of its own: a road that bends through the middle, a hill behind, a pond beside.
LevelDefinition MenuLevel() {
  LevelDefinition level;
  level.number = 2;  // the meadows' look
  TerrainDefinition& t = level.terrain;
  t.seed = 4242;
  t.size = kSize;
  t.resolution = 105;
  t.base = 3.0f;
  t.roughness = 1.6f;
  t.waterLevel = 0.0f;
  t.roadWidth = 9.0f;
  t.maxGrade = 0.08f;
  TerrainFeature hill;
  hill.kind = TerrainFeature::Kind::Hill;
  hill.points = {{95.0f, 185.0f}};
  hill.radius = 45.0f;
  hill.height = 14.0f;
  TerrainFeature pond;
  pond.kind = TerrainFeature::Kind::Lake;
  pond.points = {{172.0f, 150.0f}};
  pond.radius = 16.0f;
  pond.depth = 2.5f;
  t.features = {hill, pond};
  // The points are ground coordinates: x stays x and the second value becomes z. BuildMenuWorld
  // takes the third one, (130, 130), as the display spot through route[2], so a point inserted
  // before it moves the vehicle and the camera, and the route must keep at least three points.
  for (glm::vec2 p :
       {glm::vec2(60, 70), glm::vec2(100, 100), glm::vec2(130, 130), glm::vec2(150, 165), glm::vec2(160, 210)}) {
    RoutePoint point;
    point.at = p;
    level.route.push_back(point);
  }
  level.finish = {-1000.0f, -1000.0f};  // nothing to keep clear
  return level;
}

void BuildSky(Scene& scene) {
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetEulerAngles({40.0f, -60.0f, 0.0f});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.1f;
  scene.CreateObject("Sky")->AddComponent<Skybox>();
}

void BuildGround(Scene& scene, const LevelDefinition& level, const GeneratedTerrain& ground) {
  GameObject* g = scene.CreateObject("MenuTerrain");
  // The object stands at the lowest ground height and the water level is converted to match,
  // measured from that base. With the level's water at 0 and a lowest point of -2.5, the terrain's
  // own water level is 2.5. Changing one without the other would shift the water against the
  // ground.
  g->transform().localPosition = {0.0f, ground.minHeight, 0.0f};
  auto* terrain = g->AddComponent<Terrain>();
  terrain->terrainData = ground.data;
  terrain->waterLevel = level.terrain.waterLevel - ground.minHeight;
  PaintedGround painted = PaintGround(level, ground);
  terrain->detailTexture = GroundDetailTexture();
  GroundMaterials materials;
  materials.resolution = ground.resolution;
  materials.size = ground.size;
  // Only the weights are moved out of the painting result; its paint is still needed for the
  // vegetation and the terrain below. The materials must be complete here because the planting
  // plan reads them.
  materials.weights = std::move(painted.weights);
  BuildVegetation(scene, *g, PlanVegetation(level, ground, materials), ground, *painted.paint);
  terrain->paint = painted.paint;

  const GroundPalette palette = PaletteForLevel(level.number);
  // Made once before the loop so that all the pieces share the same two materials.
  const TrackMaterials track = MakeTrackMaterials(palette);
  for (TrackPiece& piece : TrackMeshes(level.route, ground, 7.0f)) {
    scene.CreateObject("TrackPiece")
        ->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(piece.middle)), track.middle);
    scene.CreateObject("TrackEdges")
        ->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(piece.edges)), track.edges);
  }

  GameObject* pond = scene.CreateObject("Pond");
  // The centre repeats the lake feature in MenuLevel, so the two must be moved together. The 44 m
  // sheet is wider than the lake's 32 m across (radius 16), which lets the shore, not the edge of
  // the sheet, end the water.
  pond->transform().localPosition = {172.0f, level.terrain.waterLevel, 150.0f};
  pond->AddComponent<WaterSurface>()->size = {44.0f, 44.0f};
}

}  // namespace

MenuWorld BuildMenuWorld(Scene& scene, float distance, float height) {
  const LevelDefinition level = MenuLevel();
  const GeneratedTerrain ground = GenerateTerrain(level.terrain, level.route);
  BuildSky(scene);
  BuildGround(scene, level, ground);

  MenuWorld world;
  const glm::vec2 at = level.route[2].at;
  world.spot = scene.CreateObject("SpawnPos");
  world.spot->transform().localPosition = {at.x, ground.HeightAt(at.x, at.y) + kWheelLift, at.y};
  GameObject* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->tag = "MainCamera";
  world.camera = cameraObject->AddComponent<Camera>();
  world.camera->clearFlags = Camera::ClearFlags::Skybox;
  world.camera->fieldOfView = 55.0f;
  world.camera->farClipPlane = 600.0f;
  const glm::vec3 spot = world.spot->transform().position();
  // The two horizontal factors form a unit direction (0.65² + 0.76² is about 1), so `distance` is
  // the true distance along the ground: 8.5 gives offsets of 5.5 and -6.5, whose length is again
  // 8.5. The height comes on top and does not shorten it.
  cameraObject->transform().localPosition = spot + glm::vec3(distance * 0.65f, height, -distance * 0.76f);
  cameraObject->transform().LookAt(spot + glm::vec3(0.0f, 0.4f, 0.0f));
  auto* orbit = cameraObject->AddComponent<CameraRotate>();
  orbit->vehicleRoot = world.spot;
  orbit->simplerotate = 3.0f;  // a slow turn: the world is a backdrop, not a show
  return world;
}

void ShowChosenVehicle(Scene& scene, GameObject& spot) {
  const VehicleCatalog& catalog = VehicleCatalog::Get();
  // An empty catalogue must leave here, since the clamp below would get an upper bound of -1 under
  // its lower bound of 0.
  if (catalog.count() == 0) return;
  // A stored index outside the catalogue still shows a vehicle: with five vehicles, 7 becomes 4
  // and -1 becomes 0.
  const int index = std::clamp(Prefs().GetInt(keys::Vehicle), 0, catalog.count() - 1);
  GameObject* car = scene.CreateObject("ShownVehicle");
  car->transform().SetPosition(spot.transform().position());
  car->transform().SetEulerAngles({0.0f, 40.0f, 0.0f});
  VehicleBodyObjects body = BuildVehicleBody(*car, catalog.at(index));
  if (body.arrow) body.arrow->SetActive(false);
}

}  // namespace ml
