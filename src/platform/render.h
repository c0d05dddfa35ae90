// Mudlark platform seam: what the 3D view draws.
//
// Game code describes the picture with components; the window's renderer draws every active one
// after the frame's updates (headless runs keep the same state and draw nothing):
//  - `MeshRenderer` draws its object's `Mesh` (mesh.h) with a `Material` (colour, optional
//    texture, emissive for lamps). Materials are shared: changing a shared material's colour
//    recolours every renderer that uses it (the vehicle's window glass relies on this).
//  - `Light`: the sun (directional, from its object's forward) and small point lights.
//  - `ScatteredMeshes`: many copies of one mesh (trees, bushes, grass, boulders), drawn instanced.
//  - `ParticleSystem`: water spray, splashes, the finish sparkle, dust and mud thrown by the
//    wheels, the foam of a wake. The
//    particles are simulated here on game time, so a paused game freezes them and tests can count.
//  - `WaterSurface`: a lake or river surface with moving waves at its object's height, tinted by
//    the depth of the ground under it, with a soft shore, foam and the sky mirrored in it.
//  - `Skybox`: sky gradient with the sun's disc and drifting clouds, a distant backdrop of
//    mountains and hills round the horizon, distance fog and ambient light for the scene
//    (defaults without one).
//  - `ScreenOverlay`: a full-screen effect shown while its object is active: lines over frosted
//    glass (the game hands in its own crack pattern) or a tint.
//  - `QualitySettings`: the graphics level by index, 0 "Low", 1 "Medium", 2 "High". It changes
//    shadows, draw distance, particle counts, anti-aliasing, the ground's texturing, how many
//    plants are drawn and how far, the water's ripples and the tyre marks.
//
// Units: metres, seconds, colours linear RGBA 0..1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/mesh.h"
#include "platform/scene.h"

namespace ml {

class Texture;  // platform/texture.h

// Surface look shared by renderers. An Object, so a component field can hold it as Ref<Material>.
class Material : public Object {
 public:
  Material() = default;
  explicit Material(std::string materialName, const glm::vec4& colour = glm::vec4(1.0f)) : color(colour) {
    name = std::move(materialName);
  }
  Material(const Material&) = default;

  glm::vec4 color{1.0f};               // multiplies the vertex colours; alpha < 1 is see-through
  std::shared_ptr<Texture> texture;    // optional; multiplied in through the mesh uvs
  glm::vec2 textureScale{1.0f, 1.0f};  // uv repeat
  bool emissive = false;               // drawn at full brightness, unlit (lamps, brake lights)
  float emissionStrength = 1.0f;       // glow halo size for emissive parts, 0 for none
  bool doubleSided = false;            // thin sheets (flags, glass) seen from both sides
  // Lies on another surface (the track on the ground): drawn after the opaque world, blended by
  // its texture's alpha and drawn over the surface under it, never fighting it for depth.
  bool decal = false;
  // See-through, yet writing its depth as it is drawn: a triangle of the mesh behind one drawn
  // before it is hidden, neither blended nor shaded. A mesh whose triangles come nearest first
  // (for the views it is mostly seen from) so shows only its nearest surface, in one pass. What
  // is drawn blended after it does not show through it.
  bool writesDepth = false;
  // A decal whose texture is solid all over (the middle of the track): drawn opaque, after the
  // objects and before the ground, pulled towards the camera as a decal is and writing depth, so
  // the ground's pixels it covers fail the depth test instead of being shaded and painted over.
  bool solidDecal = false;
  // Mud caked on the lower part of what the material covers (a vehicle after a ford): 0 clean ..
  // 1 caked, up to `dirtHeight` metres in the mesh's own space, in splashes of `dirtColor`.
  float dirt = 0.0f;
  float dirtHeight = 0.5f;
  glm::vec4 dirtColor{0.27f, 0.20f, 0.13f, 1.0f};
};

using MaterialPtr = std::shared_ptr<Material>;
inline MaterialPtr MakeMaterial(const std::string& name, const glm::vec4& colour = glm::vec4(1.0f)) {
  return std::make_shared<Material>(name, colour);
}

class MeshRenderer : public Component {
  ML_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}
  MeshRenderer(const MeshRenderer&) = default;

  MeshPtr mesh;
  MaterialPtr material;  // empty draws the vertex colours as they are
  bool castShadows = true;
  bool receiveShadows = true;

  // The colour of the material (white when there is none).
  glm::vec4 color() const { return material ? material->color : glm::vec4(1.0f); }
  // Sets the colour of the material, creating one for this renderer when there is none.
  void SetColor(const glm::vec4& c);
  // Gives this renderer a material of its own (a copy) so recolouring it leaves the others alone.
  Material& OwnMaterial();

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

class Light : public Component {
  ML_COMPONENT(Light)
 public:
  enum class Type { Directional, Point };
  static constexpr const char* kTypeNames[] = {"Directional", "Point"};

  Type type = Type::Directional;
  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: metres at which the light fades to nothing
  bool shadows = true;  // directional only, and only at High quality

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

// One live particle (world space).
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 colour{1.0f};
  float size = 0.1f;      // metres, diameter
  float age = 0.0f;       // seconds
  float lifetime = 1.0f;  // seconds
};

class ParticleSystem : public Component {
  ML_COMPONENT(ParticleSystem)
 public:
  enum class Kind { WaterSpray, Splash, Sparkle, Dust, Smoke, Mud, Foam };
  static constexpr const char* kKindNames[] = {"WaterSpray", "Splash", "Sparkle", "Dust", "Smoke", "Mud", "Foam"};

  // Presets per kind (colour, speed, size, lifetime, gravity, spread), applied by ApplyKind.
  explicit ParticleSystem(Kind k = Kind::Dust) { ApplyKind(k); }
  ParticleSystem(const ParticleSystem&) = default;
  void ApplyKind(Kind k);

  Kind kind = Kind::Dust;
  bool emitting = false;     // continuous emission at `rate` while set
  bool playOnAwake = false;  // start emitting when the object wakes
  float rate = 30.0f;        // particles per second while emitting
  int burst = 0;             // particles spawned at once by Play() (splashes, sparkles)
  int maxParticles = 300;    // at High; Low and Medium keep a share of it
  glm::vec4 color{1.0f};
  float startSpeed = 2.0f;      // metres per second along the emitter's forward (+Z)
  float spreadDegrees = 25.0f;  // cone half-angle around forward
  float startSize = 0.2f;
  float endSizeFactor = 2.0f;  // size at the end of life, times startSize
  float lifetime = 1.0f;
  float gravity = 1.0f;    // times 9.81 m/s² downwards; negative rises (smoke)
  bool worldSpace = true;  // particles stay where they were emitted when the emitter moves

  // Play: start emitting and spawn `burst` particles. Stop: stop emitting (live ones fade out).
  void Play();
  void Stop();
  void Emit(int count);
  void Clear();
  bool isPlaying() const { return emitting || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // The share of maxParticles the current quality level allows.
  int particleBudget() const;

  void Awake() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Spawn(int count);
  std::vector<Particle> particles_;
  float spawnCarry_ = 0.0f;  // fractional particles owed from previous frames
  unsigned seed_ = 12345u;
  glm::vec3 lastEmitterPosition_{0.0f};
  bool hasLastPosition_ = false;
};

// Many placed copies of one mesh: a kind of tree, bush, grass tuft or boulder scattered over a
// level, drawn with one call per patch of the map in view. The copies stand where `instances`
// says, in world space (the object's own transform is not used); copies farther than
// `fadeDistance` times the quality level's plant distance shrink away into the ground, and the
// quality level draws only its share of them, evenly thinned.
class ScatteredMeshes : public Component {
  ML_COMPONENT(ScatteredMeshes)
 public:
  struct Instance {
    glm::vec3 position{0.0f};  // where the mesh's origin stands (its base)
    float yawDegrees = 0.0f;   // about y
    float scale = 1.0f;        // uniform
    float shade = 1.0f;        // multiplies the mesh's colours, so no two look quite alike
  };
  MeshPtr mesh;
  // Optional: a plainer form of `mesh` (the same shape in fewer triangles) for the copies that
  // stand beyond `farFrom` of the fade distance, where the difference is a pixel or two.
  MeshPtr farMesh;
  float farFrom = 0.35f;  // share of the fade distance
  std::vector<Instance> instances;
  float fadeDistance = 1.0f;  // times QualityPreset::vegetationDistance
  bool doubleSided = false;   // thin blades seen from both sides
  float sway = 0.0f;          // metres the top of a copy one metre tall moves in the wind

  // Call after changing `instances`: the renderer uploads them again.
  void MarkChanged() { ++version_; }
  std::uint64_t version() const { return version_; }

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }

 private:
  std::uint64_t version_ = 1;
};

// A water surface: an XZ rectangle of `size` centred on its object, at its object's height.
// Over a terrain it is tinted by its depth: `shallowColor` at the shore, where it fades out in
// a soft line with a band of foam, `color` from `deepMetres` down.
class WaterSurface : public Component {
  ML_COMPONENT(WaterSurface)
 public:
  glm::vec2 size{50.0f, 50.0f};
  glm::vec4 color{0.10f, 0.24f, 0.32f, 0.86f};         // deep water; alpha: how see-through it is
  glm::vec4 shallowColor{0.28f, 0.40f, 0.34f, 0.45f};  // at the shore
  float deepMetres = 2.5f;
  float waveHeight = 0.08f;  // metres
  float waveLength = 4.0f;   // metres
  float waveSpeed = 1.2f;    // metres per second

  // Surface height at a world point, waves included, at game time `t`.
  float HeightAt(float x, float z, float t) const;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

// Sky, fog and ambient light of a scene. The first active one is used.
class Skybox : public Component {
  ML_COMPONENT(Skybox)
 public:
  glm::vec4 skyTop{0.30f, 0.52f, 0.86f, 1.0f};
  glm::vec4 skyHorizon{0.78f, 0.86f, 0.94f, 1.0f};
  glm::vec4 fogColor{0.74f, 0.82f, 0.90f, 1.0f};
  float fogStart = 60.0f;  // metres from the camera where fog begins
  float fogEnd = 600.0f;   // metres where it is full (also capped by the draw distance)
  glm::vec4 ambient{0.42f, 0.46f, 0.52f, 1.0f};
  // The distant backdrop, drawn in the sky all round: a range of mountains and, in front of it,
  // a range of hills that also fills everything below the horizon. Heights in degrees over it.
  glm::vec4 mountainsColor{0.50f, 0.58f, 0.68f, 1.0f};
  glm::vec4 hillsColor{0.30f, 0.40f, 0.30f, 1.0f};
  float mountainsHeight = 6.0f;
  float hillsHeight = 2.5f;
  // Clouds: 0 a clear sky .. 1 overcast, drifting at `cloudSpeed` (sky widths per 100 s).
  float cloudCover = 0.45f;
  glm::vec4 cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
  float cloudSpeed = 0.6f;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

// A full-screen effect drawn over the 3D view while its object is active and it is enabled.
//  - BrokenGlass: a faint frosting, then `lines` in `color` with a dark edge beside each. Lines lie
//    on a square as wide as the screen's longer side and centred on the screen, (0, 0) its top
//    left and (1, 1) its bottom right, so a pattern keeps its shape on any screen.
//  - Tint: the whole screen in `color`.
class ScreenOverlay : public Component {
  ML_COMPONENT(ScreenOverlay)
 public:
  enum class Kind { BrokenGlass, Tint };
  static constexpr const char* kKindNames[] = {"BrokenGlass", "Tint"};
  using Line = std::array<glm::vec2, 2>;  // from, to

  Kind kind = Kind::BrokenGlass;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 0.85f};  // the lines' colour, or the tint
  // What BrokenGlass draws; shared, since every copy of a vehicle shows the same pattern. Without
  // lines only the frosting shows.
  std::shared_ptr<const std::vector<Line>> lines;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

// What one quality level turns on.
struct QualityPreset {
  const char* name;
  bool shadows;           // sun shadow map
  int shadowMapSize;      // texels per side
  float drawDistance;     // metres; cameras never see farther than this
  float particleShare;    // share of each system's maxParticles
  int msaaSamples;        // multisampling of the 3D view, 0 = none
  bool postAntiAliasing;  // edge smoothing pass over the 3D view (cheap where multisampling is not)
  float terrainDetail;    // 1 = every heightfield sample, 0.5 = every other one
  // Texture reads per ground pixel: 0 only the painted colours, 1 the materials' detail patterns,
  // 2 also the same patterns at a larger scale, which hides their repeat in the distance.
  int groundDetail;
  float vegetationShare;     // share of the scattered plants and boulders that is drawn
  float vegetationDistance;  // metres; plants shrink away into the ground towards it
  bool waterRipples;         // a moving ripple texture on the water (else the waves' own shading)
  bool contactShadows;       // soft dark patches under vehicles and props (where no shadow map is)
  int groundMarks;           // tyre-mark pieces kept on the ground at once
};

namespace QualitySettings {
// Selects level 0 "Low", 1 "Medium" or 2 "High"; other values are clamped into that range.
void SetQualityLevel(int index, bool applyExpensiveChanges = true);
int GetQualityLevel();
// {"Low", "Medium", "High"}
std::span<const char* const> names();
const QualityPreset& current();
const QualityPreset& preset(int index);
}  // namespace QualitySettings

}  // namespace ml
