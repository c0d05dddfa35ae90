#include "engine/physics/terrain_cull.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/terrain_contacts.h"

namespace ml {

TerrainHeightBlocks::TerrainHeightBlocks(const std::vector<float>& heights, int n, float cellX, float cellZ,
                                         float scaleY, const btVector3& centre)
    : heights_(heights),
      n_(n),
      blocks_(std::max(1, (n - 1 + kBlock - 1) / kBlock)),
      cellX_(cellX),
      cellZ_(cellZ),
      scaleY_(scaleY),
      centre_(centre) {
  max_.assign(std::size_t(blocks_) * blocks_, -1e30f);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      // A sample on a block edge belongs to both blocks it bounds.
      const float h = heights[std::size_t(r) * n + c] * scaleY;
      for (int br : {std::min(r / kBlock, blocks_ - 1), std::max(0, (r - 1) / kBlock)})
        for (int bc : {std::min(c / kBlock, blocks_ - 1), std::max(0, (c - 1) / kBlock)})
          max_[std::size_t(br) * blocks_ + bc] = std::max(max_[std::size_t(br) * blocks_ + bc], h);
    }
}

float TerrainHeightBlocks::MaxOver(float x0, float z0, float x1, float z1) const {
  // The samples at the corners of every cell the region touches; the surface between them never
  // rises above the highest.
  auto lower = [&](float v, float cell) { return std::clamp(int(std::floor(v / cell)), 0, n_ - 1); };
  auto upper = [&](float v, float cell) { return std::clamp(int(std::ceil(v / cell)), 0, n_ - 1); };
  const int c0 = lower(x0, cellX_), c1 = upper(x1, cellX_), r0 = lower(z0, cellZ_), r1 = upper(z1, cellZ_);
  if ((c1 - c0 + 1) * (r1 - r0 + 1) <= kMostSamples) return SampleMax(c0, r0, c1, r1);
  return BlockMax(c0, r0, c1, r1);
}

float TerrainHeightBlocks::SampleMax(int c0, int r0, int c1, int r1) const {
  float best = -1e30f;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) best = std::max(best, heights_[std::size_t(r) * n_ + c]);
  return best * scaleY_;
}

float TerrainHeightBlocks::BlockMax(int c0, int r0, int c1, int r1) const {
  // A block holds the samples of its cells' corners, so the blocks of the cells touched cover
  // every sample above.
  auto block = [&](int sample) { return std::clamp(sample / kBlock, 0, blocks_ - 1); };
  float best = -1e30f;
  for (int r = block(std::max(0, r0 - 1)); r <= block(r1); ++r)
    for (int c = block(std::max(0, c0 - 1)); c <= block(c1); ++c)
      best = std::max(best, max_[std::size_t(r) * blocks_ + c]);
  return best;
}

bool TerrainHeightBlocks::SurfaceAt(float x, float z, float& height, btVector3& normal) const {
  const float fx = x / cellX_, fz = z / cellZ_;
  if (!(fx >= 0 && fz >= 0 && fx <= float(n_ - 1) && fz <= float(n_ - 1))) return false;
  const int c = std::min(int(fx), n_ - 2), r = std::min(int(fz), n_ - 2);
  const float tx = fx - float(c), tz = fz - float(r);
  auto at = [&](int col, int row) { return heights_[std::size_t(row) * n_ + col] * scaleY_; };
  float sx = 0, sz = 0;  // rise per metre along x and z on this triangle
  if (tx + tz <= 1.0f) {
    const float h00 = at(c, r);
    sx = (at(c + 1, r) - h00) / cellX_;
    sz = (at(c, r + 1) - h00) / cellZ_;
    height = h00 + sx * tx * cellX_ + sz * tz * cellZ_;
  } else {
    const float h11 = at(c + 1, r + 1);
    sx = (h11 - at(c, r + 1)) / cellX_;
    sz = (h11 - at(c + 1, r)) / cellZ_;
    height = h11 - sx * (1.0f - tx) * cellX_ - sz * (1.0f - tz) * cellZ_;
  }
  normal = btVector3(-sx, 1.0f, -sz).normalized();
  return true;
}

const TerrainHeightBlocks* TerrainBlocksOf(const btCollisionObject* o) {
  const btCollisionShape* s = o->getCollisionShape();
  if (s->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return nullptr;
  return static_cast<const TerrainHeightBlocks*>(s->getUserPointer());
}

bool TerrainCorner(const btCollisionObject& terrain, const TerrainHeightBlocks& blocks, btVector3& corner) {
  const btTransform& t = terrain.getWorldTransform();
  const btQuaternion q = t.getRotation();
  if (std::fabs(q.x()) + std::fabs(q.y()) + std::fabs(q.z()) > 1e-5f) return false;
  corner = t.getOrigin() - blocks.centre();
  return true;
}

namespace {

// True when the other object's box is clear above the ground under it.
bool ClearAbove(const btCollisionObject* terrain, const TerrainHeightBlocks& blocks, const btBroadphaseProxy* other) {
  constexpr float kClearance = 0.1f;  // beyond Bullet's margins, which the proxy box already has
  btVector3 corner;
  if (!TerrainCorner(*terrain, blocks, corner)) return false;
  const btVector3 lo = other->m_aabbMin - corner, hi = other->m_aabbMax - corner;
  const float ground = blocks.MaxOver(float(lo.x()), float(lo.z()), float(hi.x()), float(hi.z()));
  return float(lo.y()) > ground + kClearance;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const TerrainHeightBlocks* b0 = TerrainBlocksOf(o0);
  const TerrainHeightBlocks* b1 = b0 ? nullptr : TerrainBlocksOf(o1);
  const bool clear = (b0 && ClearAbove(o0, *b0, pair.m_pProxy1)) || (b1 && ClearAbove(o1, *b1, pair.m_pProxy0));
  if (!clear) {
    const bool boxes = (b0 && TakesTerrainBoxContacts(*o0, *b0, *o1)) || (b1 && TakesTerrainBoxContacts(*o1, *b1, *o0));
    // A body whose shape changed kind since the last step starts afresh with the right algorithm.
    if ((b0 || b1) && pair.m_algorithm && boxes != HoldsTerrainBoxContacts(pair)) {
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    if (boxes)
      ProcessTerrainBoxPair(pair, dispatcher, info);
    else
      btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  // Nothing touches: drop what the last step found, or the solver would push on stale points.
  if (pair.m_algorithm) {
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
}

}  // namespace

int BoxReachesGround(const btCollisionObject* terrain, const btVector3& lo, const btVector3& hi) {
  const TerrainHeightBlocks* blocks = TerrainBlocksOf(terrain);
  btVector3 corner;
  if (!blocks || !TerrainCorner(*terrain, *blocks, corner)) return -1;
  const btVector3 a = lo - corner, b = hi - corner;
  if (b.x() < 0 || b.z() < 0 || a.x() > blocks->sizeX() || a.z() > blocks->sizeZ()) return 0;  // off the field
  return float(a.y()) <= blocks->MaxOver(float(a.x()), float(a.z()), float(b.x()), float(b.z())) ? 1 : 0;
}

void InstallTerrainCulling(btCollisionDispatcher& dispatcher) { dispatcher.setNearCallback(NearCallback); }

}  // namespace ml
