// The route made visible: the track a level's road is drawn with (a ribbon of the track texture
// draped over the ground, in pieces so what is out of view is skipped), chevron signs before the
// bends, and the finish area marked (flags at the ramp's foot, an arch over the finish).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "gameplay/ground_materials.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/mesh.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ml {

// A bend of the route, found from the points: where it starts, which way it turns and how much.
struct RouteBend {
  std::size_t startIndex = 0;  // route point where the turning begins
  float degrees = 0.0f;        // total turn, positive to the right (clockwise seen from above)
};
// The bends of at least `minDegrees` along the carved road, in route order: a bend is a run of
// turns the same way, each of more than a few degrees; it ends where the road runs straight again
// or turns the other way.
std::vector<RouteBend> FindBends(const std::vector<RoutePoint>& route, float minDegrees = 35.0f);

// One piece of the track's ribbon, in two meshes: the middle, where the track texture is solid
// (drawn opaque, before the ground, so the ground's pixels it covers are never shaded), and the
// two frayed edges either side of it (drawn blended over the ground).
struct TrackPiece {
  Mesh middle;
  Mesh edges;
};
// Share of the width each edge takes (u from 0 and from 1): the texture's alpha is 1 inside it
// wherever its frayed, wobbling edge lies.
inline constexpr float kTrackEdgeShare = 0.22f;

// The ribbon of the carved stretches of the route, `width` metres wide, each point on the ground
// and `lift` metres over it, u across (0 left .. 1 right), v along in widths. Cut into pieces of
// about `pieceLength` metres.
std::vector<TrackPiece> TrackMeshes(const std::vector<RoutePoint>& route, const GeneratedTerrain& ground, float width,
                                    float lift = 0.06f, float pieceLength = 60.0f);

// The materials of the track's middle and edges for a level's look.
struct TrackMaterials {
  MaterialPtr middle, edges;
};
TrackMaterials MakeTrackMaterials(const GroundPalette& palette);

// Builds the track, the bend signs and the finish markers under `root`.
void BuildTrack(Scene& scene, GameObject& root, const LevelDefinition& level, const GeneratedTerrain& ground,
                const GroundPalette& palette);

}  // namespace ml
