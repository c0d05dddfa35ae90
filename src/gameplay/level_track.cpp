#include "gameplay/level_track.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <glm/geometric.hpp>

#include "art/ground_textures.h"
#include "platform/render.h"

namespace ml {
namespace {

constexpr float kSampleStep = 2.0f;  // metres between the track's rows
// Vertices across the track (u): the outer edge, the inner end of the frayed edge, the crown.
constexpr float kAcrossU[] = {0.0f, kTrackEdgeShare, 0.5f, 1.0f - kTrackEdgeShare, 1.0f};
constexpr std::uint32_t kAcross = std::size(kAcrossU);

float Heading(glm::vec2 d) { return glm::degrees(std::atan2(d.x, d.y)); }

float WrapDegrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

glm::vec2 RightOf(glm::vec2 dir) { return {dir.y, -dir.x}; }

glm::vec3 GroundNormal(const GeneratedTerrain& g, float x, float z) {
  const float e = 1.0f;
  const float dx = (g.HeightAt(x + e, z) - g.HeightAt(x - e, z)) / (2 * e);
  const float dz = (g.HeightAt(x, z + e) - g.HeightAt(x, z - e)) / (2 * e);
  return glm::normalize(glm::vec3(-dx, 1.0f, -dz));
}

// The centre line of one carved run of the route, a point every kSampleStep metres, its corners
// rounded over a dozen metres (the flattened road is wide enough for that), so that the inside
// edge of the track never folds back on itself in a tight turn.
std::vector<glm::vec2> Resample(const std::vector<glm::vec2>& line) {
  std::vector<glm::vec2> out;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const glm::vec2 a = line[i], b = line[i + 1];
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / kSampleStep)));
    for (int s = 0; s < steps; ++s) out.push_back(a + (b - a) * (static_cast<float>(s) / steps));
  }
  if (!line.empty()) out.push_back(line.back());
  constexpr int kHalf = 3;  // samples each side
  std::vector<glm::vec2> rounded(out);
  for (std::size_t k = 1; k + 1 < out.size(); ++k) {
    const int reach = std::min<int>({kHalf, static_cast<int>(k), static_cast<int>(out.size() - 1 - k)});
    glm::vec2 sum(0.0f);
    for (int d = -reach; d <= reach; ++d) sum += out[k + d];
    rounded[k] = sum / static_cast<float>(2 * reach + 1);
  }
  return rounded;
}

// The rows from..to of a run: every row's vertices (kAcross each), shared by both meshes of a piece.
Mesh Rows(const std::vector<glm::vec2>& centre, const std::vector<float>& along, std::size_t from, std::size_t to,
          const GeneratedTerrain& ground, float width, float lift) {
  Mesh m;
  for (std::size_t k = from; k <= to; ++k) {
    const glm::vec2 prev = centre[k == 0 ? 0 : k - 1], next = centre[std::min(k + 1, centre.size() - 1)];
    const glm::vec2 d = next - prev;
    const glm::vec2 dir = glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec2(0, 1);
    const glm::vec2 right = RightOf(dir);
    for (const float u : kAcrossU) {
      const glm::vec2 p = centre[k] + right * ((u - 0.5f) * width);
      m.positions.emplace_back(p.x, ground.HeightAt(p.x, p.y) + lift, p.y);
      m.normals.push_back(GroundNormal(ground, p.x, p.y));
      m.uvs.emplace_back(u, along[k] / width);
    }
  }
  m.colours.assign(m.positions.size(), glm::vec4(1.0f));
  return m;
}

// The quads between the vertices `a` and `a + 1` across, over every row of `m`.
void Band(Mesh& m, std::uint32_t a) {
  const auto rows = static_cast<std::uint32_t>(m.positions.size() / kAcross);
  for (std::uint32_t k = 0; k + 1 < rows; ++k) {
    // Across is x, along is z, as on the ground's grid: (a, c, d) faces up.
    const std::uint32_t i0 = k * kAcross + a, i1 = i0 + 1, i2 = i0 + kAcross, i3 = i2 + 1;
    m.indices.insert(m.indices.end(), {i0, i2, i3, i0, i3, i1});
  }
}

TrackPiece Piece(const std::vector<glm::vec2>& centre, const std::vector<float>& along, std::size_t from,
                 std::size_t to, const GeneratedTerrain& ground, float width, float lift) {
  TrackPiece piece{Rows(centre, along, from, to, ground, width, lift), {}};
  piece.edges = piece.middle;
  Band(piece.edges, 0);
  Band(piece.edges, kAcross - 2);
  for (std::uint32_t a = 1; a + 2 < kAcross; ++a) Band(piece.middle, a);
  return piece;
}

// A yellow-on-black chevron board on two posts, facing its object's +z; the chevrons point to
// the driver's right when `right` (the object's -x, as the driver faces the board).
Mesh ChevronSign(bool right) {
  const glm::vec4 black{0.06f, 0.06f, 0.07f, 1}, yellow{0.95f, 0.78f, 0.1f, 1}, grey{0.55f, 0.55f, 0.55f, 1};
  Mesh sign;
  for (float x : {-0.45f, 0.45f})
    MeshBuilder::Append(sign, MeshBuilder::Box({0.07f, 1.6f, 0.07f}), MeshBuilder::Place({x, 0.8f, -0.03f}), grey);
  MeshBuilder::Append(sign, MeshBuilder::Box({1.3f, 0.55f, 0.05f}), MeshBuilder::Place({0, 1.35f, 0}), black);
  const float point = right ? -1.0f : 1.0f;
  for (float cx : {-0.35f, 0.0f, 0.35f})
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec2 from(cx - point * 0.09f, side * 0.17f), to(cx + point * 0.09f, 0.0f);
      const glm::vec2 d = to - from;
      const float angle = glm::degrees(std::atan2(d.y, d.x));
      MeshBuilder::Append(
          sign, MeshBuilder::Box({glm::length(d) + 0.06f, 0.07f, 0.02f}),
          MeshBuilder::Place({(from.x + to.x) * 0.5f, 1.35f + (from.y + to.y) * 0.5f, 0.035f}, {0, 0, angle}), yellow);
    }
  return sign;
}

// A pole with a pennant, `height` tall, in orange and white bands.
Mesh MarkerFlag(float height) {
  const glm::vec4 white{0.92f, 0.92f, 0.9f, 1}, orange{0.95f, 0.45f, 0.08f, 1};
  Mesh flag;
  const int bands = 6;
  for (int i = 0; i < bands; ++i) {
    const float h = height / bands;
    MeshBuilder::Append(flag, MeshBuilder::Box({0.09f, h, 0.09f}), MeshBuilder::Place({0, h * (i + 0.5f), 0}),
                        i % 2 ? white : orange);
  }
  MeshBuilder::Append(flag, MeshBuilder::Box({0.9f, 0.55f, 0.03f}), MeshBuilder::Place({0.47f, height - 0.35f, 0}),
                      orange);
  return flag;
}

// Two posts and a chequered banner `width` wide across its object's x, for the finish.
Mesh FinishArch(float width) {
  const glm::vec4 white{0.95f, 0.95f, 0.93f, 1}, black{0.05f, 0.05f, 0.06f, 1}, red{0.8f, 0.12f, 0.1f, 1};
  Mesh arch;
  const float height = 4.6f;
  for (float x : {-width * 0.5f, width * 0.5f})
    MeshBuilder::Append(arch, MeshBuilder::Box({0.3f, height, 0.3f}), MeshBuilder::Place({x, height * 0.5f, 0}), red);
  const int columns = 12, rows = 2;
  const float cell = width / columns;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      MeshBuilder::Append(arch, MeshBuilder::Box({cell, cell, 0.06f}),
                          MeshBuilder::Place({-width * 0.5f + cell * (c + 0.5f), height - cell * (r + 0.5f), 0}),
                          (r + c) % 2 ? white : black);
  return arch;
}

void AddVisual(GameObject& g, Mesh mesh) {
  auto* r = g.AddComponent<MeshRenderer>();
  r->mesh = MeshBuilder::Share(std::move(mesh));
}

}  // namespace

std::vector<RouteBend> FindBends(const std::vector<RoutePoint>& route, float minDegrees) {
  std::vector<RouteBend> bends;
  if (route.size() < 3) return bends;
  std::size_t i = 1;
  while (i + 1 < route.size()) {
    if (!route[i - 1].carve || !route[i].carve) {
      ++i;
      continue;
    }
    // Turns of the same way, each more than a few degrees, make up one bend.
    float total = 0.0f;
    std::size_t j = i;
    for (; j + 1 < route.size() && route[j].carve; ++j) {
      const float turn = WrapDegrees(Heading(route[j + 1].at - route[j].at) - Heading(route[j].at - route[j - 1].at));
      if (std::abs(turn) < 4.0f || (total != 0.0f && (turn > 0) != (total > 0))) break;
      total += turn;
    }
    if (std::abs(total) >= minDegrees) {
      bends.push_back({i, total});
      i = j;
    } else {
      i = std::max(i + 1, j);
    }
  }
  return bends;
}

std::vector<TrackPiece> TrackMeshes(const std::vector<RoutePoint>& route, const GeneratedTerrain& ground, float width,
                                    float lift, float pieceLength) {
  std::vector<TrackPiece> pieces;
  std::size_t i = 0;
  while (i + 1 < route.size()) {
    if (!route[i].carve) {
      ++i;
      continue;
    }
    std::vector<glm::vec2> line{route[i].at};
    while (i + 1 < route.size() && route[i].carve) line.push_back(route[++i].at);
    const std::vector<glm::vec2> centre = Resample(line);
    std::vector<float> along(centre.size(), 0.0f);
    for (std::size_t k = 1; k < centre.size(); ++k) along[k] = along[k - 1] + glm::length(centre[k] - centre[k - 1]);
    const auto rowsPerPiece = static_cast<std::size_t>(std::max(2.0f, pieceLength / kSampleStep));
    for (std::size_t from = 0; from + 1 < centre.size(); from += rowsPerPiece)
      pieces.push_back(
          Piece(centre, along, from, std::min(from + rowsPerPiece, centre.size() - 1), ground, width, lift));
  }
  return pieces;
}

TrackMaterials MakeTrackMaterials(const GroundPalette& palette) {
  TrackMaterials made{MakeMaterial("TrackMiddle"), MakeMaterial("Track")};
  for (const MaterialPtr& mat : {made.middle, made.edges}) {
    mat->texture = TrackTexture(palette.colours[static_cast<int>(palette.track)]);
    // The texture is four track widths long.
    mat->textureScale = {1.0f, 0.25f};
  }
  made.middle->solidDecal = true;
  made.edges->decal = true;
  return made;
}

void BuildTrack(Scene& scene, GameObject& root, const LevelDefinition& level, const GeneratedTerrain& ground,
                const GroundPalette& palette) {
  GameObject* track = scene.CreateObject("Track", &root);
  const TrackMaterials materials = MakeTrackMaterials(palette);
  // The ruts sit a vehicle's track apart: the ribbon is a little narrower than the flattened road.
  const float width = std::min(level.terrain.roadWidth * 0.75f, 7.5f);
  for (TrackPiece& piece : TrackMeshes(level.route, ground, width)) {
    scene.CreateObject("TrackPiece", track)
        ->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(piece.middle)), materials.middle)
        ->castShadows = false;
    scene.CreateObject("TrackEdges", track)
        ->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(piece.edges)), materials.edges)
        ->castShadows = false;
  }

  // Chevrons on the outside of each bend, facing the traffic that comes into it.
  GameObject* signs = scene.CreateObject("BendSigns", &root);
  const float offset = level.terrain.roadWidth * 0.5f + 1.8f;
  for (const RouteBend& bend : FindBends(level.route)) {
    const bool right = bend.degrees > 0.0f;
    for (std::size_t k = bend.startIndex; k <= bend.startIndex + 2 && k + 1 < level.route.size(); ++k) {
      const glm::vec2 in = glm::normalize(level.route[k].at - level.route[k - 1].at);
      const glm::vec2 at = level.route[k].at + in * 6.0f - RightOf(in) * (right ? offset : -offset);
      GameObject* g = scene.CreateObject("BendSign", signs);
      g->transform().localPosition = {at.x, ground.HeightAt(at.x, at.y), at.y};
      g->transform().SetEulerAngles({0.0f, Heading(in) + 180.0f, 0.0f});
      AddVisual(*g, ChevronSign(right));
    }
  }

  // The finish area: flags beside the ramp's foot and an arch over the finish.
  GameObject* marks = scene.CreateObject("FinishMarkers", &root);
  for (const PropDefinition& p : level.props) {
    if (p.kind != "ramp") continue;
    const float yaw = glm::radians(p.place.yaw);
    const glm::vec2 fwd(std::sin(yaw), std::cos(yaw)), centre(p.place.at.x, p.place.at.z);
    const glm::vec2 foot = centre - fwd * (p.place.size.z * 0.5f + 1.0f);
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec2 at = foot + RightOf(fwd) * (side * (p.place.size.x * 0.5f + 1.0f));
      GameObject* g = scene.CreateObject("RampFlag", marks);
      g->transform().localPosition = {at.x, ground.HeightAt(at.x, at.y), at.y};
      g->transform().SetEulerAngles({0.0f, p.place.yaw, 0.0f});
      AddVisual(*g, MarkerFlag(3.6f));
    }
  }
  if (level.route.size() >= 2) {
    const glm::vec2 last = level.route.back().at, before = level.route[level.route.size() - 2].at;
    GameObject* g = scene.CreateObject("FinishArch", marks);
    g->transform().localPosition = {level.finish.x, ground.HeightAt(level.finish.x, level.finish.y), level.finish.y};
    g->transform().SetEulerAngles({0.0f, Heading(last - before), 0.0f});
    AddVisual(*g, FinishArch(9.0f));
  }
}

}  // namespace ml
