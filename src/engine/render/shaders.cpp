/*
 * Holds the GLSL bodies for the lit world, shadow map, sky, water, sprites and UI. They carry no
 * version line, so the prelude has to come first, then any macros that pick a variant, then the
 * body. The two stages of a pair meet by the names and types of their `out` and `in` variables, so
 * change both together and under the same #ifdef. Attribute locations are fixed here and must
 * match the vertex buffers.
 */
#include "engine/render/shaders.h"

namespace ml::render::shaders {

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aLayers;
#ifdef LIT_INSTANCED
layout(location = 5) in vec4 aPlace;  // one placed copy: x, y, z of its base, scale
layout(location = 6) in vec4 aTurn;   // cos and sin of its yaw, its shade, its sway phase
uniform vec3 uScatter;                // distances where copies start and finish shrinking away, sway (m)
uniform float uTime;
#endif
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;          // start, end (metres)
uniform vec2 uDirt;              // the material's mud: amount 0..1, height of its line in mesh space
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUv;
out float vFog;                  // 0 clear .. 1 all haze; by vertex, as haze changes slowly
out float vDirt;                 // share of mud colour, by vertex: splashes, never a texture read
#ifdef LIT_SHADOWS
out vec4 vLightClip;
#endif
#ifdef LIT_DETAIL
out vec4 vLayers;
#endif
void main() {
  float splash = fract(sin(dot(aPosition, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
  vDirt = uDirt.x * clamp((uDirt.y - aPosition.y) * 2.5 + splash * 0.8 - 0.2, 0.0, 0.9);
#ifdef LIT_INSTANCED
  // Far copies shrink into the ground instead of vanishing at once; near ones lean in the wind,
  // more the higher the vertex.
  float far = length(aPlace.xz - uCameraPosition.xz);
  float size = aPlace.w * (1.0 - smoothstep(uScatter.x, uScatter.y, far));
  vec3 local = aPosition * size;
  local.x += uScatter.z * aPosition.y * aPosition.y * size * sin(uTime * 1.7 + aTurn.w);
  vec3 turned = vec3(aTurn.x * local.x + aTurn.y * local.z, local.y, -aTurn.y * local.x + aTurn.x * local.z);
  vec4 world = vec4(aPlace.xyz + turned, 1.0);
  vec3 normal = vec3(aTurn.x * aNormal.x + aTurn.y * aNormal.z, aNormal.y, -aTurn.y * aNormal.x + aTurn.x * aNormal.z);
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 normal = uNormalMatrix * aNormal;
#endif
  vWorld = world.xyz;
  float fog = clamp((length(world.xyz - uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  vFog = fog * fog * (3.0 - 2.0 * fog);
  vNormal = normal;
#ifdef LIT_INSTANCED
  vColour = vec4(aColour.rgb * aTurn.z, aColour.a);
#else
  vColour = aColour;
#endif
  vUv = aUv;
#ifdef LIT_DETAIL
  vLayers = aLayers;
#endif
#ifdef LIT_SHADOWS
  vLightClip = uLightViewProjection * world;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Tint, texture and mud settle the base colour before detail and light multiply it; fog comes
// last, so emissive surfaces fade into haze too. LIT_DETAIL needs a numeric value because of the
// `> 1` test. A detail of 0.5 gives a factor of 0.35 + 0.65 = 1, leaving the colour alone. The
// shadow bias grows from 0.0008 facing the sun to 0.0028 edge-on, to keep surfaces from shadowing
// themselves; points outside the map count as lit. Back faces flip their normal so both sides are
// lit. A lamp of range 10 gives a quarter of its colour at distance 5, before the angle counts.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec2 vUv;
in float vFog;
in float vDirt;
#ifdef LIT_SHADOWS
in vec4 vLightClip;
#endif
#ifdef LIT_DETAIL
in vec4 vLayers;                 // weights of the detail texture's four patterns
uniform float uDetailScale;      // repeats of the detail texture per metre
uniform vec3 uEye;               // the camera, for the detail's fade with distance
#endif
uniform vec4 uMaterial;
uniform vec3 uDirtColour;
uniform sampler2D uTexture;
uniform vec2 uTextureScale;
uniform sampler2D uDetail;       // terrain (LIT_DETAIL): world-space detail texture
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDirection;      // direction the light travels
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColour;
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColour[4];
uniform float uPointRange[4];
out vec4 fragColour;

// Work under a branch that no pixel takes still costs a software renderer much of its price
// (a lamp loop that runs no times costs a quarter of the ground's), so what a draw does not need
// (texture, ground detail, shadow map, lamps, lighting for a lamp itself) is compiled out of its
// program rather than switched off by a uniform.
float SunShadow(vec3 n) {
#ifndef LIT_SHADOWS
  return 1.0;
#else
  vec3 p = vLightClip.xyz / vLightClip.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, -uSunDirection), 0.0);
  float bias = 0.0008 + 0.002 * slope;
  // One filtered tap: the sampler compares the 2x2 nearest texels and blends the results, which
  // softens the edge enough at this map's texel size; every extra tap costs a software renderer
  // a full shadow-map read on each ground pixel.
  float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
  // Fade out towards the edge of the shadowed box rather than stopping at a line.
  float edge = max(abs(p.x - 0.5), abs(p.y - 0.5)) * 2.0;
  return mix(lit, 1.0, smoothstep(0.85, 1.0, edge));
#endif
}

void main() {
  vec4 base = vColour * uMaterial;
#ifdef LIT_TEXTURE
  base *= texture(uTexture, vUv * uTextureScale);
#endif
  base.rgb = mix(base.rgb, uDirtColour, vDirt);
#ifdef LIT_DETAIL
  // The ground's materials (grass, soil, gravel, rock) each have a grey pattern in one channel of
  // the detail texture: one read gives all four, weighted by how much of each the ground shows.
  // The broad colours are in the vertices, which saves reading a texture for them.
  vec2 groundUv = vWorld.xz * uDetailScale;
  float detail = dot(texture(uDetail, groundUv), vLayers);
#if LIT_DETAIL > 1
  // The same patterns five times larger and turned, so no repeat shows far off; the fine ones
  // give way to them with distance.
  float broad = dot(texture(uDetail, mat2(0.8, -0.6, 0.6, 0.8) * groundUv * 0.2 + 0.37), vLayers);
  float near = clamp(1.0 - length(vWorld - uEye) / 70.0, 0.35, 1.0);
  detail = mix(broad, detail, near);
#endif
  base.rgb *= 0.35 + 1.3 * detail;
#endif
#ifdef LIT_EMISSIVE
  vec3 colour = base.rgb;
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float sun = max(dot(n, -uSunDirection), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 light = ambient + uSunColour * sun * SunShadow(n);
#ifdef LIT_POINTS
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPosition[i] - vWorld;
    float dist = length(toLight);
    float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
    light += uPointColour[i] * fall * fall * max(dot(n, toLight / max(dist, 0.001)), 0.0);
  }
#endif
  vec3 colour = base.rgb * light;
#endif
  fragColour = vec4(mix(colour, uFogColour, vFog), base.a);
}
)";

// Must place a vertex exactly where the lit shader's vLightClip puts it, with the same light
// matrix, or the depth comparison in SunShadow goes wrong. Only the position is read, and there is
// no instanced branch, so placement comes from uModel alone.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// The colour carries no information: SunShadow compares against depth, which the rasteriser
// supplies. Nothing is discarded, so every covered texel casts a full shadow whatever the
// material's alpha.
const char* const kShadowFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// Needs a draw of three vertices and no vertex buffer: ids 0, 1 and 2 give the corners (-1,-1),
// (3,-1) and (-1,3), and the parts off screen are clipped. They wind counter-clockwise, so face
// culling must be off while clockwise counts as front. With z equal to w the depth is exactly 1,
// which passes against a cleared depth buffer under GL_LEQUAL but would fail under GL_LESS.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
// The near and far points under each corner, in homogeneous world space: both are linear across
// the screen, so the pixels only divide and normalise instead of unprojecting on their own.
out vec4 vNear;
out vec4 vFar;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNear = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Paints from back to front: gradient, sun, clouds, mountains, hills, each mixed over the last, so
// the order decides what hides what. `up` is the sine of the view's elevation, which is why
// uRanges holds sines. Ridge's wave heights add up to 0.5 around a middle of 0.5, so it stays
// within 0..1; a mountain range of 0.2 therefore runs between 0.06 and 0.2. Doubling the azimuth
// for the hills keeps whole waves, so there is no seam. The 0.15 in the cloud layer bounds its
// stretch at the horizon, and the floor on `edge` keeps the smoothstep limits apart.
const char* const kSkyFragment = R"(
in vec4 vNear;  // the triangle lies at w = 1: plain linear interpolation
in vec4 vFar;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColour;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uMountains;
uniform vec3 uHills;
uniform vec2 uRanges;            // heights of the mountains and the hills, as sines of their angle
uniform vec3 uCloudColour;
uniform vec2 uClouds;            // cover 0..1, drift so far
uniform sampler2D uNoise;
out vec4 fragColour;
// A ridge line round the horizon, 0..1 by azimuth: whole numbers of waves, so it meets itself
// behind the viewer.
float Ridge(float a, float seed) {
  return 0.5 + 0.25 * sin(a * 3.0 + seed) + 0.15 * sin(a * 7.0 + seed * 2.3) + 0.07 * sin(a * 17.0 + seed * 0.7) +
         0.03 * sin(a * 41.0 + seed * 1.9);
}
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  float up = dir.y;
  vec3 sky = mix(uSkyHorizon, uSkyTop, pow(clamp(up, 0.0, 1.0), 0.55));
  float toSun = max(dot(dir, -uSunDirection), 0.0);
  // The sun's disc with a soft rim, and its glow in the haze.
  sky += uSunColour * (smoothstep(0.99955, 0.9998, toSun) * 2.0 + pow(toSun, 12.0) * 0.18 + pow(toSun, 200.0) * 0.3);
  // Clouds: the noise seen on a high flat layer, thinning towards the horizon, lit on the sun's side.
  if (up > 0.0 && uClouds.x > 0.0) {
    vec2 layer = dir.xz / (up + 0.15) * 0.18 + vec2(uClouds.y, uClouds.y * 0.37);
    float n = texture(uNoise, layer).r;
    float cover = smoothstep(1.0 - uClouds.x * 0.75, 1.12 - uClouds.x * 0.75, n) * smoothstep(0.02, 0.2, up);
    vec3 cloud = uCloudColour * (0.78 + 0.22 * smoothstep(0.4, 0.9, n) + 0.2 * pow(toSun, 6.0));
    sky = mix(sky, cloud, cover * 0.92);
  }
  // The backdrop: far mountains in the haze, then the nearer hills over them and below the horizon.
  float a = atan(dir.x, dir.z);
  float edge = max(fwidth(up), 0.0005);
  float mountains = uRanges.x * (0.3 + 0.7 * Ridge(a, 1.3));
  vec3 far = mix(uMountains, uFogColour, 0.25 + 0.45 * clamp(up / max(mountains, 0.001), 0.0, 1.0));
  sky = mix(sky, far, 1.0 - smoothstep(mountains - edge, mountains + edge, up));
  float hills = uRanges.y * (0.35 + 0.65 * Ridge(a * 2.0, 4.1));
  vec3 near = mix(uHills, uFogColour, 0.35);
  sky = mix(sky, near, 1.0 - smoothstep(hills - edge, hills + edge, up));
  fragColour = vec4(sky, 1.0);
}
)";

// The wave is added after uModel, so the sheet's scale does not change its height, and its phase
// comes from world position rather than from the sheet. Half the height times two sines stays
// within plus or minus uWave.x. The sheet must span -0.5 to 0.5 in x and z for vSheet to cover its
// depth map. A change to either sine needs the matching change in WaveNormal in the fragment
// shader.
const char* const kWaterVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform float uTime;
uniform vec3 uWave;   // height, wave number (2 pi / length), speed
out vec3 vWorld;
out vec2 vSheet;      // 0..1 across the sheet, where its depth map is read
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  // Two crossing sine trains (the same sum as WaterSurface::HeightAt); the slope is worked out
  // per pixel, so the sheet needs only enough vertices for the surface to rise and fall.
  float k = uWave.y;
  float w1 = sin(k * (world.x + uWave.z * uTime));
  float w2 = sin(k * 0.7 * (world.z * 0.8 - world.x * 0.6) + uWave.z * uTime * k * 0.9);
  world.y += uWave.x * 0.5 * (w1 + w2);
  vWorld = world.xyz;
  vSheet = aPosition.xz + 0.5;
  gl_Position = uViewProjection * world;
}
)";

// WaveNormal differentiates the vertex shader's sum: 0.42 is 0.7 * 0.6 and 0.56 is 0.7 * 0.8, with
// p.y standing for world z. Reflection starts at 0.04 looking straight down and is capped at 0.85,
// so some water colour remains at grazing angles. Depth drives the shore: at 0 the alpha is 0, so
// dry ground shows through, and at 0.01 the last factor is one half. With noise at 0.5, foam has
// faded out by depth 0.14. Fog is mixed in after the highlight and foam so that they fade with
// distance too, and it leaves alpha alone.
const char* const kWaterFragment = R"(
in vec3 vWorld;
in vec2 vSheet;
uniform vec4 uColour;          // deep
uniform vec4 uShallow;         // at the shore
uniform vec3 uWave;
uniform vec3 uSkyColour;       // the sky overhead
uniform vec3 uSkyHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform float uTime;
uniform sampler2D uDepth;      // r: depth under the surface, 0 dry .. 1 at the deep colour's depth
uniform sampler2D uNoise;      // tiling noise for the ripples and the foam
out vec4 fragColour;
// Surface normal of the two sine trains at a world point: (-dh/dx, 1, -dh/dz).
vec3 WaveNormal(vec2 p) {
  float k = uWave.y;
  float c1 = cos(k * (p.x + uWave.z * uTime));
  float c2 = cos(k * 0.7 * (p.y * 0.8 - p.x * 0.6) + uWave.z * uTime * k * 0.9);
  float a = uWave.x * 0.5 * k;
  float dx = a * (c1 - 0.42 * c2);
  float dz = a * 0.56 * c2;
  return vec3(-dx, 1.0, -dz);
}
void main() {
  vec3 n = normalize(WaveNormal(vWorld.xz));
#ifdef WATER_RIPPLES
  // Moving ripples: two drifting reads of the noise, their difference tilts the surface.
  float r1 = texture(uNoise, vWorld.xz * 0.11 + vec2(uTime * 0.021, uTime * 0.013)).r;
  float r2 = texture(uNoise, vWorld.zx * 0.13 - vec2(uTime * 0.017, uTime * 0.024)).r;
  n = normalize(n + vec3(r1 - 0.5, 0.0, r2 - 0.5) * 0.45);
#else
  // Small ripples on top of the mesh waves.
  n = normalize(n + 0.06 * vec3(sin(vWorld.x * 3.1 + uTime * 2.3), 0.0, cos(vWorld.z * 2.7 - uTime * 1.9)));
#endif
  float depth = texture(uDepth, vSheet).r;
  vec3 view = normalize(uCameraPosition - vWorld);
  // The sky seen in the water: the mirrored ray's height picks from horizon to zenith.
  vec3 mirrored = reflect(-view, n);
  vec3 sky = mix(uSkyHorizon, uSkyColour, sqrt(clamp(mirrored.y, 0.0, 1.0)));
  float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(n, view), 0.0), 5.0);
  float deep = smoothstep(0.0, 1.0, depth);
  vec3 body = mix(uShallow.rgb, uColour.rgb, deep) * (0.6 + 0.4 * max(dot(n, -uSunDirection), 0.0));
  vec3 colour = mix(body, sky, clamp(fresnel, 0.0, 0.85));
  vec3 h = normalize(view - uSunDirection);
  colour += uSunColour * pow(max(dot(n, h), 0.0), 160.0) * 1.2;
  // Foam along the shore, broken up and drifting.
  float foamNoise = texture(uNoise, vWorld.xz * 0.23 + vec2(uTime * 0.01)).r;
  float foam = (1.0 - smoothstep(0.02, 0.1 + 0.08 * foamNoise, depth)) * smoothstep(0.0, 0.015, depth);
  colour = mix(colour, vec3(0.92, 0.95, 0.95), foam * 0.8);
  float alpha = mix(uShallow.a, uColour.a, deep);
  alpha = mix(alpha, 1.0, fresnel * 0.6);
  alpha = max(alpha, foam * 0.85) * smoothstep(0.0, 0.02, depth);  // the shore fades out, no hard edge
  float dist = length(vWorld - uCameraPosition);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  colour = mix(colour, uFogColour, fog);
  fragColour = vec4(colour, alpha);
}
)";

// There is no model matrix: the corners must arrive already placed in world space. aCorner is
// passed on for the fragment shader to measure its distance from the centre.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;   // -1..1 across the sprite
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColour;
void main() {
  vCorner = aCorner;
  vColour = aColour;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The discard also keeps 1.0 - r from going negative, where pow is undefined. A plain sprite is
// solid out to r = 0.35 and half faded at 0.675. The glint survives only where |x * y| is below
// 1/18, which is along the two axes: at (0.5, 0) the strength is about 0.69, while at (0.35,
// 0.35), nearly as far out, it is about 0.19.
const char* const kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColour;
uniform int uSparkle;
out vec4 fragColour;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  float soft = 1.0 - smoothstep(0.35, 1.0, r);
  if (uSparkle != 0) {
    // A bright core with a four-pointed glint.
    float star = max(0.0, 1.0 - abs(vCorner.x * vCorner.y) * 18.0) * (1.0 - r);
    soft = clamp(pow(1.0 - r, 3.0) * 1.5 + star, 0.0, 1.0);
  }
  fragColour = vec4(vColour.rgb, vColour.a * soft);
}
)";

// uScreen must be in the same pixels as aPosition and not zero. On a screen 1280 wide, x = 320
// becomes -0.5; y is flipped, so 0 lands on the top edge at +1.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;   // pixels, origin top-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  vec2 ndc = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
  vec4 t = texture(uTexture, vUv);
#ifdef UI_TEXT
  // Glyphs are distance fields: the edge is at 0.5, softened over about a pixel.
  float w = max(fwidth(t.r), 0.0001) * 0.75;
  fragColour = vec4(vColour.rgb, vColour.a * smoothstep(0.5 - w, 0.5 + w, t.r));
#else
  fragColour = t * vColour;
#endif
}
)";

}  // namespace ml::render::shaders
