/*
 * Four passes walk the same mesh list and each picks its meshes by material, skips those outside
 * the view planes or without a GPU copy, and hands the rest to Draw. Draw chooses the shader
 * variant, sets its uniforms and issues one indexed draw call. The passes share GL state, so each
 * one puts back the depth mask, polygon offset and culling it changed before the next begins.
 */
#include "engine/render/object_renderer.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace ml::render {
namespace {

// How far a decal is pulled towards the camera, in glPolygonOffset's terms.
constexpr float kDecalOffsetFactor = -2.0f, kDecalOffsetUnits = -8.0f;

}  // namespace

void ObjectRenderer::DrawOpaque(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats) {
  opaque_.clear();
  for (MeshRenderer* m : world.meshes) {
    // A mesh without a material passes this test and is drawn here in plain white. DrawSeeThrough
    // uses the same 0.999 limit from the other side, so the two must change together.
    if (m->material && (m->material->color.a < 0.999f || m->material->decal || m->material->solidDecal))
      continue;  // drawn blended, or over the ground
    glm::mat4 model = m->transform().localToWorldMatrix();
    if (!MeshInPlanes(view.planes, *m->mesh, model)) {
      ++stats.culled;
      continue;
    }
    // Depth is measured along the view direction to the mesh's origin, not to its nearest point.
    // The order only saves shading, because the depth test settles what is visible. The matrix is
    // kept so that it isn't computed again for drawing.
    opaque_.push_back({glm::dot(glm::vec3(model[3]) - view.position, view.forward), m, model});
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) { return a.depth < b.depth; });
  for (const Opaque& o : opaque_)
    if (const GpuMesh* gpu = meshes_.Get(o.renderer->mesh)) Draw(*o.renderer, *gpu, o.model, lit, stats);
}

// The member pointer lets one walk serve both kinds of decal. Meshes are drawn in list order,
// unsorted, and a pass in which nothing is visible changes no GL state.
bool ObjectRenderer::DrawMarked(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats,
                                bool Material::*mark, const std::function<void()>& begin) {
  bool begun = false;
  for (MeshRenderer* m : world.meshes) {
    if (!m->material || !((*m->material).*mark)) continue;
    glm::mat4 model = m->transform().localToWorldMatrix();
    if (!MeshInPlanes(view.planes, *m->mesh, model)) {
      ++stats.culled;
      continue;
    }
    const GpuMesh* gpu = meshes_.Get(m->mesh);
    if (!gpu) continue;
    if (!begun) {
      begin();
      begun = true;
    }
    Draw(*m, *gpu, model, lit, stats);
  }
  return begun;
}

void ObjectRenderer::DrawSolidDecals(const RenderWorld& world, const CameraView& view, LitShading& lit,
                                     SceneStats& stats) {
  const bool drawn = DrawMarked(world, view, lit, stats, &Material::solidDecal, [] {
    // The same pull as the blended decals', so the ground drawn next meets the same depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values lower the depth by twice the polygon's depth slope plus eight of the
    // smallest depth steps, so surfaces seen at a grazing angle are pulled further.
    glPolygonOffset(kDecalOffsetFactor, kDecalOffsetUnits);
  });
  if (drawn) glDisable(GL_POLYGON_OFFSET_FILL);
}

void ObjectRenderer::DrawDecals(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats) {
  const bool drawn = DrawMarked(world, view, lit, stats, &Material::decal, [&] {
    lit.Begin(world, view);
    // Decals are still depth tested but leave no depth behind, so overlapping ones blend instead
    // of hiding each other.
    glDepthMask(GL_FALSE);
    // Pulled a little towards the camera: a decal lies a few centimetres over its surface, and
    // the far ground's coarser levels of detail may rise to meet it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kDecalOffsetFactor, kDecalOffsetUnits);
  });
  if (!drawn) return;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

void ObjectRenderer::DrawSeeThrough(const RenderWorld& world, const CameraView& view, LitShading& lit,
                                    SceneStats& stats) {
  std::vector<std::pair<float, MeshRenderer*>> sorted;
  for (MeshRenderer* m : world.meshes) {
    if (!m->material || m->material->decal || m->material->color.a >= 0.999f || m->material->color.a <= 0.0f) continue;
    glm::vec3 p = m->transform().position();
    sorted.emplace_back(glm::dot(p - view.position, view.forward), m);
  }
  if (sorted.empty()) return;
  // Blending mixes with the colour already there, so a mesh at depth 30 must be drawn before one
  // at 10.
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
  lit.Begin(world, view);
  glDepthMask(GL_FALSE);
  for (auto& [d, m] : sorted) {
    glm::mat4 model = m->transform().localToWorldMatrix();
    if (!MeshInPlanes(view.planes, *m->mesh, model)) continue;
    const GpuMesh* gpu = meshes_.Get(m->mesh);
    if (!gpu) continue;
    // Set for each mesh, since the one before may have left the mask either way.
    glDepthMask(m->material->writesDepth ? GL_TRUE : GL_FALSE);
    Draw(*m, *gpu, model, lit, stats);
  }
  // Clearing the depth buffer obeys this mask too, so it must not stay off.
  glDepthMask(GL_TRUE);
}

void ObjectRenderer::Draw(const MeshRenderer& renderer, const GpuMesh& gpu, const glm::mat4& model, LitShading& lit,
                          SceneStats& stats) {
  const Material* mat = renderer.material.get();
  GLuint tex = mat ? textures_.Get(mat->texture, TextureUse::World) : 0;
  const bool emissive = mat && mat->emissive;
  const Bounds& b = renderer.mesh->bounds();
  // The bounds become a world-space sphere for choosing lights: extents of (1, 2, 2) have length
  // 3, and a MaxScale of 2 makes the radius 6. Emissive meshes ask for no lights.
  int points = emissive ? 0
                        : lit.PointLightsFor(glm::vec3(model * glm::vec4(b.center(), 1.0f)),
                                             glm::length(b.extents()) * MaxScale(model));
  ShaderProgram& program = lit.Use((tex ? LitShading::kTexture : 0) | (emissive ? LitShading::kEmissive : 0) |
                                   (points ? LitShading::kPoints : 0));
  program.Set("uModel", model);
  // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: stretching x
  // by 2 multiplies a normal's x by 0.5. It needs an invertible matrix, so no axis may have zero
  // scale.
  program.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(model)));
  program.Set("uMaterial", mat ? mat->color : glm::vec4(1.0f));
  if (!emissive) {
    program.Set("uTwoSided", mat && mat->doubleSided ? 1.0f : 0.0f);
    // A program keeps its uniforms between draws, so zero is sent too; otherwise a mesh without
    // dirt would inherit the last one's.
    program.Set("uDirt", mat ? glm::vec2(mat->dirt, mat->dirtHeight) : glm::vec2(0.0f));
    if (mat && mat->dirt > 0.0f) program.Set("uDirtColour", glm::vec3(mat->dirtColor));
  }
  if (points) program.Set("uPointCount", points);
  // A non-zero texture implies a material, which is why mat is used unchecked here.
  if (tex) {
    glBindTexture(GL_TEXTURE_2D, tex);
    program.Set("uTextureScale", mat->textureScale);
  }
  bool twoSided = mat && mat->doubleSided;
  if (twoSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(gpu.vao);
  glDrawElements(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr);
  // Culling is turned back on without asking what it was, so callers must enter with it enabled.
  if (twoSided) glEnable(GL_CULL_FACE);
  if (tex) lit.RestoreTexture();
  ++stats.drawCalls;
  stats.triangles += gpu.indexCount / 3;
}

}  // namespace ml::render
