#pragma once
// Exact ray tests against Bullet's primitive shapes (box, sphere, capsule).
// Bullet casts rays at every convex shape with an iterative convex cast, which
// is slow for the many pick rays of a toy and, in its default form, stops short
// of slanted surfaces; these closed forms are exact and cheap. A ray that
// starts inside a shape does not hit it.
#include <btBulletDynamicsCommon.h>

namespace fb {

enum class RayShapeResult { Miss, Hit, Unsupported };

struct RayShapeHit {
    btScalar distance = 0;
    btVector3 normal{0, 0, 0};  // world space
};

// `direction` is of unit length; only hits within maxDistance count.
RayShapeResult rayTestShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                            const btVector3& direction, btScalar maxDistance, RayShapeHit& hit);

}  // namespace fb
