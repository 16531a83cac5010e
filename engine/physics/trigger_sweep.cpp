#include "engine/physics/trigger_sweep.hpp"

#include <algorithm>
#include <cmath>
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


// Where the shape is a share s of the way from `from` to `to`, moving as one
// rigid motion: a turn about a fixed axis and a slide along it. A trigger turning
// on a hub thus follows the arc about the hub, not the chord between its ends.
class ScrewPath {
public:
    ScrewPath(const btTransform& from, const btTransform& to) : from_(from) {
        const btQuaternion turn = to.getRotation() * from.getRotation().inverse();
        angle_ = turn.getAngleShortestPath();
        const btVector3 t = to.getOrigin() - quatRotate(turn, from.getOrigin());
        if (angle_ < btScalar(1e-4)) {
            angle_ = 0;
            slide_ = t;
            return;
        }
        axis_ = (turn.getW() < 0 ? -turn : turn).getAxis().normalized();
        const btScalar along = t.dot(axis_);
        slide_ = axis_ * along;
        const btVector3 across = t - slide_;
        pivot_ = (across + axis_.cross(across) / btTan(angle_ / 2)) * btScalar(0.5);
    }

    btScalar angle() const { return angle_; }

    btTransform at(btScalar s) const {
        if (angle_ == 0) return btTransform(from_.getRotation(), from_.getOrigin() + slide_ * s);
        const btQuaternion turn(axis_, angle_ * s);
        const btVector3 origin = quatRotate(turn, from_.getOrigin() - pivot_) + pivot_ + slide_ * s;
        return btTransform(turn * from_.getRotation(), origin);
    }

private:
    btTransform from_;
    btScalar angle_ = 0;
    btVector3 axis_{0, 0, 1}, slide_{0, 0, 0}, pivot_{0, 0, 0};
};

}  // namespace

void sweepConvex(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 const std::function<bool(const btCollisionObject&)>& accept,
                 const std::function<void(const btCollisionObject&, int)>& met) {
    EveryHit cb(accept);
    // A turn goes in legs of at most about 8 degrees, each swept straight.
    const ScrewPath path(from, to);
    const int legs = std::clamp(static_cast<int>(std::ceil(path.angle() / btRadians(8))), 1, 48);
    btTransform a = from;
    for (int i = 1; i <= legs; ++i) {
        const btTransform b = i == legs ? to : path.at(btScalar(i) / btScalar(legs));
        world.convexSweepTest(&shape, a, b, cb, 0);
        a = b;
    }
    // Each object once, in the order the path met them (legs overlap at their ends).
    std::vector<EveryHit::Hit> seen;
    for (const auto& h : cb.hits) {
        const auto same = [&](const EveryHit::Hit& x) { return x.object == h.object && x.child == h.child; };
        if (std::any_of(seen.begin(), seen.end(), same)) continue;
        seen.push_back(h);
        met(*h.object, h.child);
    }
}

}  // namespace fb
