/*
 * Moves the ray into the shape's own frame, finds the nearest entry point there with one routine
 * per shape type, and turns the normal back to world space. The box routine clips the ray against
 * three pairs of planes; the capsule joins an infinite cylinder to two end spheres, which go
 * through the same solver as a plain sphere. A routine that returns false leaves `hit` untouched.
 */
#include "engine/physics/ray_shapes.hpp"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {

// Entry distance of a ray into a sphere, if it comes from outside.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar r, btScalar& t) {
    const btVector3 oc = o - centre;
    const btScalar c = oc.length2() - r * r;
    if (c <= 0) return false;
    const btScalar b = oc.dot(d);
    const btScalar disc = b * b - c;
    // With a unit direction the distance solves t^2 + 2bt + c = 0, so b >= 0 means the ray is not
    // approaching the centre. For r = 1 and a centre 5 straight ahead, b = -5, c = 24 and disc =
    // 1, which gives t = 4.
    if (b >= 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool box(const btVector3& half, const btVector3& o, const btVector3& d, btScalar maxT, RayShapeHit& hit) {
    btScalar nearT = -BT_LARGE_FLOAT, farT = BT_LARGE_FLOAT;
    int axis = -1;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(o[k]) > half[k]) inside = false;
        // A ray parallel to this pair of faces never crosses them, so dividing would be
        // meaningless: it either misses outright or this axis sets no limit.
        if (std::abs(d[k]) < btScalar(1e-12)) {
            if (std::abs(o[k]) > half[k]) return false;
            continue;
        }
        btScalar t1 = (-half[k] - o[k]) / d[k], t2 = (half[k] - o[k]) / d[k];
        if (t1 > t2) std::swap(t1, t2);
        // The ray is in the box only once it has entered all three slabs, so the latest entry
        // counts and its axis names the face hit.
        if (t1 > nearT) {
            nearT = t1;
            axis = k;
        }
        farT = std::min(farT, t2);
    }
    // nearT > farT means the ray leaves one slab before it enters another; a negative nearT puts
    // the box behind the origin.
    if (inside || axis < 0 || nearT > farT || nearT < 0 || nearT > maxT) return false;
    hit.distance = nearT;
    hit.normal = btVector3(0, 0, 0);
    hit.normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

bool sphere(btScalar r, const btVector3& o, const btVector3& d, btScalar maxT, RayShapeHit& hit) {
    btScalar t;
    if (!raySphere(o, d, btVector3(0, 0, 0), r, t) || t > maxT) return false;
    hit.distance = t;
    hit.normal = (o + d * t) / r;
    return true;
}

bool capsule(int up, btScalar r, btScalar halfHeight, const btVector3& o, const btVector3& d, btScalar maxT,
             RayShapeHit& hit) {
    // Outside the capsule: farther than r from its axis segment.
    btVector3 nearestOnAxis(0, 0, 0);
    nearestOnAxis[up] = std::clamp(o[up], -halfHeight, halfHeight);
    if ((o - nearestOnAxis).length2() <= r * r) return false;

    btScalar best = BT_LARGE_FLOAT;
    btVector3 normal(0, 0, 0);
    // The side: the infinite cylinder, where it lies between the caps.
    const int a = (up + 1) % 3, b = (up + 2) % 3;
    const btScalar qa = d[a] * d[a] + d[b] * d[b];
    // qa is the squared part of the direction across the axis; near zero the ray runs along the
    // axis and can only meet the caps.
    if (qa > btScalar(1e-12)) {
        const btScalar qb = o[a] * d[a] + o[b] * d[b];
        const btScalar qc = o[a] * o[a] + o[b] * o[b] - r * r;
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const btScalar t = (-qb - std::sqrt(disc)) / qa;
            const btVector3 p = o + d * t;
            if (t >= 0 && std::abs(p[up]) <= halfHeight) {
                best = t;
                normal = btVector3(0, 0, 0);
                normal[a] = p[a] / r;
                normal[b] = p[b] / r;
            }
        }
    }
    // The caps. A cap sphere's inner half lies inside the capsule, so a ray
    // meeting it there has met the capsule earlier: the nearest hit is right.
    for (btScalar end : {-halfHeight, halfHeight}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        btScalar t;
        if (raySphere(o, d, c, r, t) && t < best) {
            best = t;
            normal = (o + d * t - c) / r;
        }
    }
    if (best > maxT) return false;
    hit.distance = best;
    hit.normal = normal;
    return true;
}

}  // namespace

RayShapeResult rayTestShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                            const btVector3& direction, btScalar maxDistance, RayShapeHit& hit) {
    // Into the shape's frame (a rigid transform keeps distances).
    const btVector3 o = pose.invXform(from);
    // A rotation's inverse is its transpose, and a direction takes no translation, so d keeps its
    // unit length.
    const btVector3 d = pose.getBasis().transpose() * direction;
    bool met = false;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        met = box(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), o, d, maxDistance, hit);
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        met = sphere(static_cast<const btSphereShape&>(shape).getRadius(), o, d, maxDistance, hit);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        met = capsule(c.getUpAxis(), c.getRadius(), c.getHalfHeight(), o, d, maxDistance, hit);
        break;
    }
    // Kept apart from Miss, so the caller can tell an untested shape from one the ray passed by.
    default: return RayShapeResult::Unsupported;
    }
    if (!met) return RayShapeResult::Miss;
    hit.normal = pose.getBasis() * hit.normal;
    return RayShapeResult::Hit;
}

}  // namespace fb
