// Reading a level file into a LevelDefinition, with an error that names the file and the field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "gameplay/level_definition.h"
#include "platform/content.h"

namespace ml {

namespace {

// "-100000", "10000": a bound as the content author wrote it.
std::string Whole(double v) { return std::to_string(static_cast<long long>(v)); }

// Each reader returns false and sets `error` when the field is missing or has the wrong kind.
struct Reader {
  // Refers to the caller's string, so the text outlives the reader. Callers stop at the first
  // false, which leaves the message of the first field that failed.
  std::string& error;

  // Its constant false lets a check be written as `return Fail(...)` or as `condition ||
  // Fail(...)`. The node words the message, so a reader passes the node of the exact field at
  // fault.
  bool Fail(const ContentNode& n, std::string_view what) {
    error = n.Error(what);
    return false;
  }
  // Checked as read, before it becomes a float: nan and inf are TOML numbers, and 1e39 would
  // become inf on the way.
  bool Number(const ContentNode& n, float& out, double lo = -kMaxLevelMetres, double hi = kMaxLevelMetres) {
    if (!n.exists()) return Fail(n, "missing");
    auto v = n.asNumber();
    if (!v) return Fail(n, "expected a number");
    if (!std::isfinite(*v)) return Fail(n, "expected a finite number");
    // Both bounds are inclusive, which is why Positive still has to turn away 0 itself.
    if (*v < lo || *v > hi) return Fail(n, "expected a number from " + Whole(lo) + " to " + Whole(hi));
    out = static_cast<float>(*v);
    return true;
  }
  // An absent field leaves `out` at the default its struct gave it; a field that is present but
  // malformed still fails.
  bool OptNumber(const ContentNode& n, float& out) { return !n.exists() || Number(n, out); }
  bool Positive(const ContentNode& n, float& out, double hi = kMaxLevelMetres) {
    if (!Number(n, out, 0.0, hi)) return false;
    // Tested after the cut to float, so a tiny number such as 1e-60, which becomes 0.0f, is
    // refused along with 0. A negative number already failed the range check in Number.
    return out > 0.0f || Fail(n, "expected a number above 0");
  }
  bool OptPositive(const ContentNode& n, float& out) { return !n.exists() || Positive(n, out); }
  // A whole number from `lo` to `hi`, checked before it is cut to an int; `unit` words the error
  // as "expected 17 to 1025 samples".
  bool Int(const ContentNode& n, int& out, std::int64_t lo, std::int64_t hi, const char* unit = nullptr) {
    if (!n.exists()) return Fail(n, "missing");
    auto v = n.asInt();
    if (!v) return Fail(n, "expected an integer");
    // Compared in 64 bits, before the cast: 4294967297 is refused here, whereas cut to an int
    // first it would pass as 1.
    if (*v < lo || *v > hi)
      return Fail(n, unit ? "expected " + std::to_string(lo) + " to " + std::to_string(hi) + " " + unit
                          : "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(*v);
    return true;
  }
  bool String(const ContentNode& n, std::string& out) {
    if (!n.exists()) return Fail(n, "missing");
    auto v = n.asString();
    if (!v) return Fail(n, "expected a text");
    out = *v;
    return true;
  }
  bool OptString(const ContentNode& n, std::string& out) { return !n.exists() || String(n, out); }
  // Unlike Number and String, an absent field is no error here: `out` keeps its default, so
  // `carve` stays true and `absolute` stays false unless the file says otherwise.
  bool Bool(const ContentNode& n, bool& out) {
    if (!n.exists()) return true;
    auto v = n.asBool();
    if (!v) return Fail(n, "expected true or false");
    out = *v;
    return true;
  }
  bool Vec3(const ContentNode& n, glm::vec3& out) {
    if (!n.exists()) return Fail(n, "missing");
    auto v = n.asVec3();
    const float m = static_cast<float>(kMaxLevelMetres);
    // Written as a negated "all within" because a comparison with nan is false: a nan component
    // fails this test, while `abs(x) > m` would let it through.
    if (!v || !(std::abs(v->x) <= m && std::abs(v->y) <= m && std::abs(v->z) <= m))
      return Fail(n, "expected three numbers from " + Whole(-kMaxLevelMetres) + " to " + Whole(kMaxLevelMetres));
    out = *v;
    return true;
  }
  bool Vec2(const ContentNode& n, glm::vec2& out) {
    if (!n.exists()) return Fail(n, "missing");
    if (!n.isArray() || n.size() != 2) return Fail(n, "expected two numbers");
    float x = 0, z = 0;
    // Read into locals first, so `out` is untouched when the second number is bad.
    if (!Number(n.at(0), x) || !Number(n.at(1), z)) return false;  // the error names the element
    out = {x, z};
    return true;
  }
  bool Points(const ContentNode& n, std::vector<glm::vec2>& out) {
    if (!n.exists()) return Fail(n, "missing");
    if (!n.isArray() || n.size() == 0) return Fail(n, "expected a list of [x, z] points");
    // Replaces what `out` held. If a later point is malformed, the points before it stay in `out`,
    // so the caller must drop the result on false.
    out.clear();
    for (std::size_t i = 0; i < n.size(); ++i) {
      glm::vec2 p;
      if (!Vec2(n.at(i), p)) return false;
      out.push_back(p);
    }
    return true;
  }
  // An array of tables (absent is an empty list) of at most `cap` entries.
  bool List(const ContentNode& n, std::size_t cap) {
    if (n.exists() && !n.isArray()) return Fail(n, "expected a list of tables");
    // The cap itself is allowed: 500 props pass and 501 fail. This runs before any entry is read,
    // so an oversized list costs nothing more.
    return n.size() <= cap || Fail(n, "more than " + std::to_string(cap) + " entries (" + std::to_string(n.size()) +
                                          "), the most a level may have");
  }

  // Reads the placement fields out of a table that may hold others too: a trigger's `tag` sits
  // beside its `at` and `size`. With `needSize` false a missing size keeps the 1 m default, but a
  // size that is given is checked either way.
  bool Place(const ContentNode& n, Placement& p, bool needSize) {
    if (!n.isTable()) return Fail(n, "expected a table");
    if (!Vec3(n["at"], p.at)) return false;
    if (needSize || n.has("size")) {
      if (!Vec3(n["size"], p.size)) return false;
      if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) return Fail(n["size"], "expected sizes above 0");
    }
    return OptNumber(n["yaw"], p.yaw) && Bool(n["absolute"], p.absolute);
  }
};

// Matches the exact lower-case spelling and writes `kind` only on a match. A new kind needs an
// entry in this table, its name in the message below, and a place in the groups of ReadFeature.
bool FeatureKind(Reader& r, const ContentNode& n, TerrainFeature::Kind& kind) {
  std::string s;
  if (!r.String(n, s)) return false;
  using K = TerrainFeature::Kind;
  static const std::pair<const char*, K> kinds[] = {{"hill", K::Hill},  {"valley", K::Valley}, {"plateau", K::Plateau},
                                                    {"lake", K::Lake},  {"island", K::Island}, {"ravine", K::Ravine},
                                                    {"river", K::River}};
  for (auto& [name, k] : kinds)
    if (s == name) {
      kind = k;
      return true;
    }
  return r.Fail(n, "unknown kind '" + s + "' (hill, valley, plateau, lake, island, ravine, river)");
}

bool ReadFeature(Reader& r, const ContentNode& n, TerrainFeature& f) {
  using K = TerrainFeature::Kind;
  // The kind comes first because it decides which fields are required. A river needs points, width
  // and depth; a hill needs at, radius and height. Fields the kind has no use for are not read, so
  // they raise no error.
  if (!FeatureKind(r, n["kind"], f.kind)) return false;
  const bool line = f.kind == K::Ravine || f.kind == K::River;
  if (line) {
    if (!r.Points(n["points"], f.points) || !r.Positive(n["width"], f.width)) return false;
    if (f.points.size() < 2) return r.Fail(n["points"], "expected at least two points");
  } else {
    glm::vec2 at;
    if (!r.Vec2(n["at"], at) || !r.Positive(n["radius"], f.radius)) return false;
    // A round feature keeps its centre as its single point, so `points` is filled for every kind.
    f.points = {at};
  }
  if (f.kind == K::Hill || f.kind == K::Valley || f.kind == K::Plateau || f.kind == K::Island)
    if (!r.Number(n["height"], f.height)) return false;
  // Number rather than Positive, because for a ravine this is the height of its floor, which may
  // be negative.
  if (f.kind == K::Lake || f.kind == K::River || f.kind == K::Ravine)
    if (!r.Number(n["depth"], f.depth)) return false;
  return r.OptPositive(n["edge"], f.edge);
}

bool ReadTerrain(Reader& r, const ContentNode& n, TerrainDefinition& t) {
  // Tells an absent table from a field of the wrong type, so the author learns which of the two to
  // mend.
  if (!n.isTable()) return r.Fail(n, n.exists() ? "expected a table" : "missing");
  // All of these fields are required; the defaults in TerrainDefinition do not stand in for a
  // missing one. Only the feature list may be left out.
  if (!r.Int(n["seed"], t.seed, INT32_MIN, INT32_MAX) || !r.Positive(n["size"], t.size, kMaxTerrainSize) ||
      !r.Int(n["resolution"], t.resolution, 17, 1025, "samples") || !r.Number(n["base"], t.base) ||
      !r.Number(n["roughness"], t.roughness) || !r.Number(n["water_level"], t.waterLevel) ||
      !r.Positive(n["road_width"], t.roadWidth) || !r.Positive(n["max_grade"], t.maxGrade))
    return false;
  const ContentNode features = n["feature"];
  if (!r.List(features, kMaxLevelFeatures)) return false;
  for (std::size_t i = 0; i < features.size(); ++i) {
    TerrainFeature f;
    if (!ReadFeature(r, features.at(i), f)) return false;
    t.features.push_back(f);
  }
  return true;
}

bool ReadRoute(Reader& r, const ContentNode& n, std::vector<RoutePoint>& route) {
  // List accepts an absent array, so a route, which every level needs, is checked for first.
  // CheckLevel enforces the minimum of two points.
  if (!n.exists()) return r.Fail(n, "missing");
  if (!r.List(n, kMaxRoutePoints)) return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const ContentNode p = n.at(i);
    RoutePoint rp;
    if (!r.Vec2(p["at"], rp.at) || !r.Positive(p["speed"], rp.speed) || !r.Bool(p["carve"], rp.carve)) return false;
    if (p.has("height")) {
      float h = 0;
      if (!r.Number(p["height"], h)) return false;
      // Set only when the file gives a height, so a road pinned at height 0 stays distinct from
      // one that is not pinned.
      rp.height = h;
    }
    route.push_back(rp);
  }
  return true;
}

bool ReadTriggers(Reader& r, const ContentNode& n, std::vector<TriggerDefinition>& out) {
  if (!r.List(n, kMaxLevelTriggers)) return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const ContentNode t = n.at(i);
    TriggerDefinition d;
    // A volume must state its size. The tag may be any text here; CheckLevel later looks for the
    // ones a level cannot do without.
    if (!r.String(t["tag"], d.tag) || !r.Place(t, d.place, true)) return false;
    // Optional for every tag at this stage; CheckLevel insists on it for BeforeFinal. The camera
    // is a point with a yaw, so its size is not required.
    if (t.has("shot_camera")) {
      Placement cam;
      if (!r.Place(t["shot_camera"], cam, false)) return false;
      d.shotCamera = cam;
    }
    out.push_back(d);
  }
  return true;
}

bool ReadProps(Reader& r, const ContentNode& n, std::vector<PropDefinition>& out) {
  if (!r.List(n, kMaxLevelProps)) return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    PropDefinition d;
    if (!r.String(n.at(i)["kind"], d.kind) || !r.Place(n.at(i), d.place, false)) return false;
    // Must list the same kinds that BuildProp can build, where "rock" is handled apart from the
    // table. Refusing an unknown kind here lets the error name the field in the file.
    static const char* const kinds[] = {"rock", "tree", "fence", "bridge", "ramp",
                                        "log",  "sign", "hut",   "barrel", "reeds"};
    if (std::find(std::begin(kinds), std::end(kinds), d.kind) == std::end(kinds))
      return r.Fail(n.at(i)["kind"], "unknown prop kind '" + d.kind +
                                         "' (rock, tree, fence, bridge, ramp, log, sign, hut, barrel, reeds)");
    out.push_back(d);
  }
  return true;
}

bool ReadAnimals(Reader& r, const ContentNode& n, std::vector<AnimalDefinition>& out) {
  if (!r.List(n, kMaxLevelAnimals)) return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const ContentNode a = n.at(i);
    AnimalDefinition d;
    // Only the kind and, below, the zone fall back to their defaults; yaw and walk must be in the
    // file. The kind's text is not compared with a list here.
    if (!r.OptString(a["kind"], d.kind) || !r.Vec2(a["at"], d.at) || !r.Number(a["yaw"], d.yaw) ||
        !r.Positive(a["walk"], d.walk))
      return false;
    if (a.has("zone") && !r.Vec2(a["zone"], d.zone)) return false;
    out.push_back(d);
  }
  return true;
}

bool ReadRockFalls(Reader& r, const ContentNode& n, std::vector<RockFallDefinition>& out) {
  if (!r.List(n, kMaxLevelRockFalls)) return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const ContentNode f = n.at(i);
    RockFallDefinition d;
    // The rock radius alone is optional and stays 0.7 m when absent. The trigger needs a size
    // because it is a volume.
    if (!r.Place(f["trigger"], d.trigger, true) || !r.Vec3(f["spawn"], d.spawn) ||
        !r.Int(f["rocks"], d.rocks, 1, 20, "rocks") || !r.OptPositive(f["rock_radius"], d.rockRadius) ||
        !r.String(f["message"], d.message))
      return false;
    out.push_back(d);
  }
  return true;
}

// Serves two lists: water surfaces, which must give a size, and underwater rocks, which may leave
// it at 1 m.
bool ReadPlacements(Reader& r, const ContentNode& n, std::vector<Placement>& out, bool needSize) {
  if (!r.List(n, kMaxLevelPlacements)) return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    Placement p;
    if (!r.Place(n.at(i), p, needSize)) return false;
    out.push_back(p);
  }
  return true;
}

}  // namespace

// Expects a fresh `out`, since most lists are appended to and not cleared, and leaves it partly
// filled on failure. `number` is not in the file's fields: the caller sets it.
bool ReadLevelFile(const ContentNode& root, LevelDefinition& out, std::string& error) {
  Reader r{error};
  // Set before anything can fail, because CheckLevel starts its messages with it.
  out.file = root.path();
  if (!r.String(root["label"], out.label) || !r.String(root["objective"], out.objective) ||
      !r.Positive(root["time"], out.time))
    return false;
  // 599 s is 9:59, the longest time with one digit of minutes, and is itself allowed. The message
  // repeats the number, so change it together with kMaxLevelSeconds.
  if (out.time > kMaxLevelSeconds) return r.Fail(root["time"], "expected at most 599 seconds");
  // The chain stops at the first failure, so the order here decides which of several mistakes is
  // reported.
  if (!ReadTerrain(r, root["terrain"], out.terrain) || !ReadRoute(r, root["route"], out.route) ||
      !r.Vec2(root["finish"]["at"], out.finish) || !ReadTriggers(r, root["trigger"], out.triggers) ||
      !ReadPlacements(r, root["water"], out.water, true) || !ReadProps(r, root["prop"], out.props) ||
      !ReadAnimals(r, root["animal"], out.animals) || !ReadRockFalls(r, root["rockfall"], out.rockFalls) ||
      !ReadPlacements(r, root["below_water"], out.belowWater, false))
    return false;
  return CheckLevel(out, error);
}

// Holds the rules that span several fields, which no single reader can check. It has the finished
// definition and no node, so it builds the field names in its messages by hand.
bool CheckLevel(const LevelDefinition& level, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = level.file + ": " + what;
    return false;
  };
  if (level.route.size() < 2) return fail("route: expected at least two waypoints");
  const float size = level.terrain.size;
  // The vector's y is world z. The edges count as inside: on a 600 m terrain both 0 and 600 pass.
  auto inside = [size](glm::vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= size && p.y <= size; };
  for (std::size_t i = 0; i < level.route.size(); ++i)
    if (!inside(level.route[i].at))
      return fail("route[" + std::to_string(i) + "].at: outside the terrain (0 to " +
                  std::to_string(static_cast<int>(size)) + ")");
  if (!inside(level.finish)) return fail("finish.at: outside the terrain");
  // Every level ends with the ramp jump to the island.
  for (const char* tag : {"CamChange", "BeforeFinal", "FinalDestination", "Finish", "Fail", "Water"}) {
    bool found = false;
    // One volume with the tag is enough, and several with the same tag are allowed.
    for (const TriggerDefinition& t : level.triggers) found = found || t.tag == tag;
    if (!found) return fail(std::string("trigger: no volume tagged \"") + tag + "\"");
  }
  // Looks at every BeforeFinal volume, not just the first. The index counts all triggers from 0,
  // so it matches the entry's place in the file.
  for (std::size_t i = 0; i < level.triggers.size(); ++i)
    if (level.triggers[i].tag == "BeforeFinal" && !level.triggers[i].shotCamera)
      return fail("trigger[" + std::to_string(i) + "].shot_camera: missing");
  return true;
}

}  // namespace ml
