#include "engine/physics/trigger_sweep.hpp"

#include <vector>

namespace fb {

namespace {

// Keeps every hit, not only the closest: each one is a contact.
struct EveryHit : btCollisionWorld::ConvexResultCallback {
    const std::function<bool(const btCollisionObject&)>& accept;
    struct Hit {
        const btCollisionObject* object;
        int child;
    };
    std::vector<Hit> hits;

    explicit EveryHit(const std::function<bool(const btCollisionObject&)>& a) : accept(a) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o && accept(*o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // A compound reports the child it met as the "triangle" index.
        hits.push_back({r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
        return m_closestHitFraction;  // unchanged: later objects are still reported
    }
};

}  // namespace

void sweepConvex(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 const std::function<bool(const btCollisionObject&)>& accept,
                 const std::function<void(const btCollisionObject&, int)>& met) {
    EveryHit cb(accept);
    world.convexSweepTest(&shape, from, to, cb, 0);
    for (const auto& h : cb.hits) met(*h.object, h.child);
}

}  // namespace fb
