#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/fields/field_traits.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/physics_links.hpp"
#include "engine/physics/ray_shapes.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/trigger_sweep.hpp"

namespace fb {

namespace {

const Vec3 kDefaultGravity{0, -9.81f, 0};

// How long a body, and everything touching it, must stay below the sleep
// thresholds before the group sleeps. A heap of pieces keeps a box or two
// teetering on an edge now and then (a turn of half a radian a second for a
// step), and each teeter restarts that box's wait: with Bullet's two seconds a
// heap of forty boxes dropped forty slightly different ways took 5 to 22 s to
// sleep, with one second 3 to 12 s. A body above either threshold never waits,
// so only what has all but stopped sleeps sooner.
constexpr float kRestBeforeSleep = 1.0f;

// A scene file may set "gravity": [x, y, z].
const bool kGravitySetting = [] {
    registerSceneSetting("gravity", [](const nlohmann::json& j, ReadContext& ctx) {
        Vec3 g;
        FieldTraits<Vec3>::read(g, j, ctx);
    });
    return true;
}();

// A contact pair's friction and bounciness are the average of its two sides
// (Bullet multiplies them by default, which makes a bouncy ball dead on a
// floor that is not bouncy itself).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Drag d slows a body by 1 / (1 + d·dt) per step; Bullet's damping b by (1 - b)^dt.
btScalar bulletDamping(float drag) {
    const float dt = Engine::kFixedStep;
    const float perStep = 1 / (1 + std::max(drag, 0.0f) * dt);
    return std::clamp(1 - std::pow(perStep, 1 / dt), 0.0f, 1.0f);
}

btVector3 freedom(const std::string& frozenAxes) {
    btVector3 f(1, 1, 1);
    for (char a : frozenAxes)
        if (a >= 'x' && a <= 'z') f[a - 'x'] = 0;
    return f;
}

bool scaleChanged(const Vec3& now, const Vec3& built) {
    const Vec3 d = glm::abs(now - built);
    return std::max({d.x, d.y, d.z}) > 1e-5f * std::max(1.0f, std::max({std::abs(built.x), std::abs(built.y), std::abs(built.z)}));
}

bool nearlyEqual(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
    return true;
}

// Volume of a shape, to share a body's mass among its colliders.
float shapeVolume(const btCollisionShape& s) {
    constexpr float kBall = 4.0f / 3.0f * kPi;
    switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
        return 8 * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<const btSphereShape&>(s).getRadius();
        return kBall * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(s);
        const float r = c.getRadius();
        return kPi * r * r * 2 * c.getHalfHeight() + kBall * r * r * r;
    }
    default: {
        btVector3 lo, hi;
        s.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        return e.x() * e.y() * e.z();
    }
    }
}

btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    const Quat r = t.rotation();
    return toBt(t.position() + r * (c.center() * t.lossyScale()), r);
}

btTransform bodyPose(const RigidBody& b) {
    const Transform& t = b.transform();
    return toBt(t.position(), t.rotation()) * b.link().principal;
}

// Which Bullet objects may meet at all. Decided when the broadphase first pairs
// them, so a collider or body whose role changes is taken out and put back.
bool interacts(const Proxy& a, const Proxy& b) {
    if (a.body && a.body == b.body) return false;  // parts of one body
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;  // kinematic and static solids pass through each other
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Proxy* a = proxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = proxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && interacts(*a, *b);
    }
};

// Gathers the closest hit on a collider that rays may see. The broadphase
// trees are walked nearer child first, and anything beyond the closest hit so
// far is cut off. Boxes, spheres and capsules are tested exactly; other shapes
// (hulls, meshes) by Bullet's GJK cast.
struct RayCandidates {
    btVector3 from, direction, inverse;
    unsigned signs[3];
    btScalar best;
    Collider* collider = nullptr;
    const Proxy* proxy = nullptr;
    btVector3 normal{0, 0, 0};

    RayCandidates(const btVector3& f, const btVector3& d, btScalar maxDistance) : from(f), direction(d), best(maxDistance) {
        for (int k = 0; k < 3; ++k) {
            inverse[k] = d[k] == 0 ? BT_LARGE_FLOAT : 1 / d[k];
            signs[k] = inverse[k] < 0;
        }
    }

    // Whether the ray enters the node's bounds before the closest hit so far.
    bool enters(const btDbvtNode& n, btScalar& at) const {
        const btVector3 bounds[2] = {n.volume.Mins(), n.volume.Maxs()};
        return btRayAabb2(from, inverse, signs, bounds, at, 0, best);
    }

    struct Pending {
        const btDbvtNode* node;
        btScalar enteredAt;
    };

    void walk(const btDbvtNode* root, std::vector<Pending>& spill) {
        btScalar at;
        if (!root || !enters(*root, at)) return;
        // A balanced tree of the scene's objects is far shallower than the
        // inline stack; a lopsided one spills into the vector.
        Pending inlineStack[64];
        std::size_t depth = 0;
        spill.clear();
        auto push = [&](const btDbvtNode* n, btScalar t) {
            if (depth < std::size(inlineStack)) inlineStack[depth++] = {n, t};
            else spill.push_back({n, t});
        };
        push(root, at);
        while (depth > 0 || !spill.empty()) {
            Pending p;
            if (!spill.empty()) {
                p = spill.back();
                spill.pop_back();
            } else {
                p = inlineStack[--depth];
            }
            // The closest hit may have come nearer since the node was pushed.
            if (p.enteredAt >= best) continue;
            const btDbvtNode* n = p.node;
            if (n->isleaf()) {
                visit(*static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject));
                continue;
            }
            btScalar ta, tb;
            const bool a = enters(*n->childs[0], ta), b = enters(*n->childs[1], tb);
            if (a && b) {
                // The nearer one on top, to be walked first.
                if (ta < tb) {
                    push(n->childs[1], tb);
                    push(n->childs[0], ta);
                } else {
                    push(n->childs[0], ta);
                    push(n->childs[1], tb);
                }
            } else if (a) {
                push(n->childs[0], ta);
            } else if (b) {
                push(n->childs[1], tb);
            }
        }
    }

    void visit(const btCollisionObject& o) {
        const Proxy* p = proxyOf(&o);
        if (!p || !p->raycastable) return;
        if (p->kind == Proxy::Kind::Single) {
            consider(*p, *p->collider, *o.getCollisionShape(), o.getWorldTransform());
            return;
        }
        if (!p->compound) {  // a body that is its one collider's shape
            if (!p->children.empty()) consider(*p, *p->children[0], *o.getCollisionShape(), o.getWorldTransform());
            return;
        }
        const btCompoundShape& compound = *p->compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            consider(*p, *p->children[static_cast<std::size_t>(i)], *compound.getChildShape(i),
                     o.getWorldTransform() * compound.getChildTransform(i));
    }

    void consider(const Proxy& p, Collider& c, const btCollisionShape& shape, const btTransform& pose) {
        if (!c.raycastTarget() || c.object().destroyPending()) return;
        RayShapeHit hit;
        switch (rayTestShape(shape, pose, from, direction, best, hit)) {
        case RayShapeResult::Miss: return;
        case RayShapeResult::Hit: break;
        case RayShapeResult::Unsupported:
            if (!castAt(p, shape, pose, hit)) return;
            break;
        }
        if (hit.distance >= best) return;
        best = hit.distance;
        collider = &c;
        proxy = &p;
        normal = hit.normal;
    }

    // Bullet's own cast, for the shapes without a closed form.
    bool castAt(const Proxy& p, const btCollisionShape& shape, const btTransform& pose, RayShapeHit& hit) const {
        struct Closest : btCollisionWorld::RayResultCallback {
            btTransform pose;
            btVector3 normal{0, 0, 0};
            // The default cast stops up to a centimetre short on a slanted surface.
            Closest() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
                m_closestHitFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                normal = normalInWorldSpace ? r.m_hitNormalLocal : pose.getBasis() * r.m_hitNormalLocal;
                return r.m_hitFraction;
            }
        } closest;
        closest.pose = pose;
        // Bullet casts a segment: one that just reaches past the shape keeps it precise.
        btVector3 centre;
        btScalar radius;
        shape.getBoundingSphere(centre, radius);
        const btScalar length = std::min(best, (pose(centre) - from).length() + radius);
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + direction * length);
        btCollisionWorld::rayTestSingle(start, end, p.object.get(), &shape, pose, closest);
        if (!closest.hasHit()) return false;
        hit.distance = closest.m_closestHitFraction * length;
        hit.normal = closest.normal;
        return true;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s);
    ~Impl();

    Scene& scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ContactTracker contacts;

    std::vector<Collider*> colliderQueue;
    std::vector<RigidBody*> bodyQueue;
    std::vector<RigidBody*> forceQueue;
    std::vector<Proxy*> followers;      // in Bullet, not dynamic: they take their transforms' placement
    std::vector<Proxy*> dynamics;       // in Bullet, dynamic: they write their placement back
    std::vector<RigidBody*> watched;    // bodies holding colliders of descendant objects
    std::vector<RayCandidates::Pending> rayStack;
    // Triggers moved by code since the last step, with the pose Bullet had for them.
    std::vector<std::pair<Collider*, btTransform>> movedTriggers;
    std::uint64_t nextSerial = 1;
    std::uint64_t steps = 0;
    std::uint64_t syncedChanges = ~std::uint64_t(0);  // Transform::changeCount() at the last sync
    bool closed = false;

    void sync(bool withForces);
    void pushTransforms();
    void processQueues();
    void applyForces();
    void writeBack();
    void collectContacts();
    void sweepMovedTriggers();
    void snapshotVelocities();
    void close();

    void queueCollider(Collider& c);
    void queueBody(RigidBody& b, bool rescan);
    void queueSubtree(Object& o);
    void resolve(Collider& c);
    void detachFromHost(Collider& c);
    void buildOwnProxy(Collider& c, RigidBody* body);
    void rebuild(RigidBody& b);
    void putIn(Proxy& p);
    void takeOut(Proxy& p);
    void place(Proxy& p, const btTransform& pose);
    void wakeTouching(const btCollisionObject& o);
    RigidBody* nearestLiveBody(const Collider& c) const;

    static void preTick(btDynamicsWorld* w, btScalar) { static_cast<Impl*>(w->getWorldUserInfo())->snapshotVelocities(); }
};

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    gDeactivationTime = kRestBeforeSleep;
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Only objects that move need their bounds refreshed; the sync refreshes the rest.
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(&Impl::preTick, this, true);
    Vec3 g = kDefaultGravity;
    const auto& settings = s.settings();
    if (auto it = settings.find("gravity"); it != settings.end() && it->is_array() && it->size() == 3)
        g = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    world.setGravity(toBt(g));
}

PhysicsWorld::Impl::~Impl() { close(); }

void PhysicsWorld::Impl::close() {
    if (closed) return;
    closed = true;
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    for (Proxy* p : followers) p->inWorld = false;
    for (Proxy* p : dynamics) p->inWorld = false;
    followers.clear();
    dynamics.clear();
    colliderQueue.clear();
    bodyQueue.clear();
    forceQueue.clear();
    movedTriggers.clear();
    contacts.clear();
}

// ---- keeping Bullet in step with the scene ----------------------------------

void PhysicsWorld::Impl::sync(bool withForces) {
    if (closed) return;
    if (Transform::changeCount() != syncedChanges) {
        pushTransforms();
        syncedChanges = Transform::changeCount();
    }
    if (!colliderQueue.empty() || !bodyQueue.empty()) processQueues();
    if (withForces && !forceQueue.empty()) applyForces();
}

void PhysicsWorld::Impl::place(Proxy& p, const btTransform& pose) {
    p.object->setWorldTransform(pose);
    world.updateSingleAabb(p.object.get());
}

void PhysicsWorld::Impl::pushTransforms() {
    // Kinematic bodies and static colliders take their transforms' placement;
    // Bullet works out a kinematic body's velocity from the move.
    for (Proxy* p : followers) {
        if (p->kind == Proxy::Kind::Single) {
            Collider& c = *p->collider;
            const Transform& t = c.transform();
            ColliderLink& l = c.link();
            // Moved under another parent (keeping its place): perhaps under a body.
            if (t.parent() != l.parentSeen) {
                queueCollider(c);
                continue;
            }
            const Mat4& m = t.localToWorld();
            if (m == p->pushed) continue;
            p->pushed = m;
            if (p->trigger && p->inWorld) movedTriggers.emplace_back(&c, p->object->getWorldTransform());
            if (scaleChanged(t.lossyScale(), l.shapeScale)) {
                queueCollider(c);
            } else if (!p->body && !l.moved) {
                // A static collider that moves (a dragged tool without a body)
                // becomes kinematic to Bullet, so it pushes and wakes what it meets.
                l.moved = true;
                queueCollider(c);
            } else {
                place(*p, colliderPose(c));
            }
        } else {
            RigidBody& b = *p->body;
            const Transform& t = b.transform();
            const Mat4& m = t.localToWorld();
            if (m == p->pushed) continue;
            p->pushed = m;
            if (scaleChanged(t.lossyScale(), p->scale))
                queueBody(b, true);
            else
                place(*p, bodyPose(b));
        }
    }
    // A dynamic body whose object was moved by code since it was written back is put there.
    for (Proxy* p : dynamics) {
        RigidBody& b = *p->body;
        const Transform& t = b.transform();
        const Mat4& m = t.localToWorld();
        if (m == p->pushed) continue;
        p->pushed = m;
        if (scaleChanged(t.lossyScale(), p->scale)) {
            queueBody(b, true);
            continue;
        }
        const btTransform pose = bodyPose(b);
        place(*p, pose);
        p->object->setInterpolationWorldTransform(pose);
        p->object->updateInertiaTensor();
        p->object->activate(true);
    }
    // Colliders on descendants of a body that moved relative to it reshape its compound.
    for (RigidBody* b : watched) {
        const Mat4 toBody = glm::inverse(b->transform().localToWorld());
        for (Collider* c : b->link().proxy.children) {
            if (&c->object() == &b->object()) continue;
            if (c->transform().parent() != c->link().parentSeen ||
                !nearlyEqual(toBody * c->transform().localToWorld(), c->link().relative)) {
                queueBody(*b, true);
                break;
            }
        }
    }
}

void PhysicsWorld::Impl::queueCollider(Collider& c) {
    ColliderLink& l = c.link();
    if (closed || !l.registered || l.queued) return;
    l.queued = true;
    colliderQueue.push_back(&c);
}

void PhysicsWorld::Impl::queueBody(RigidBody& b, bool rescan) {
    BodyLink& l = b.link();
    if (closed || !l.registered) return;
    if (rescan) l.rescan = true;
    if (l.queued) return;
    l.queued = true;
    bodyQueue.push_back(&b);
}

void PhysicsWorld::Impl::queueSubtree(Object& o) {
    for (Collider* c : o.getAll<Collider>()) queueCollider(*c);
    for (auto& child : o.transform().children()) queueSubtree(*child);
}

void PhysicsWorld::Impl::processQueues() {
    // Bodies that came, went or changed role place their subtree's colliders
    // again, and the ones they hold, which may have left the subtree.
    for (std::size_t i = 0; i < bodyQueue.size(); ++i) {
        BodyLink& l = bodyQueue[i]->link();
        if (!l.rescan) continue;
        l.rescan = false;
        queueSubtree(bodyQueue[i]->object());
        for (Collider* c : l.proxy.children) queueCollider(*c);
        for (Collider* c : l.riders) queueCollider(*c);
    }
    // Placing a collider may queue the bodies it leaves and joins.
    for (std::size_t i = 0; i < colliderQueue.size(); ++i) {
        Collider& c = *colliderQueue[i];
        c.link().queued = false;
        resolve(c);
    }
    colliderQueue.clear();
    for (std::size_t i = 0; i < bodyQueue.size(); ++i) {
        RigidBody& b = *bodyQueue[i];
        b.link().queued = false;
        rebuild(b);
    }
    bodyQueue.clear();
}

RigidBody* PhysicsWorld::Impl::nearestLiveBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->object().components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->link().registered && b->link().live) return b;
    return nullptr;
}

void PhysicsWorld::Impl::resolve(Collider& c) {
    ColliderLink& l = c.link();
    detachFromHost(c);
    if (!l.registered || !l.live) return;
    RigidBody* body = nearestLiveBody(c);
    // A body's solid colliders make up its compound; triggers, and a concave
    // mesh on a kinematic body, ride along as Bullet objects of their own.
    const bool child = body && !c.isTrigger() && !(c.concave() && body->isKinematic());
    l.parentSeen = c.transform().parent();
    const Vec3 scale = c.transform().lossyScale();
    l.shape = c.createShape(glm::abs(scale), child ? Collider::ShapeUse::Convex : Collider::ShapeUse::Static);
    l.shapeScale = scale;
    if (!l.shape) return;
    l.body = body;
    if (child) {
        body->link().proxy.children.push_back(&c);
        l.host = &body->link().proxy;
        queueBody(*body, false);
    } else {
        buildOwnProxy(c, body);
        if (body) body->link().riders.push_back(&c);
    }
}

void PhysicsWorld::Impl::detachFromHost(Collider& c) {
    ColliderLink& l = c.link();
    if (l.own) {
        takeOut(*l.own);
        if (l.body) std::erase(l.body->link().riders, &c);
        l.own.reset();
    } else if (l.host && l.body) {
        BodyLink& b = l.body->link();
        std::erase(b.proxy.children, &c);
        // Its compound holds the shape that goes now: out of Bullet until rebuilt.
        takeOut(b.proxy);
        queueBody(*l.body, false);
    }
    l.host = nullptr;
    l.body = nullptr;
    l.shape.reset();
}

void PhysicsWorld::Impl::buildOwnProxy(Collider& c, RigidBody* body) {
    ColliderLink& l = c.link();
    auto p = std::make_unique<Proxy>();
    p->kind = Proxy::Kind::Single;
    p->collider = &c;
    p->body = body;
    p->trigger = c.isTrigger();
    p->raycastable = c.raycastTarget();
    p->scale = l.shapeScale;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, l.shape.get());
    info.m_friction = c.friction();
    info.m_restitution = c.bounciness();
    p->object = std::make_unique<btRigidBody>(info);
    btRigidBody& o = *p->object;
    o.setUserPointer(p.get());
    int flags = o.getCollisionFlags();
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool moving = body || l.moved;
    if (moving) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    if (moving) o.setActivationState(DISABLE_DEACTIVATION);
    const btTransform pose = colliderPose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    p->pushed = c.transform().localToWorld();
    l.host = p.get();
    l.own = std::move(p);
    putIn(*l.own);
}

void PhysicsWorld::Impl::rebuild(RigidBody& b) {
    BodyLink& l = b.link();
    Proxy& p = l.proxy;
    takeOut(p);
    p.object.reset();
    p.compound.reset();
    if (l.watchChildren) std::erase(watched, &b);
    l.watchChildren = false;
    if (!l.registered || !l.live) return;

    p.kind = Proxy::Kind::Body;
    p.body = &b;
    p.dynamic = !b.isKinematic();
    p.trigger = false;
    const Transform& t = b.transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const Quat toBodyRotation = glm::inverse(rotation);
    const Mat4 toBody = glm::inverse(t.localToWorld());

    // A body of one collider on its own object, not offset, collides as that
    // shape itself: Bullet's compound paths cost far more than shape against
    // shape, and most loose pieces are one box, ball or hull. Its frame is the
    // shape's own, so it turns about the shape's centre as a one-child compound
    // would. An offset collider or several make a compound.
    const bool direct = p.children.size() == 1 && &p.children[0]->object() == &b.object() &&
                        p.children[0]->center() == Vec3(0);
    if (!direct) p.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(p.children.size()));
    std::vector<btScalar> masses;
    p.raycastable = false;
    for (Collider* c : p.children) {
        if (direct) {
            p.raycastable = c->raycastTarget();
            break;
        }
        ColliderLink& cl = c->link();
        const Transform& ct = c->transform();
        const Quat cr = ct.rotation();
        const Vec3 cp = ct.position() + cr * (c->center() * cl.shapeScale);
        p.compound->addChildShape(toBt(toBodyRotation * (cp - position), toBodyRotation * cr), cl.shape.get());
        masses.push_back(shapeVolume(*cl.shape));
        p.raycastable = p.raycastable || c->raycastTarget();
        if (&c->object() != &b.object()) {
            l.watchChildren = true;
            cl.relative = toBody * ct.localToWorld();
        }
    }
    if (l.watchChildren) watched.push_back(&b);

    // A dynamic body turns about its centre of mass, which the colliders'
    // volumes place; Bullet's body frame is that principal frame.
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0, 0, 0);
    float mass = 0;
    if (p.dynamic) {
        mass = b.mass();
        if (direct) {
            p.children[0]->link().shape->calculateLocalInertia(mass, inertia);
        } else if (!masses.empty()) {
            float total = 0;
            for (float v : masses) total += v;
            for (auto& v : masses) v = total > 0 ? mass * v / total : mass / static_cast<float>(masses.size());
            p.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            const btTransform toPrincipal = principal.inverse();
            for (int i = 0; i < p.compound->getNumChildShapes(); ++i)
                p.compound->updateChildTransform(i, toPrincipal * p.compound->getChildTransform(i), false);
            p.compound->recalculateLocalAabb();
        } else {
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        for (int k = 0; k < 3; ++k) inertia[k] = std::max(std::abs(inertia[k]), 1e-6f * mass);
    }
    l.principal = principal;

    const Collider* first = p.children.empty() ? nullptr : p.children[0];
    btCollisionShape* shape = direct ? p.children[0]->link().shape.get() : p.compound.get();
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = first ? first->friction() : 0.6f;
    info.m_restitution = first ? first->bounciness() : 0;
    info.m_linearDamping = bulletDamping(b.drag());
    info.m_angularDamping = bulletDamping(b.angularDrag());
    // Bullet's default thresholds would freeze a slowly rolling ball; much lower
    // ones keep a settled pile of pieces jittering awake for ever (each sleeps
    // only once all it touches has stayed below both for kRestBeforeSleep). A
    // ball still rolls at these: its turn rate v / r stays above the angular one.
    info.m_linearSleepingThreshold = 0.3f;
    info.m_angularSleepingThreshold = 0.4f;
    p.object = std::make_unique<btRigidBody>(info);
    btRigidBody& o = *p.object;
    o.setUserPointer(&p);
    const btTransform pose = toBt(position, rotation) * principal;
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    if (p.dynamic) {
        o.setLinearFactor(freedom(b.freezePosition()));
        o.setAngularFactor(freedom(b.freezeRotation()));
        if (!b.useGravity()) o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.updateInertiaTensor();
    } else {
        o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        o.setActivationState(DISABLE_DEACTIVATION);
    }
    p.pushed = t.localToWorld();
    p.scale = t.lossyScale();
    putIn(p);
    if (p.dynamic) {
        if (!b.useGravity()) o.setGravity(btVector3(0, 0, 0));
        // A frozen axis takes no velocity either.
        o.setLinearVelocity(toBt(b.velocity_) * o.getLinearFactor());
        o.setAngularVelocity(toBt(b.angularVelocity_) * o.getAngularFactor());
    }
}

void PhysicsWorld::Impl::putIn(Proxy& p) {
    world.addRigidBody(p.object.get(), -1, -1);
    p.inWorld = true;
    p.velocityBeforeStep = btVector3(0, 0, 0);
    (p.dynamic ? dynamics : followers).push_back(&p);
}

void PhysicsWorld::Impl::takeOut(Proxy& p) {
    if (!p.inWorld) return;
    if (p.dynamic) {
        // The body's own fields hold its motion while it is out of the simulation.
        p.body->velocity_ = toVec3(p.object->getLinearVelocity());
        p.body->angularVelocity_ = toVec3(p.object->getAngularVelocity());
    }
    wakeTouching(*p.object);
    world.removeRigidBody(p.object.get());
    p.inWorld = false;
    std::erase(p.dynamic ? dynamics : followers, &p);
}

void PhysicsWorld::Impl::wakeTouching(const btCollisionObject& o) {
    // A body asleep on something that goes away must fall.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (m->getBody0() == &o) const_cast<btCollisionObject*>(m->getBody1())->activate();
        else if (m->getBody1() == &o) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

void PhysicsWorld::Impl::applyForces() {
    for (RigidBody* b : forceQueue) {
        BodyLink& l = b->link();
        l.forcesQueued = false;
        // Forces do not act on kinematic bodies.
        if (btRigidBody* o = l.proxy.inWorld && l.proxy.dynamic ? l.proxy.object.get() : nullptr) {
            o->applyCentralForce(toBt(l.force));
            o->applyTorque(toBt(l.torque));
            o->applyCentralImpulse(toBt(l.impulse));
            o->applyTorqueImpulse(toBt(l.angularImpulse));
            o->setLinearVelocity(o->getLinearVelocity() + toBt(l.velocityChange) * o->getLinearFactor());
            o->setAngularVelocity(o->getAngularVelocity() + toBt(l.angularVelocityChange) * o->getAngularFactor());
            o->activate(true);
        }
        l.force = l.impulse = l.velocityChange = l.torque = l.angularImpulse = l.angularVelocityChange = Vec3(0);
    }
    forceQueue.clear();
}

void PhysicsWorld::Impl::snapshotVelocities() {
    // Bullet has just worked out the kinematic velocities from their moves;
    // nothing has been solved yet. (Kinematic bodies, mass 0, count as static
    // to Bullet's own lists, so the world's lists are walked instead.)
    for (Proxy* p : followers) p->velocityBeforeStep = p->object->getLinearVelocity();
    for (Proxy* p : dynamics) p->velocityBeforeStep = p->object->getLinearVelocity();
}

void PhysicsWorld::Impl::writeBack() {
    for (Proxy* p : dynamics) {
        btRigidBody& o = *p->object;
        if (!o.isActive()) continue;  // asleep: it has not moved
        RigidBody& b = *p->body;
        // Kept current for clones, which copy the body's fields.
        b.velocity_ = toVec3(o.getLinearVelocity());
        b.angularVelocity_ = toVec3(o.getAngularVelocity());
        const btTransform pose = o.getWorldTransform() * b.link().principal.inverse();
        Transform& t = b.transform();
        t.setPosition(toVec3(pose.getOrigin()));
        t.setRotation(toQuat(pose.getRotation()));
        p->pushed = t.localToWorld();
        // Bullet refreshes bounds before its next step; a ray cast before then
        // must find a fast body where it now is.
        world.updateSingleAabb(&o);
        // Its triggers follow at once, so a raycast before the next step finds them.
        for (Collider* c : b.link().riders) {
            Proxy& r = *c->link().own;
            place(r, colliderPose(*c));
            r.pushed = c->transform().localToWorld();
        }
    }
}

void PhysicsWorld::Impl::collectContacts() {
    contacts.beginStep();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const Proxy* a = proxyOf(m->getBody0());
        const Proxy* b = proxyOf(m->getBody1());
        if (!a || !b) continue;
        const Vec3 va = toVec3(a->velocityBeforeStep), vb = toVec3(b->velocityBeforeStep);
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* ca = a->colliderAt(pt.m_index0);
            Collider* cb = b->colliderAt(pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const Vec3 point = toVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            contacts.addContact(*ca, *cb, pt.getDistance(), point, toVec3(pt.m_normalWorldOnB), va, vb);
        }
    }
    sweepMovedTriggers();
    contacts.endStep();
}

void PhysicsWorld::Impl::sweepMovedTriggers() {
    for (auto& moved : movedTriggers) {
        // Named copies: clang 14 cannot capture structured bindings in the lambdas below.
        Collider* const c = moved.first;
        const btTransform from = moved.second;
        Proxy* self = c->link().own.get();
        if (!self || !self->inWorld || !self->trigger || !c->isActiveAndEnabled()) continue;
        const btCollisionShape* shape = self->object->getCollisionShape();
        if (!shape || !shape->isConvex()) continue;
        const btTransform to = self->object->getWorldTransform();
        if (to.getOrigin() == from.getOrigin() && to.getBasis() == from.getBasis()) continue;
        sweepConvex(
            world, *static_cast<const btConvexShape*>(shape), from, to,
            [self](const btCollisionObject& o) {
                const Proxy* other = proxyOf(&o);
                return other && other != self && interacts(*self, *other);
            },
            [&](const btCollisionObject& o, int child) {
                const Proxy* other = proxyOf(&o);
                Collider* oc = other->colliderAt(child);
                if (!oc || oc == c) return;
                const Vec3 at = toVec3(o.getWorldTransform().getOrigin());
                contacts.addContact(*c, *oc, -1e-3f, at, Vec3(0, 1, 0), toVec3(self->velocityBeforeStep),
                                    toVec3(other->velocityBeforeStep));
            });
    }
    movedTriggers.clear();
}

// ---- PhysicsWorld -------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

Scene& PhysicsWorld::scene() const { return impl_->scene; }
Vec3 PhysicsWorld::gravity() const { return toVec3(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) { impl_->world.setGravity(toBt(g)); }
std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::fixedStep(float dt) {
    Impl& m = *impl_;
    if (m.closed) return;
    m.sync(true);
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    m.writeBack();
    m.syncedChanges = Transform::changeCount();
    m.collectContacts();
    m.contacts.dispatch();
}

void PhysicsWorld::shutdown() { impl_->close(); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance) {
    Impl& m = *impl_;
    if (m.closed || !(maxDistance > 0)) return std::nullopt;
    const float len = glm::length(ray.direction);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    m.sync(false);
    const Vec3 dir = ray.direction / len;
    RayCandidates hit(toBt(ray.origin), toBt(dir), std::min(maxDistance, BT_LARGE_FLOAT));
    for (const btDbvt& tree : m.broadphase.m_sets) hit.walk(tree.m_root, m.rayStack);
    if (!hit.collider) return std::nullopt;

    RaycastHit out;
    out.collider = hit.collider;
    out.object = &hit.collider->object();
    out.body = hit.proxy->body;
    out.hitObject = out.body ? &out.body->object() : out.object;
    out.distance = hit.best;
    out.point = ray.origin + dir * out.distance;
    out.normal = glm::normalize(toVec3(hit.normal));
    return out;
}

// ---- bookkeeping ----------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    ColliderLink& l = c.link();
    if (l.registered) return;
    l.serial = impl_->nextSerial++;
    l.registered = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& m = *impl_;
    ColliderLink& l = c.link();
    if (!l.registered) return;
    if (!m.closed) {
        m.detachFromHost(c);
        m.contacts.forget(c, false);
    }
    std::erase_if(m.movedTriggers, [&](const auto& moved) { return moved.first == &c; });
    l.own.reset();
    l.host = nullptr;
    l.body = nullptr;
    l.shape.reset();
    l.registered = l.live = false;
    if (l.queued) std::erase(m.colliderQueue, &c);
    l.queued = false;
}

void PhysicsWorld::colliderLive(Collider& c, bool live) {
    ColliderLink& l = c.link();
    if (!l.registered || impl_->closed) return;
    l.live = live;
    if (!live) impl_->contacts.forget(c, true);
    impl_->queueCollider(c);
}

void PhysicsWorld::colliderChanged(Collider& c, bool endContacts) {
    if (!c.link().registered || impl_->closed) return;
    if (endContacts) impl_->contacts.forget(c, true);
    impl_->queueCollider(c);
}

void PhysicsWorld::colliderRaycastChanged(Collider& c) {
    Proxy* p = c.link().host;
    if (!p) return;
    if (p->kind == Proxy::Kind::Single) {
        p->raycastable = c.raycastTarget();
        return;
    }
    p->raycastable = std::any_of(p->children.begin(), p->children.end(),
                                 [](const Collider* x) { return x->raycastTarget(); });
}

void PhysicsWorld::addBody(RigidBody& b) {
    BodyLink& l = b.link();
    if (l.registered) return;
    l.registered = true;
}

void PhysicsWorld::removeBody(RigidBody& b) {
    Impl& m = *impl_;
    BodyLink& l = b.link();
    if (!l.registered) return;
    if (!m.closed) {
        m.takeOut(l.proxy);
        // Its colliders fall to a body further up, or become static.
        for (Collider* c : l.proxy.children) {
            ColliderLink& cl = c->link();
            cl.host = nullptr;
            cl.body = nullptr;
            m.queueCollider(*c);
        }
        for (Collider* c : l.riders) {
            ColliderLink& cl = c->link();
            m.takeOut(*cl.own);
            cl.own.reset();
            cl.host = nullptr;
            cl.body = nullptr;
            m.queueCollider(*c);
        }
    }
    l.proxy.children.clear();
    l.riders.clear();
    l.proxy.object.reset();
    l.proxy.compound.reset();
    l.registered = l.live = false;
    if (l.queued) std::erase(m.bodyQueue, &b);
    if (l.forcesQueued) std::erase(m.forceQueue, &b);
    if (l.watchChildren) std::erase(m.watched, &b);
    l.queued = l.forcesQueued = l.watchChildren = false;
}

void PhysicsWorld::bodyLive(RigidBody& b, bool live) {
    BodyLink& l = b.link();
    if (!l.registered || impl_->closed) return;
    l.live = live;
    impl_->queueBody(b, true);
}

void PhysicsWorld::bodyChanged(RigidBody& b, bool members) { impl_->queueBody(b, members); }

void PhysicsWorld::bodyForcesAdded(RigidBody& b) {
    BodyLink& l = b.link();
    if (!l.registered || l.forcesQueued || impl_->closed) return;
    l.forcesQueued = true;
    impl_->forceQueue.push_back(&b);
}

}  // namespace fb
