// Has the driver prepare every 3D program in the states the frame draws it in, with draws that
// reach no pixel, so that the first brake light or splash of a level does not stop a frame while
// a software renderer compiles the program's code for that state.
#pragma once

#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/lit_shading.h"
#include "engine/render/scene_stats.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/water_renderer.h"

namespace ml::render {

// `probe` is any small mesh with the usual vertex layout. Call it where the opaque pass begins
// (depth writes and culling on, blending off): it leaves that state as it found it.
void WarmUpPrograms(const GpuMesh& probe, LitShading& lit, WaterRenderer& water, SpriteRenderer& sprites,
                    SceneStats& stats);

}  // namespace ml::render
