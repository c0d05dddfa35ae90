#include "engine/render/program_warm_up.h"

namespace ml::render {

void WarmUpPrograms(const GpuMesh& probe, LitShading& lit, WaterRenderer& water, SpriteRenderer& sprites,
                    SceneStats& stats) {
  // Nothing may reach the picture: every draw below is scissored to nothing. The driver still
  // builds each program for the state it is drawn in, which is all this is for.
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 0, 0);
  glBindVertexArray(probe.vao);
  auto drawLit = [&](bool seeThrough) {
    for (int f = 0; f < LitShading::kVariants; ++f) {
      // Only the ground, which is opaque, has the grain.
      if (!lit.built(f) || (seeThrough && (f & LitShading::kDetail))) continue;
      lit.Apply(f);
      glDrawElements(GL_TRIANGLES, 3, probe.indexType, nullptr);
    }
  };
  drawLit(false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawLit(true);
  glDisable(GL_CULL_FACE);
  water.UseProgram();
  glDrawElements(GL_TRIANGLES, 3, probe.indexType, nullptr);
  // Particles and glows, blended and added.
  sprites.WarmUp(stats);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissored) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  lit.Forget();
}

}  // namespace ml::render
