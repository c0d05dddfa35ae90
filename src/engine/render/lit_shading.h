// The lit program as a pass draws with it: which set of variants is built for the quality and
// the scene, the uniforms every draw of the pass shares (view, sun, fog, the nearest lamps) and
// which variant is bound. A variant gets those uniforms when a pass first uses it, so a pass
// that never touches the shadowed or lamp-lit variants pays nothing for them.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/lit_programs.h"
#include "engine/render/render_world.h"
#include "engine/render/shader_program.h"

namespace ml::render {

class LitShading {
 public:
  // The features a draw asks for (LitPrograms' bits).
  enum Feature {
    kTexture = LitPrograms::kTexture,
    kDetail = LitPrograms::kDetail,
    kShadows = LitPrograms::kShadows,
    kPoints = LitPrograms::kPoints,
    kEmissive = LitPrograms::kEmissive,
    kInstanced = LitPrograms::kInstanced,
    kVariants = LitPrograms::kVariants
  };

  LitShading() = default;
  LitShading(const LitShading&) = delete;
  LitShading& operator=(const LitShading&) = delete;
  ~LitShading();

  // Makes the white texture an untextured draw samples; `grain` is the ground's detail texture.
  void Init(GLuint repeatSampler, GLuint grain);
  // Binds the detail texture a ground draw samples (0: the grain) to the detail unit.
  void BindDetail(GLuint texture) const;
  // Builds the set of variants for this quality and scene when it differs from the one built:
  // only at a scene's first frame or a settings change, never mid-drive. True when a new set was
  // built, which the driver has not yet seen drawn (see WarmUpPrograms). When the shadowed set
  // cannot be built, the sun's shadows stay off from then on.
  // `groundDetail` is the quality's texture reads per ground pixel (0 builds no ground variant).
  bool Provide(int groundDetail, bool shadows);
  // Some mesh of the prepared scenes has a textured material: the textured variants are wanted.
  void SetTexturedMaterials(bool textured) { texturedMaterials_ = textured; }
  // Some prepared scene scatters copies of meshes: the placed-copy variant is wanted.
  void SetScatteredMeshes(bool scattered) { scattered_ = scattered; }
  // The built set samples the sun's shadow map.
  bool shadows() const { return (builtKey_ & kShadowsKey) != 0; }
  // The shadow map this camera's passes sample (0 while shadows are off) and the light's matrix.
  void SetShadowMap(GLuint texture, const glm::mat4& lightViewProjection);

  // Starts a pass: takes the view's uniforms and binds the textures the lit draws sample.
  void Begin(const RenderWorld& world, const CameraView& view);
  // The variant a draw asking for `features` gets, bound and with this pass's uniforms; a
  // variant that is not built falls back to the nearest one that is.
  ShaderProgram& Use(int features);
  // Exactly this variant (it must be built).
  ShaderProgram& Apply(int features);
  // Another program was bound: the next Use binds its variant again.
  void Forget();
  bool built(int features) const { return programs_.built(features); }

  // How many of the pass's lamps (nearest first) can reach a draw around `centre`.
  int PointLightsFor(const glm::vec3& centre, float radius) const;
  int pointCount() const { return globals_.pointCount; }
  // Rebinds the white texture to unit 0 after a textured draw.
  void RestoreTexture() const;

 private:
  static constexpr int kShadowsKey = 2;
  struct Globals {
    glm::mat4 viewProjection{1.0f}, lightViewProjection{1.0f};
    glm::vec3 sunDirection{0, -1, 0}, sunColour{1.0f}, skyAmbient{0.0f}, groundAmbient{0.0f};
    glm::vec3 cameraPosition{0.0f}, fogColour{0.0f};
    glm::vec2 fogRange{0.0f};
    int pointCount = 0;
    glm::vec3 pointPosition[4], pointColour[4];
    float pointRange[4] = {};
  };
  void SetGlobals(ShaderProgram& program, int features) const;

  LitPrograms programs_;
  bool texturedMaterials_ = false;
  bool scattered_ = false;
  bool shadowsFailed_ = false;
  int builtKey_ = -1;  // shadows 2 | textures 4 | ground detail reads * 8 | scattered 32 of the set built
  Globals globals_;
  glm::mat4 lightViewProjection_{1.0f};
  GLuint shadowMap_ = 0;
  unsigned pass_ = 0;
  unsigned applied_[kVariants] = {};  // the pass each variant last took the uniforms in
  ShaderProgram* active_ = nullptr;
  int activeFeatures_ = -1;
  GLuint repeatSampler_ = 0, grain_ = 0, white_ = 0;
};

}  // namespace ml::render
