// A quick height test in front of Bullet's body-versus-heightfield collision: a body whose box
// is clear above the highest ground beneath it skips the per-triangle tests, which are most of
// the cost of a car cruising on its wheels over terrain. Engine-internal.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace ml {

// Highest ground over a region of a heightfield, in its own (corner-origin) frame: from the
// samples themselves for a small region (a vehicle's box covers a dozen), from the highest sample
// of each block of cells for a large one.
class TerrainHeightBlocks {
 public:
  // `heights` row-major n×n in metres before the object's scale; cell sizes and `scaleY` with it.
  // `centre` is where Bullet's (centred) shape sits relative to the field's corner. The heights
  // are read again later: they must outlive this (the collider record keeps both).
  TerrainHeightBlocks(const std::vector<float>& heights, int n, float cellX, float cellZ, float scaleY,
                      const btVector3& centre);
  // The highest ground over [x0, x1] × [z0, z1] (metres from the corner, clamped to the field):
  // never below the surface anywhere in the region.
  float MaxOver(float x0, float z0, float x1, float z1) const;
  const btVector3& centre() const { return centre_; }
  float sizeX() const { return cellX_ * float(n_ - 1); }
  float sizeZ() const { return cellZ_ * float(n_ - 1); }
  float cellX() const { return cellX_; }
  float cellZ() const { return cellZ_; }
  // The ground at (x, z) (metres from the corner) on the triangle Bullet makes there (each cell
  // is cut from its (+x, 0) corner to its (0, +z) corner) and that triangle's upward unit normal;
  // false off the field.
  bool SurfaceAt(float x, float z, float& height, btVector3& normal) const;

 private:
  static constexpr int kBlock = 8;         // cells per block side
  static constexpr int kMostSamples = 64;  // regions with more samples are judged by blocks
  float SampleMax(int c0, int r0, int c1, int r1) const;
  float BlockMax(int c0, int r0, int c1, int r1) const;
  const std::vector<float>& heights_;
  int n_ = 0, blocks_ = 0;
  float cellX_ = 1, cellZ_ = 1, scaleY_ = 1;
  btVector3 centre_;
  std::vector<float> max_;  // blocks_ × blocks_
};

// The TerrainHeightBlocks of a heightfield collision object, or null for any other object.
const TerrainHeightBlocks* TerrainBlocksOf(const btCollisionObject* o);

// The field's corner in world space, or false when the field is turned (left to Bullet).
bool TerrainCorner(const btCollisionObject& terrain, const TerrainHeightBlocks& blocks, btVector3& corner);

// Whether a box (world bounds) reaches down into the ground of `terrain` (a heightfield
// collision object with TerrainHeightBlocks): -1 when `terrain` is not such an object (or is
// tilted), else 0 or 1. Judged on the samples under the box (or, for a large box, blocks of
// them), so it may say 1 for a box that only dips below the highest sample nearby: good enough
// for a trigger, too coarse for contacts.
int BoxReachesGround(const btCollisionObject* terrain, const btVector3& lo, const btVector3& hi);

// Makes the dispatcher run the height test before narrow-phase work on pairs with a heightfield
// whose shape's user pointer is a TerrainHeightBlocks, and hand small boxes touching it to
// TerrainBoxContacts.
void InstallTerrainCulling(btCollisionDispatcher& dispatcher);

}  // namespace ml
