/*
 * Turns lists of scattered copies into per-patch runs of instance data and draws them instanced.
 * EntryFor does the building: Prepare calls it ahead of time for the scatters on show, and Draw
 * calls it again, getting the cached entry back until the scatter or one of its meshes changes.
 * The near and far vertex arrays read one instance buffer, and Draw points their attributes at
 * each patch's run just before drawing it.
 */
#include "engine/render/vegetation_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/render.h"

namespace ml::render {
namespace {

// Uploaded as is and read as two vec4 attributes, so the field order and the 32-byte size must
// agree with the stride and offsets that Draw passes.
struct PlacedCopy {
  float place[4];  // x, y, z, scale
  float turn[4];   // cos yaw, sin yaw, shade, sway phase
};

// A repeatable shuffle key, so the same share of a patch is drawn every frame.
std::uint32_t Mix(std::uint32_t h) {
  // Shifts with xor and odd multipliers lose no bits, so different inputs give different keys and
  // no two copies of a patch tie in the sort.
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  return h ^ (h >> 16);
}

}  // namespace

VegetationRenderer::~VegetationRenderer() {
  for (auto& [scatter, e] : entries_) Free(e);
}

void VegetationRenderer::Free(Entry& e) {
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  if (e.farVao) glDeleteVertexArrays(1, &e.farVao);
  if (e.buffer) glDeleteBuffers(1, &e.buffer);
  // Zeroed handles make a second call delete nothing.
  e = Entry{};
}

void VegetationRenderer::Prepare(const std::vector<const ScatteredMeshes*>& shown) {
  std::unordered_map<const ScatteredMeshes*, Entry> keep;
  for (const ScatteredMeshes* s : shown) {
    const GpuMesh* gpu = meshes_.Get(s->mesh);
    if (!gpu) continue;
    EntryFor(*s, *gpu, FarMesh(*s));
    // Leaves a blank entry behind, so the sweep below frees just the entries that were not carried
    // over.
    keep[s] = std::exchange(entries_[s], Entry{});
  }
  // The scatters of a scene that was left are gone: free their buffers.
  for (auto& [scatter, e] : entries_) Free(e);
  entries_ = std::move(keep);
}

const GpuMesh* VegetationRenderer::FarMesh(const ScatteredMeshes& scatter) {
  return scatter.farMesh ? meshes_.Get(scatter.farMesh) : nullptr;
}

VegetationRenderer::Entry& VegetationRenderer::EntryFor(const ScatteredMeshes& scatter, const GpuMesh& gpu,
                                                        const GpuMesh* far) {
  Entry& e = entries_[&scatter];
  const std::uint64_t farId = far ? scatter.farMesh->id() : 0, farVersion = far ? far->version : 0;
  // A zero vao marks an entry never built. A changed mesh also forces the full rebuild, because
  // the patch radii come from its bounds and the vertex arrays from its buffers.
  if (e.vao && e.version == scatter.version() && e.meshId == scatter.mesh->id() && e.meshVersion == gpu.version &&
      e.farId == farId && e.farVersion == farVersion)
    return e;
  // Sorted by patch, shuffled within each: (patch x, patch z, shuffle key, copy).
  struct Keyed {
    int px, pz;
    std::uint32_t order;
    const ScatteredMeshes::Instance* copy;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(scatter.instances.size());
  std::uint32_t n = 0;
  // Floor, not a plain cast: x = -10 gives patch -1, where truncation would give 0 and make the
  // patches at the origin twice as wide.
  for (const auto& copy : scatter.instances)
    keyed.push_back({static_cast<int>(std::floor(copy.position.x / kPatchSize)),
                     static_cast<int>(std::floor(copy.position.z / kPatchSize)), Mix(n++ * 2654435761u + 12345u),
                     &copy});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.pz != b.pz ? a.pz < b.pz : a.px != b.px ? a.px < b.px : a.order < b.order;
  });
  std::vector<PlacedCopy> data;
  data.reserve(keyed.size());
  e.patches.clear();
  const Bounds& bounds = scatter.mesh->bounds();
  // Reach from the mesh's origin rather than its centre, so it holds whatever the copy's yaw.
  const float meshRadius = glm::length(bounds.extents()) + glm::length(bounds.center());
  for (std::size_t i = 0; i < keyed.size();) {
    std::size_t j = i;
    while (j < keyed.size() && keyed[j].px == keyed[i].px && keyed[j].pz == keyed[i].pz) ++j;
    Patch patch;
    patch.first = static_cast<GLint>(data.size());
    patch.count = static_cast<GLsizei>(j - i);
    glm::vec3 lo(1e30f), hi(-1e30f);
    float biggest = 0.0f;
    for (std::size_t k = i; k < j; ++k) {
      const ScatteredMeshes::Instance& c = *keyed[k].copy;
      const float yaw = glm::radians(c.yawDegrees);
      // The phase runs from 0 to 6.27, just under a full turn: key 1000 leaves 372, so 3.72.
      data.push_back({{c.position.x, c.position.y, c.position.z, c.scale},
                      {std::cos(yaw), std::sin(yaw), c.shade, static_cast<float>(keyed[k].order % 628u) * 0.01f}});
      lo = glm::min(lo, c.position);
      hi = glm::max(hi, c.position);
      biggest = std::max(biggest, c.scale);
    }
    patch.centre = (lo + hi) * 0.5f;
    // Positions spanning 30 by 40 on level ground give 25; a mesh reach of 3 at a largest scale of
    // 1.5 makes it 29.5.
    patch.radius = glm::length(hi - lo) * 0.5f + meshRadius * biggest;
    e.patches.push_back(patch);
    i = j;
  }
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.buffer);
  }
  glBindBuffer(GL_ARRAY_BUFFER, e.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(PlacedCopy)), data.data(), GL_STATIC_DRAW);
  // One vertex array per form, both reading the same copies.
  auto layout = [&](GLuint vao, const GpuMesh& form) {
    glBindVertexArray(vao);
    BindMeshLayout(form);
    glBindBuffer(GL_ARRAY_BUFFER, e.buffer);
    // No pointers are set here, since they differ per patch; divisor 1 advances these attributes
    // once per copy.
    for (GLuint slot : {kPlace, kTurn}) {
      glEnableVertexAttribArray(slot);
      glVertexAttribDivisor(slot, 1);
    }
  };
  layout(e.vao, gpu);
  if (far) {
    if (!e.farVao) glGenVertexArrays(1, &e.farVao);
    layout(e.farVao, *far);
  } else if (e.farVao) {
    glDeleteVertexArrays(1, &e.farVao);
    e.farVao = 0;
  }
  glBindVertexArray(0);
  e.version = scatter.version();
  e.meshId = scatter.mesh->id();
  e.meshVersion = gpu.version;
  e.farId = farId;
  e.farVersion = farVersion;
  return e;
}

void VegetationRenderer::Draw(const std::vector<ScatteredMeshes*>& scatters, const CameraView& view, LitShading& lit,
                              float time, SceneStats& stats) {
  if (scatters.empty()) return;
  const int features = LitPrograms::Resolve(LitShading::kInstanced, lit.shadows());
  if (!lit.built(features)) return;
  const QualityPreset& q = QualitySettings::current();
  const float share = std::clamp(q.vegetationShare, 0.0f, 1.0f);
  if (share <= 0.0f) return;
  ShaderProgram& program = lit.Apply(features);
  program.Set("uTime", time);
  program.Set("uMaterial", glm::vec4(1.0f));
  program.Set("uDirt", glm::vec2(0.0f));
  for (ScatteredMeshes* s : scatters) {
    const GpuMesh* gpu = meshes_.Get(s->mesh);
    if (!gpu) continue;
    const GpuMesh* far = FarMesh(*s);
    Entry& e = EntryFor(*s, *gpu, far);
    // With a fadeDistance of 200 and a vegetationDistance of 0.5, end is 100, the fade spans 70 to
    // 100, and a farFrom of 0.4 switches forms at 40.
    const float end = std::max(1.0f, s->fadeDistance * q.vegetationDistance);
    // Measured to a patch's nearest copy, so no plant nearer than this shows its plainer form.
    const float farFrom = far && e.farVao ? s->farFrom * end : 1e30f;
    program.Set("uScatter", glm::vec3(end * 0.7f, end, s->sway));
    program.Set("uTwoSided", s->doubleSided ? 1.0f : 0.0f);
    if (s->doubleSided) glDisable(GL_CULL_FACE);
    // Nearest first, so the near plants hide the far ones before those are shaded.
    inView_.clear();
    for (const Patch& p : e.patches) {
      const float distance = glm::length(glm::vec2(p.centre.x - view.position.x, p.centre.z - view.position.z));
      // The distance is horizontal. With end at 100 and a radius of 25, a patch centred 110 away
      // stays (85) and one at 130 goes (105).
      if (distance - p.radius > end || !SphereInPlanes(view.planes, p.centre, p.radius)) {
        ++stats.culled;
        continue;
      }
      inView_.emplace_back(distance, &p);
    }
    std::sort(inView_.begin(), inView_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    GLuint bound = 0;
    for (const auto& [distance, patch] : inView_) {
      const Patch& p = *patch;
      // Without a far form the limit is 1e30, which keeps this false and the null `far` unread.
      const bool plain = distance - p.radius > farFrom;
      const GpuMesh& form = plain ? *far : *gpu;
      if (const GLuint vao = plain ? e.farVao : e.vao; vao != bound) {
        glBindVertexArray(vao);
        bound = vao;
      }
      // Rounded up so that a small patch keeps at least one copy: 7 copies at a share of 0.5 draw
      // 4.
      const auto count = static_cast<GLsizei>(std::ceil(static_cast<float>(p.count) * share));
      const auto offset = static_cast<std::uintptr_t>(p.first) * sizeof(PlacedCopy);
      // The pointers are stored in the bound vertex array and take the buffer bound here, so both
      // binds come first. A patch starting at copy 100 reads from byte 3200, its turns from 3216.
      glBindBuffer(GL_ARRAY_BUFFER, e.buffer);
      glVertexAttribPointer(kPlace, 4, GL_FLOAT, GL_FALSE, sizeof(PlacedCopy), reinterpret_cast<const void*>(offset));
      glVertexAttribPointer(kTurn, 4, GL_FLOAT, GL_FALSE, sizeof(PlacedCopy),
                            reinterpret_cast<const void*>(offset + offsetof(PlacedCopy, turn)));
      glDrawElementsInstanced(GL_TRIANGLES, form.indexCount, form.indexType, nullptr, count);
      ++stats.drawCalls;
      stats.triangles += form.indexCount / 3 * count;
    }
    if (s->doubleSided) glEnable(GL_CULL_FACE);
  }
  glBindVertexArray(0);
}

}  // namespace ml::render
