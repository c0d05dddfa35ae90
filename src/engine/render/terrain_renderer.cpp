#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/gpu_textures.h"
#include "platform/render.h"

namespace ml::render {
namespace {

// Fractal value noise for the ground's grain, 0..255, tiling.
std::vector<std::uint8_t> DetailNoise(int size) {
  auto lattice = [](int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
  };
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float v = 0, amp = 0.5f, total = 0;
      for (int octave = 0; octave < 5; ++octave) {
        int cell = size >> (octave + 2);
        if (cell < 1) break;
        int period = size / cell;
        float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
        int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - ix, ty = fy - iy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
        float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
        v += amp * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty);
        total += amp;
        amp *= 0.55f;
      }
      auto g = static_cast<std::uint8_t>(std::clamp(v / total, 0.0f, 1.0f) * 255.0f);
      std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = g;
      px[i + 3] = 255;
    }
  }
  return px;
}

}  // namespace

TerrainRenderer::BandArrays::~BandArrays() {
  if (!vaos.empty()) glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
}

std::shared_ptr<TerrainRenderer::BandArrays> TerrainRenderer::MakeBandArrays(const GpuMesh& gpu,
                                                                             const std::vector<TerrainChunk>& chunks) {
  std::uint32_t top = 0;
  for (const TerrainChunk& chunk : chunks)
    for (const TerrainChunk::Range& range : chunk.lod) top = std::max(top, range.base);
  auto bands = std::make_shared<BandArrays>();
  for (std::uint32_t base = kTerrainBandVertices; base <= top; base += kTerrainBandVertices) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    BindMeshLayout(gpu, base);
    bands->vaos.push_back(vao);
  }
  glBindVertexArray(0);
  return bands;
}

TerrainRenderer::~TerrainRenderer() {
  if (grain_) glDeleteTextures(1, &grain_);
}

void TerrainRenderer::Init() {
  const int size = 256;
  auto noise = DetailNoise(size);
  glGenTextures(1, &grain_);
  UploadRgba(grain_, size, size, noise.data(), true, true);
}

void TerrainRenderer::Prepare(const std::vector<const Terrain*>& shown) {
  std::unordered_map<const Terrain*, Entry> keep;
  for (const Terrain* t : shown) {
    meshes_.Get(EntryFor(*t).mesh);
    keep[t] = entries_[t];
  }
  // Terrains of the scene that was left are gone: drop their meshes.
  entries_ = std::move(keep);
}

TerrainRenderer::Entry& TerrainRenderer::EntryFor(const Terrain& terrain) {
  Entry& e = entries_[&terrain];
  int step = QualitySettings::current().terrainDetail < 0.75f ? 2 : 1;
  glm::vec4 signature = terrain.grassColor + terrain.rockColor * 2.0f + terrain.sandColor * 3.0f +
                        glm::vec4(terrain.waterLevel, terrain.rockSlopeDegrees, 0, 0);
  if (!e.mesh || e.data != terrain.terrainData.get() || e.step != step || e.signature != signature ||
      e.paint != terrain.paint.get()) {
    e.data = terrain.terrainData.get();
    e.paint = terrain.paint.get();
    e.step = step;
    e.signature = signature;
    e.mesh = BuildTerrainMesh(terrain, step);
    // Pieces of 32 cells (about a tenth of a level's side), so what is behind the camera or
    // far away costs little; the skirts reach below the largest step a distant piece can cut.
    const HeightfieldData& d = *terrain.terrainData;
    float cell = d.cellSizeX() * static_cast<float>(step);
    e.chunks = SplitTerrainIntoChunks(*e.mesh, 16, std::max(1.0f, cell * 2.0f));
    ShortenChunkIndices(*e.mesh, e.chunks);
    // The ground is big and never edited: keep it on the GPU only.
    // (Swapped with empty vectors: assigning an empty list would keep their memory.)
    if (const GpuMesh* gpu = meshes_.Get(e.mesh)) {
      e.bands = MakeBandArrays(*gpu, e.chunks);
      std::vector<glm::vec3>().swap(e.mesh->positions);
      std::vector<glm::vec3>().swap(e.mesh->normals);
      std::vector<glm::vec4>().swap(e.mesh->colours);
      std::vector<glm::vec2>().swap(e.mesh->uvs);
      std::vector<glm::vec4>().swap(e.mesh->layerWeights);
      std::vector<std::uint32_t>().swap(e.mesh->indices);
    }
  }
  return e;
}

void TerrainRenderer::Draw(const std::vector<Terrain*>& terrains, const CameraView& view, LitShading& lit,
                           SceneStats& stats) {
  for (Terrain* t : terrains) DrawOne(*t, view, lit, stats);
}

void TerrainRenderer::DrawOne(Terrain& terrain, const CameraView& view, LitShading& lit, SceneStats& stats) {
  Entry& entry = EntryFor(terrain);
  const GpuMesh* gpu = meshes_.Get(entry.mesh);
  if (!gpu) return;
  glm::mat4 model = terrain.transform().localToWorldMatrix();
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  // The pieces near a lamp take the program with lamps; the draw's own uniforms go to each
  // program as the pieces switch to it.
  ShaderProgram* current = nullptr;
  const int detail = QualitySettings::current().groundDetail > 0 ? LitShading::kDetail : 0;
  if (detail) lit.BindDetail(terrain.detailTexture ? textures_.Get(terrain.detailTexture, TextureUse::World) : 0);
  // The renderer's own grain is a finer pattern than a level's detail texture.
  const float detailScale = terrain.detailTexture ? 1.0f / std::max(terrain.detailTiling, 0.1f) : 0.19f;
  auto use = [&](int points) {
    ShaderProgram& program = lit.Use(detail | (points ? LitShading::kPoints : 0));
    if (&program != current) {
      program.Set("uMaterial", glm::vec4(1.0f));
      program.Set("uModel", model);
      program.Set("uNormalMatrix", normalMatrix);
      program.Set("uDirt", glm::vec2(0.0f));
      program.Set("uTwoSided", 0.0f);
      if (detail) program.Set("uDetailScale", detailScale);
      current = &program;
    }
    if (points) program.Set("uPointCount", points);
  };
  glBindVertexArray(gpu->vao);
  if (entry.chunks.empty()) {
    use(lit.pointCount());
    glDrawElements(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu->indexCount / 3;
    return;
  }
  // Pieces in view, nearest first so the nearer ground hides the farther before it is shaded
  // (a software renderer's time goes mostly on shading pixels).
  const float scale = MaxScale(model);
  chunkDraws_.clear();
  for (const TerrainChunk& chunk : entry.chunks) {
    glm::vec3 c = glm::vec3(model * glm::vec4((chunk.min + chunk.max) * 0.5f, 1.0f));
    float r = glm::length(chunk.max - chunk.min) * 0.5f * scale;
    if (!SphereInPlanes(view.planes, c, r)) {
      ++stats.culled;
      continue;
    }
    chunkDraws_.push_back(
        {std::max(0.0f, glm::length(c - view.position) - r), ChunkDistance(chunk, model, view.position), &chunk, c, r});
  }
  std::sort(chunkDraws_.begin(), chunkDraws_.end(), [&](const ChunkDraw& a, const ChunkDraw& b) {
    if (a.order != b.order) return a.order < b.order;
    return glm::length(a.centre - view.position) < glm::length(b.centre - view.position);
  });
  // The coarsest level whose height error, seen from the piece's nearest point, stays within
  // this many pixels (more at lower quality).
  const float tolerance = 1.0f / std::max(QualitySettings::current().terrainDetail, 0.1f);
  GLuint bound = gpu->vao;
  for (const ChunkDraw& d : chunkDraws_) {
    use(lit.PointLightsFor(d.centre, d.radius));
    float allowed = tolerance * std::max(d.distance, 1.0f) / view.pixelsPerRadian;
    int level = 0;
    while (level + 1 < TerrainChunk::kLevels && d.chunk->error[level + 1] * scale <= allowed) ++level;
    const TerrainChunk::Range& range = d.chunk->lod[level];
    const GLuint vao = range.base == 0 ? gpu->vao : entry.bands->vaos[range.base / kTerrainBandVertices - 1];
    if (vao != bound) glBindVertexArray(bound = vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), gpu->indexType, gpu->IndexOffset(range.first));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(range.count / 3);
  }
}

}  // namespace ml::render
