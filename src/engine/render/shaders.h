// GLSL sources of the renderer's programs (bodies only; ShaderPrelude adds the version line).
#pragma once

namespace ml::render::shaders {

// Lit meshes and the terrain: sun with optional shadow map, hemisphere ambient, point lights,
// fog, optional texture and world-space ground detail.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the sun's shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Sky gradient with the sun's glow, on a full-screen triangle at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Water: waves in the vertex shader, sky reflection and sun glint, see-through.
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
// Camera-facing soft sprites for particles and lamp glows.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
// 2D: UI quads, text (signed distance font) and overlays.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace ml::render::shaders
