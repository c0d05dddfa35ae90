// Whether a trigger volume overlaps another collision object: the yes or no that trigger events
// need. Engine-internal.
//
// Bullet's contact generation answers it too, but works out how deep the shapes go into each
// other (EPA) and the contact points, all thrown away; for a volume that holds a tree or a whole
// vehicle that is ten times the cost of GJK alone, which says whether two convex shapes meet.
// A triangle mesh or heightfield is met triangle by triangle under the volume's box, stopping at
// the first that meets it; what GJK cannot settle goes to Bullet's own test.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <functional>

namespace ml {

// Calls `overlapping(child)` for each part of `other` that overlaps `trigger`: the compound
// child index for a compound shape, -1 for any other shape. Shapes meet when they touch or
// cross, margins included, as Bullet's contacts of zero or less separation would say.
void TriggerOverlap(btCollisionWorld& world, btCollisionObject& trigger, btCollisionObject& other,
                    const std::function<void(int child)>& overlapping);

}  // namespace ml
