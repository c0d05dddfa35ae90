// The fifteen level files: each loads, builds, and is laid out so the mission can be played from
// the start point to the island; and a broken file names the file and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <map>
#include <string>

#include "engine/files/files_setup.h"
#include "engine/scene/runtime.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_route.h"
#include "gameplay/level_terrain.h"
#include "platform/content.h"
#include "platform/physics.h"

namespace ml {
namespace {

// Checks the level files as data, as built scenes and as sources of error messages. The
// parameterised tests run for every level number: they read the definition and measure its route,
// triggers and terrain, or build the level and its outline in a scene and compare what stands
// there. The last group copies the real level 1 into a temporary content folder, damages one thing
// at a time and expects the build to fail with a message that says where. File reading, checking
// and building all go through the game's own loader, so the tests hold for what a player would
// load.
LevelDefinition ReadLevel(int n) {
  std::string error;
  auto file = LoadContent(LevelFileName(n), error);
  EXPECT_TRUE(file) << error;
  LevelDefinition level;
  if (file) {
    EXPECT_TRUE(ReadLevelFile(*file, level, error)) << error;
  }
  return level;
}

// Gives the first volume with the tag, or null. The pointer leads into the definition's own list,
// so it is good only while that definition lives.
const TriggerDefinition* Find(const LevelDefinition& l, const std::string& tag) {
  for (const TriggerDefinition& t : l.triggers)
    if (t.tag == tag) return &t;
  return nullptr;
}

// Inside a trigger box (yawed about y) in x and z.
bool InsideXZ(const Placement& box, glm::vec2 p) {
  // The point is moved into the box's own frame by taking off the centre and undoing the yaw. With
  // a yaw of 90 degrees, an offset of 3 m in world z becomes -3 in local x, so it is measured
  // against the box's x size.
  const float yaw = glm::radians(box.yaw);
  const glm::vec2 d = p - glm::vec2(box.at.x, box.at.z);
  const glm::vec2 local{d.x * std::cos(yaw) - d.y * std::sin(yaw), d.x * std::sin(yaw) + d.y * std::cos(yaw)};
  return std::abs(local.x) <= box.size.x * 0.5f && std::abs(local.y) <= box.size.z * 0.5f;
}

// Sums the stretches in plan, without height. Counting starts at the second point, so a route of
// one point or none has length 0.
float RouteLength(const LevelDefinition& l) {
  float total = 0;
  for (std::size_t i = 1; i < l.route.size(); ++i) total += glm::length(l.route[i].at - l.route[i - 1].at);
  return total;
}

class LevelFiles : public ::testing::TestWithParam<int> {};

TEST_P(LevelFiles, IsPlayableFromStartToIsland) {
  const LevelDefinition l = ReadLevel(GetParam());
  // The checks below use the last point and the stretches between points, so they need at least
  // two.
  ASSERT_GE(l.route.size(), 2u);
  // The loader accepts up to 599 seconds; the real levels have to stay under that.
  EXPECT_LT(l.time, 599.0f);
  EXPECT_GT(l.time, 30.0f);
  EXPECT_FALSE(l.objective.empty());

  const float size = l.terrain.size;
  // The terrain runs from 0 to its size along both axes and is not centred on the origin. The y of
  // a plan point is the world's z.
  auto inside = [&](glm::vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= size && p.y <= size; };
  for (const RoutePoint& p : l.route) EXPECT_TRUE(inside(p.at)) << p.at.x << ", " << p.at.y;
  for (const TriggerDefinition& t : l.triggers) EXPECT_TRUE(inside({t.place.at.x, t.place.at.z})) << t.tag;
  for (const PropDefinition& p : l.props) EXPECT_TRUE(inside({p.place.at.x, p.place.at.z})) << p.kind;

  // The route ends at the finish, which stands on the island inside its volumes.
  EXPECT_LT(glm::length(l.route.back().at - l.finish), 3.0f);
  for (const char* tag : {"FinalDestination", "Finish"}) {
    const TriggerDefinition* t = Find(l, tag);
    ASSERT_TRUE(t) << tag;
    EXPECT_TRUE(InsideXZ(t->place, l.finish)) << tag;
  }
  // The kind is tested first, so points[0] and radius are read as centre and extent only for
  // islands.
  bool island = false;
  for (const TerrainFeature& f : l.terrain.features)
    island = island || (f.kind == TerrainFeature::Kind::Island && glm::length(f.points[0] - l.finish) < f.radius);
  EXPECT_TRUE(island) << "the finish is on an island";

  // The finale comes in order along the road: ramp warning, run-up with its shot, then the island.
  auto along = [&](const Placement& p) {
    // Finds how far along the road a place lies, by projecting it on each stretch and keeping the
    // nearest. For a route (0,0), (100,0), (100,50) and a place at (110,20), the first stretch is
    // 22.4 m away and the second 10 m, met at u = 0.4, so the answer is 100 + 0.4 * 50 = 120.
    float best = 1e9f, at = 0, walked = 0;
    for (std::size_t i = 1; i < l.route.size(); ++i) {
      const glm::vec2 a = l.route[i - 1].at, b = l.route[i].at;
      const float len = glm::length(b - a);
      // Clamping keeps the projection on the stretch, so a place beyond its end is measured to the
      // end point and not to the endless line.
      const float u = std::clamp(glm::dot(glm::vec2(p.at.x, p.at.z) - a, b - a) / (len * len), 0.0f, 1.0f);
      const float d = glm::length(glm::vec2(p.at.x, p.at.z) - (a + (b - a) * u));
      // The comma puts both assignments under the if. On equal distances the earlier stretch is
      // kept.
      if (d < best) best = d, at = walked + u * len;
      walked += len;
    }
    return at;
  };
  const TriggerDefinition* cam = Find(l, "CamChange");
  const TriggerDefinition* before = Find(l, "BeforeFinal");
  // Stops here if a volume is missing, since the pointers are used below. For "Fail" and "Water"
  // it is enough that they exist.
  ASSERT_TRUE(cam && before && Find(l, "Fail") && Find(l, "Water"));
  ASSERT_TRUE(before->shotCamera);
  EXPECT_LT(along(cam->place), along(before->place));
  EXPECT_LT(along(before->place), along(Find(l, "Finish")->place));
}

TEST_P(LevelFiles, BuildsItsObjectsHidden) {
  Runtime rt;
  std::string error;
  GameObject* root = BuildLevel(CurrentScene(), GetParam(), error);
  ASSERT_TRUE(root) << error;
  EXPECT_FALSE(root->activeSelf());
  const LevelInfo info = LevelInfoOf(*root);
  EXPECT_EQ(info.LevelParent.get(), root);
  ASSERT_TRUE(info.startPointLevel && info.FinishPoint && info.BelowWater);
  EXPECT_FALSE(info.BelowWater->activeSelf());
  EXPECT_GT(info.LevelTime, 0.0f);

  // Triggers are boxes set to trigger, tagged, with the shot camera first under "BeforeFinal".
  std::map<std::string, int> tags;
  // The root is hidden, so the search has to take in inactive objects to find anything.
  for (BoxCollider* box : root->GetComponentsInChildren<BoxCollider>(true)) {
    GameObject& g = box->gameObject();
    // Solid boxes are passed over; the tag count and the layer rule apply to triggers.
    if (!box->isTrigger) continue;
    ++tags[g.tag];
    // Water volumes sit on the Water layer and animals on layer 0. All other triggers go on the
    // layer that ray casts ignore.
    EXPECT_EQ(g.layer, g.tag == "Water" ? Layers::Water : g.tag == "Animal" ? 0 : Layers::IgnoreRaycast) << g.tag;
  }
  // Looking up a tag that was not counted gives 0, so a missing volume fails the check under its
  // own name.
  for (const char* tag : {"CamChange", "BeforeFinal", "FinalDestination", "Finish", "Fail", "Water"})
    EXPECT_GE(tags[tag], 1) << tag;
  Transform* before = root->transform().Find("BeforeFinal");
  ASSERT_TRUE(before && before->GetChild(0));
  EXPECT_EQ(before->GetChild(0)->gameObject().name, "ShotCamera");

  // The vehicle starts on the road at the first waypoint, facing the second.
  auto* route = root->GetComponent<LevelRoute>();
  // The two lists run in parallel, one speed for each waypoint, so their lengths must agree.
  ASSERT_TRUE(route && route->points.size() == route->speeds.size());
  const glm::vec3 start = info.startPointLevel->transform().position();
  // Compared in plan only, so the start may stand at another height than the waypoint.
  EXPECT_LT(glm::length(glm::vec2(start.x, start.z) - glm::vec2(route->points[0].x, route->points[0].z)), 0.5f);
  const glm::vec3 ahead = glm::normalize(route->points[1] - route->points[0]);
  // The slope is taken out of the road's direction before comparing. A product of 0.98 allows
  // about 11 degrees between the two headings.
  EXPECT_GT(glm::dot(info.startPointLevel->transform().forward(), glm::normalize(glm::vec3(ahead.x, 0, ahead.z))),
            0.98f);
}

// The outline that stands in the level table for a level not being played: the same table values
// and start pose in plan as the built level, and nothing to draw or collide with.
TEST_P(LevelFiles, OutlineCarriesTheTableValuesOfTheBuiltLevel) {
  Runtime rt;
  std::string error;
  GameObject* built = BuildLevel(CurrentScene(), GetParam(), error);
  ASSERT_TRUE(built) << error;
  GameObject* outline = BuildLevelOutline(CurrentScene(), GetParam(), error);
  ASSERT_TRUE(outline) << error;
  EXPECT_EQ(outline->name, built->name);
  EXPECT_FALSE(outline->activeSelf());
  // Both are read through the same function, so a difference comes from the objects and not from
  // the way they are read.
  const LevelInfo full = LevelInfoOf(*built), table = LevelInfoOf(*outline);
  EXPECT_EQ(table.LevelParent.get(), outline);
  EXPECT_EQ(table.LevelNo, full.LevelNo);
  EXPECT_EQ(table.LevelObjective, full.LevelObjective);
  EXPECT_EQ(table.LevelTime, full.LevelTime);
  ASSERT_TRUE(table.startPointLevel && table.FinishPoint && table.BelowWater);
  EXPECT_FALSE(table.BelowWater->activeSelf());
  const glm::vec3 a = table.startPointLevel->transform().position(), b = full.startPointLevel->transform().position();
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
  // Much tighter than the check against the road: 0.9999 leaves less than one degree between the
  // two headings.
  EXPECT_GT(glm::dot(table.startPointLevel->transform().forward(), full.startPointLevel->transform().forward()),
            0.9999f);
  EXPECT_TRUE(outline->GetComponent<LevelDescription>()->outline);
  EXPECT_FALSE(built->GetComponent<LevelDescription>()->outline);
  EXPECT_TRUE(outline->GetComponentsInChildren<Collider>(true).empty());
  EXPECT_EQ(outline->GetComponent<LevelRoute>(), nullptr);
}

TEST_P(LevelFiles, RoadIsNoSteeperThanTheLevelAllows) {
  const LevelDefinition l = ReadLevel(GetParam());
  // The route goes in with the terrain settings because the road is carved into the generated
  // heights.
  const GeneratedTerrain g = GenerateTerrain(l.terrain, l.route);
  EXPECT_EQ(g.data->heights.size(), static_cast<std::size_t>(l.terrain.resolution * l.terrain.resolution));
  for (std::size_t i = 0; i + 1 < l.route.size(); ++i) {
    // The flag on a waypoint governs the stretch that starts there. Where it is off, the ground is
    // not shaped to the road and the limit does not apply.
    if (!l.route[i].carve) continue;
    const glm::vec2 a = l.route[i].at, b = l.route[i + 1].at;
    // Cuts the stretch into pieces of at least 4 m: 50 m gives 12 pieces of about 4.17 m. A
    // stretch shorter than 4 m gives no pieces and is passed over.
    const int steps = static_cast<int>(glm::length(b - a) / 4.0f);
    for (int s = 0; s < steps; ++s) {
      const glm::vec2 p = a + (b - a) * (float(s) / steps), q = a + (b - a) * (float(s + 1) / steps);
      // Rise over distance in plan, uphill or downhill alike: half a metre over 4 m is a grade of
      // 0.125.
      const float grade = std::abs(g.HeightAt(q.x, q.y) - g.HeightAt(p.x, p.y)) / glm::length(q - p);
      // The grid is a few metres coarse: allow it some slack over the profile's own limit.
      EXPECT_LT(grade, l.terrain.maxGrade + 0.12f) << "route[" << i << "] step " << s;
    }
  }
}

// Range leaves out its end value, so the + 1 brings in the last level.
INSTANTIATE_TEST_SUITE_P(All, LevelFiles, ::testing::Range(1, kLevelCount + 1));

TEST(LevelFilesTogether, DifficultyGrowsFromFirstToLast) {
  const LevelDefinition first = ReadLevel(1), last = ReadLevel(kLevelCount);
  EXPECT_GT(RouteLength(last), 2.5f * RouteLength(first));
  EXPECT_GT(last.time, first.time);
  EXPECT_GT(last.terrain.maxGrade, first.terrain.maxGrade);
  // Adds up animals, rock falls and trigger volumes. The last level must have more than ten beyond
  // the first.
  auto hazards = [](const LevelDefinition& l) { return l.animals.size() + l.rockFalls.size() + l.triggers.size(); };
  EXPECT_GT(hazards(last), hazards(first) + 10);
}

TEST(LevelFilesTogether, OutOfRangeNumbersBuildNothing) {
  Runtime rt;
  // The numbers just outside 1 to kLevelCount on both sides, and a negative one.
  for (int n : {0, kLevelCount + 1, -3}) {
    std::string error;
    EXPECT_EQ(BuildLevel(CurrentScene(), n, error), nullptr);
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  }
}

// ---- a broken file ----

class BrokenLevelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("mudlark-levels-" + std::to_string(::getpid()));
    // Creates the temporary folder and its "levels" folder in one call, laid out the way the
    // loader looks for level files.
    std::filesystem::create_directories(dir_ / "levels");
    // A good file to start from: the real level 1.
    std::ifstream in(ContentDir() + "/levels/level01.toml");
    good_.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(good_.empty());
    // Switched only after the real file has been read, because from here on ContentDir() leads to
    // the temporary folder.
    SetContentDir(dir_.string());
  }
  void TearDown() override {
    // The content folder is shared by the whole process, so it must not stay pointed at the folder
    // that is deleted next.
    SetContentDir("");
    std::filesystem::remove_all(dir_);
  }
  std::string Build(const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before BuildLevel reads it.
    std::ofstream(dir_ / "levels" / "level01.toml") << text;
    // The scene ends with this function, so the caller gets just the message and no object from
    // it.
    Runtime rt;
    std::string error;
    GameObject* root = BuildLevel(CurrentScene(), 1, error);
    EXPECT_EQ(root, nullptr);
    return error;
  }
  // The good file with the first line that starts with `key` replaced by `replacement`.
  std::string With(const std::string& key, const std::string& replacement) {
    std::string text = good_;
    // The leading line break ties the key to the start of a line, so "time =" cannot match inside
    // a longer key. Both line breaks around the old line are kept: in "a\ntime = 90\nb" only the
    // middle line changes, and an empty replacement leaves a blank line.
    const auto at = text.find("\n" + key);
    EXPECT_NE(at, std::string::npos) << key;
    const auto end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + replacement + text.substr(end);
  }
  std::filesystem::path dir_;
  std::string good_;
};

TEST_F(BrokenLevelFile, ErrorNamesTheFileAndTheField) {
  struct Case {
    std::string key, replacement, expected;
  };
  // Each expected text is a part of the message, so some rows leave the file name out. Renaming
  // [finish] takes that table away, hence its missing field. The resolution 4294967537 is 2^32 +
  // 241: cut to 32 bits it would be 241 and pass as valid, so the range must be checked before
  // narrowing. In the same way 1e39 is finite as a double but too large for a float.
  const Case cases[] = {
      {"time =", "", "levels/level01.toml: time: missing"},
      {"time =", "time = 700", "levels/level01.toml: time: expected at most 599 seconds"},
      {"time =", "time = \"long\"", "levels/level01.toml: time: expected a number"},
      {"objective =", "objective = 3", "levels/level01.toml: objective: expected a text"},
      {"size =", "size = \"big\"", "levels/level01.toml: terrain.size: expected a number"},
      {"resolution =", "resolution = 4", "levels/level01.toml: terrain.resolution: expected 17 to 1025"},
      {"kind = \"hill\"", "kind = \"volcano\"", "terrain.feature[0].kind: unknown kind 'volcano'"},
      {"[finish]", "[start]", "levels/level01.toml: finish.at: missing"},
      {"at = [", "at = [1, 2, 3]", "expected two numbers"},
      {"tag = \"Finish\"", "tag = \"Finnish\"", "levels/level01.toml: trigger: no volume tagged \"Finish\""},
      {"kind = \"ramp\"", "kind = \"trampoline\"", "unknown prop kind 'trampoline'"},
      // Numbers that TOML allows but no level can use: each is refused as read, by name.
      {"size =", "size = nan", "levels/level01.toml: terrain.size: expected a finite number"},
      {"size =", "size = 1e39", "levels/level01.toml: terrain.size: expected a number from"},
      {"size =", "size = 1e6", "levels/level01.toml: terrain.size: expected a number from"},
      {"base =", "base = -inf", "levels/level01.toml: terrain.base: expected a finite number"},
      {"roughness =", "roughness = 1e30", "levels/level01.toml: terrain.roughness: expected a number from"},
      {"time =", "time = inf", "levels/level01.toml: time: expected a finite number"},
      {"resolution =", "resolution = 4294967537", "levels/level01.toml: terrain.resolution: expected 17 to 1025"},
      {"seed =", "seed = 9999999999", "levels/level01.toml: terrain.seed: expected a whole number from"},
      {"at = [", "at = [nan, 2]", "levels/level01.toml: terrain.feature[0].at[0]: expected a finite number"},
  };
  for (const Case& c : cases) {
    // The key picks the first line that starts with it, so "at = [" damages the first terrain
    // feature, as the expected field path shows.
    const std::string error = Build(With(c.key, c.replacement));
    EXPECT_NE(error.find(c.expected), std::string::npos) << "replacing '" << c.key << "' gave: " << error;
  }
}

// A level asks for at most a documented number of each kind of thing; more is an error that says
// how many, not a scene that takes minutes to build.
TEST_F(BrokenLevelFile, CountsOfThingsAreCapped) {
  struct Case {
    const char* table;
    std::size_t cap;
    std::string entry;
  };
  // Each entry opens a new element of a TOML table array, so the same text can be added to the end
  // of the file again and again.
  const Case cases[] = {
      {"animal", kMaxLevelAnimals, "[[animal]]\nat = [250, 250]\nyaw = 0\nwalk = 1\n"},
      {"prop", kMaxLevelProps, "[[prop]]\nkind = \"rock\"\nat = [250, 0, 250]\n"},
      {"trigger", kMaxLevelTriggers, "[[trigger]]\ntag = \"CamChange\"\nat = [250, 0, 250]\nsize = [1, 1, 1]\n"},
  };
  for (const Case& c : cases) {
    std::string text = good_;
    // Adds one entry more than the cap, which is too many whatever the good file already holds.
    for (std::size_t i = 0; i <= c.cap; ++i) text += c.entry;
    const std::string error = Build(text);
    const std::string expected =
        std::string("levels/level01.toml: ") + c.table + ": more than " + std::to_string(c.cap);
    EXPECT_NE(error.find(expected), std::string::npos) << c.table << ": " << error;
  }
}

TEST_F(BrokenLevelFile, MissingAndUnreadableFilesAreRefused) {
  // Removed for the first check only; Build writes the file anew for the two that follow.
  std::filesystem::remove(dir_ / "levels" / "level01.toml");
  {
    Runtime rt;
    std::string error;
    EXPECT_EQ(BuildLevel(CurrentScene(), 1, error), nullptr);
    EXPECT_NE(error.find("level01.toml"), std::string::npos) << error;
  }
  // Broken syntax has no field to blame, so the message is only required to name the file.
  EXPECT_NE(Build("label = \"Level 1\"\ntime = [[[").find("level01.toml"), std::string::npos);
  EXPECT_NE(Build("").find("label: missing"), std::string::npos);
}

// A level that is not played is still read and checked: a broken file shows at every load.
TEST_F(BrokenLevelFile, OutlinesRefuseItToo) {
  // Written directly because Build goes through BuildLevel, while this test is about the outline.
  // The good text without its time line must fail with the same message as in a full build.
  std::ofstream(dir_ / "levels" / "level01.toml") << With("time =", "");
  Runtime rt;
  std::string error;
  EXPECT_EQ(BuildLevelOutline(CurrentScene(), 1, error), nullptr);
  EXPECT_NE(error.find("levels/level01.toml: time: missing"), std::string::npos) << error;
  // The outline also refuses a number past the last level, and with the same wording as
  // BuildLevel.
  EXPECT_EQ(BuildLevelOutline(CurrentScene(), kLevelCount + 1, error), nullptr);
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST_F(BrokenLevelFile, RouteOutsideTheTerrainIsRefused) {
  // Move the first waypoint far off the map.
  std::string text = good_;
  // Looks for the first route entry together with its position line. With() would not do here, as
  // the first "at = [" in the file belongs to a terrain feature.
  const auto route = text.find("[[route]]\nat = [");
  ASSERT_NE(route, std::string::npos);
  const auto line = text.find("at = [", route), end = text.find('\n', line);
  // The new position is well-formed and finite, so it reads as two good numbers and is refused for
  // where it lies.
  text = text.substr(0, line) + "at = [5000, 5000]" + text.substr(end);
  const std::string error = Build(text);
  EXPECT_NE(error.find("outside the terrain"), std::string::npos) << error;
}

}  // namespace
}  // namespace ml
