// Contacts of small boxes on a heightfield, worked out from the field's own triangles: a box
// corner below the surface is a contact with that triangle's normal and depth. A walking animal
// or a loose part resting on the ground costs a few height look-ups a step instead of Bullet's
// per-triangle convex tests. Engine-internal.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace ml {

class TerrainHeightBlocks;

// Whether the pair of `terrain` (with `blocks`) and `other` is one for TerrainBoxContacts: the
// field is not turned and `other` is a rigid body whose solid shape is a compound of a few boxes,
// each small against the field's cells (so no ridge of the field can reach between its corners
// far enough to matter). Anything else is left to Bullet.
bool TakesTerrainBoxContacts(const btCollisionObject& terrain, const TerrainHeightBlocks& blocks,
                             const btCollisionObject& other);

// Runs the pair through its own contact algorithm (made on first use, kept in the pair like
// Bullet's): one persistent manifold per box, refreshed every step as Bullet refreshes its own.
void ProcessTerrainBoxPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// Whether the pair's algorithm is the one above (a pair that stops qualifying drops it).
bool HoldsTerrainBoxContacts(const btBroadphasePair& pair);

}  // namespace ml
