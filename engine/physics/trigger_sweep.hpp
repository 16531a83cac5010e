#pragma once
// A moving trigger meets everything along its path, not only what it overlaps
// where each physics step leaves it: a trigger swiped across a row of thin
// objects in one step, or one turning several degrees a step, would otherwise
// pass over them without a contact. The physics world casts a moved trigger's shape
// from where the last step had it to where it is now and counts every object
// the cast touches as met in this step.
#include <functional>

#include <btBulletDynamicsCommon.h>

namespace fb {

// Calls `met(object, compound child index or -1)` for every collision object
// that `accept`s and that the shape touches on its way from `from` to `to`.
void sweepConvex(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 const std::function<bool(const btCollisionObject&)>& accept,
                 const std::function<void(const btCollisionObject&, int)>& met);

}  // namespace fb
