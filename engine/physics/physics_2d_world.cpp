/*
 * Keeps a Box2D world in step with the scene's transforms. Changes to components are flagged and
 * queued, and fixedStep() acts on them: sync() pushes outside moves into Box2D, drains the queues
 * and applies forces, then the world steps and writeBack() copies awake dynamic bodies back to
 * their transforms. Removals take effect at once, since the component may be going away. The
 * pushed_ matrices tell a move made by other code from one the simulation wrote itself. Box2D
 * works in metres, so positions are divided by ppm going in and multiplied coming out.
 */
#include "engine/physics/physics_2d_world.hpp"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/fields/field_traits.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"

namespace fb {

namespace {

constexpr float kDefaultPixelsPerMetre = 100;
const Vec2 kDefaultGravity{0, -9.81f};

// Runs during static initialisation. The two readers only validate and throw their result away;
// Impl's constructor takes the values from the scene's settings.
const bool kSettings = [] {
    registerSceneSetting("gravity_2d", [](const nlohmann::json& j, ReadContext& ctx) {
        Vec2 g;
        FieldTraits<Vec2>::read(g, j, ctx);
    });
    registerSceneSetting("pixels_per_metre", [](const nlohmann::json& j, ReadContext& ctx) {
        float f = 0;
        FieldTraits<float>::read(f, j, ctx);
        // Written as a negated comparison so that NaN is refused along with zero and negatives.
        if (!(f > 0)) ctx.fail("pixels per metre must be positive");
    });
    return true;
}();

// The turn of a rotation about Z, in radians.
float angleAboutZ(const Quat& q) {
    // Follows the X axis and measures where it lands: a quarter turn sends it to (0, 1), giving pi
    // / 2. The result lies between -pi and pi.
    const Vec3 x = q * Vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

// The frame the 2D world works in: an object's top-level ancestor, for a body
// the canvas it lives under. A canvas's world units are screen pixels and its
// scale follows the screen; its own units are the same on every screen, so a
// toy tuned once plays alike everywhere. A root object works in world space.
const Transform* frameOf(const Transform& t) {
    const Transform* f = t.parent();
    if (!f) return nullptr;
    while (f->parent()) f = f->parent();
    // For canvas, panel, button this gives the canvas for both the panel and the button; the
    // canvas itself has no frame.
    return f;
}

// An object's placement in its frame: canvas units, radians about Z.
struct Pose2D {
    Vec2 position{0};
    float angle = 0;
    Vec2 scale{1};  // positive
    float z = 0;
};

Pose2D poseOf(const Transform& t) {
    Vec3 p = t.position();
    Quat q = t.rotation();
    Vec3 s = t.lossyScale();
    if (const Transform* f = frameOf(t)) {
        p = f->inverseTransformPoint(p);
        q = glm::inverse(f->rotation()) * q;
        const Vec3 fs = f->lossyScale();
        // Divides the frame's scale out, so an object of world scale 6 under a canvas of scale 2
        // counts as 3. An axis on which the frame's scale is zero keeps the world value instead of
        // dividing by zero.
        s = Vec3(fs.x != 0 ? s.x / fs.x : s.x, fs.y != 0 ? s.y / fs.y : s.y, 1);
    }
    // Mirrored objects have a negative scale; shapes are built from its size alone.
    return {Vec2(p.x, p.y), angleAboutZ(q), Vec2(std::abs(s.x), std::abs(s.y)), p.z};
}

void setPose(Transform& t, const Vec2& position, float angle) {
    const Transform* f = frameOf(t);
    // The simulation knows no depth, so the object's present z in the frame is read and put back.
    const Vec3 local(position, poseOf(t).z);
    const Quat turn = glm::angleAxis(angle, Vec3(0, 0, 1));
    t.setPosition(f ? f->transformPoint(local) : local);
    t.setRotation(f ? f->rotation() * turn : turn);
}

bool scaleChanged(const Vec2& now, const Vec2& built) {
    const Vec2 d = glm::abs(now - built);
    // The tolerance grows with the scale, so rounding in the transform chain does not force
    // rebuilds: 0.00001 for a built scale of 1, 0.001 for one of 100.
    return std::max(d.x, d.y) > 1e-5f * std::max({1.0f, built.x, built.y});
}

}  // namespace

struct Physics2DWorld::Impl {
    explicit Impl(Scene& s);

    Scene& scene;
    b2World world{b2Vec2(kDefaultGravity.x, kDefaultGravity.y)};
    float ppm = kDefaultPixelsPerMetre;

    std::vector<Collider2D*> colliders;
    std::vector<RigidBody2D*> bodies;
    std::vector<Collider2D*> colliderQueue;
    std::vector<RigidBody2D*> bodyQueue;
    std::vector<RigidBody2D*> forceQueue;
    std::uint64_t steps = 0;
    // Once set, nothing is queued or stepped any more, and the components hold no Box2D pointers.
    bool closed = false;

    void sync(float dt);
    void processQueues();
    void queueCollider(Collider2D& c);
    void queueBody(RigidBody2D& b, bool rescan);
    void queueSubtree(Object& o);
    void resolve(Collider2D& c);
    void detach(Collider2D& c);
    void rebuild(RigidBody2D& b);
    void destroyBody(RigidBody2D& b);
    b2Fixture* addFixture(b2Body& body, Collider2D& c, const Transform& frame);
    RigidBody2D* nearestLiveBody(const Collider2D& c) const;
    void writeBack();
    void close();
};

Physics2DWorld::Impl::Impl(Scene& s) : scene(s) {
    // A setting that is absent or of the wrong shape leaves the default in place.
    const auto& settings = s.settings();
    if (auto it = settings.find("pixels_per_metre"); it != settings.end() && it->is_number() && it->get<float>() > 0)
        ppm = it->get<float>();
    if (auto it = settings.find("gravity_2d"); it != settings.end() && it->is_array() && it->size() == 2)
        world.SetGravity(b2Vec2((*it)[0].get<float>(), (*it)[1].get<float>()));
}

void Physics2DWorld::Impl::close() {
    // Reached from both shutdown() and the destructor; the second call does nothing.
    if (closed) return;
    closed = true;
    // Components can outlive the Box2D world, so their pointers into it are cleared before it
    // goes.
    for (Collider2D* c : colliders) {
        c->own_ = nullptr;
        c->fixture_ = nullptr;
        c->body_ = nullptr;
    }
    for (RigidBody2D* b : bodies) {
        b->body_ = nullptr;
        b->colliders_.clear();
    }
    // The world frees its bodies and fixtures itself when it goes.
    colliderQueue.clear();
    bodyQueue.clear();
    forceQueue.clear();
}

void Physics2DWorld::Impl::queueCollider(Collider2D& c) {
    // The queued_ flag keeps a collider to one entry, however many of its fields change between
    // two steps.
    if (closed || !c.registered_ || c.queued_) return;
    c.queued_ = true;
    colliderQueue.push_back(&c);
}

void Physics2DWorld::Impl::queueBody(RigidBody2D& b, bool rescan) {
    if (closed || !b.registered_) return;
    // Set before the queued_ test, so that a body already waiting for a plain rebuild still gets
    // its rescan.
    if (rescan) b.rescan_ = true;
    if (b.queued_) return;
    b.queued_ = true;
    bodyQueue.push_back(&b);
}

void Physics2DWorld::Impl::queueSubtree(Object& o) {
    // Takes in colliders that belong to a nested body too; resolve() works out the right owner for
    // each.
    for (Collider2D* c : o.getAll<Collider2D>()) queueCollider(*c);
    for (auto& child : o.transform().children()) queueSubtree(*child);
}

RigidBody2D* Physics2DWorld::Impl::nearestLiveBody(const Collider2D& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->object().components())
            if (auto* b = dynamic_cast<RigidBody2D*>(comp.get()); b && b->registered_ && b->live_) return b;
    return nullptr;
}

void Physics2DWorld::Impl::processQueues() {
    // Three passes in a fixed order: rescans queue colliders, colliders find their owner, and
    // bodies are rebuilt last with a complete collider list. Switching on a body with two child
    // colliders thus rebuilds it once, not three times.
    for (std::size_t i = 0; i < bodyQueue.size(); ++i) {
        RigidBody2D& b = *bodyQueue[i];
        if (!b.rescan_) continue;
        b.rescan_ = false;
        queueSubtree(b.object());
    }
    // resolve() can append to bodyQueue, which may reallocate; hence indices instead of iterators
    // in these loops.
    for (std::size_t i = 0; i < colliderQueue.size(); ++i) {
        Collider2D& c = *colliderQueue[i];
        c.queued_ = false;
        resolve(c);
    }
    colliderQueue.clear();
    for (std::size_t i = 0; i < bodyQueue.size(); ++i) {
        RigidBody2D& b = *bodyQueue[i];
        b.queued_ = false;
        rebuild(b);
    }
    bodyQueue.clear();
}

b2Fixture* Physics2DWorld::Impl::addFixture(b2Body& body, Collider2D& c, const Transform& bodyObject) {
    const Pose2D own = poseOf(c.transform()), carrier = poseOf(bodyObject);
    // Both poses are in canvas units; the difference is made metres and turned back by the body's
    // angle. For a body at (100, 100) turned a quarter and a collider at (100, 200) with ppm 100,
    // d is (0, 1) and the origin becomes (1, 0).
    const Vec2 d = (own.position - carrier.position) / ppm;
    const float cs = std::cos(-carrier.angle), sn = std::sin(-carrier.angle);
    Placement2D at;
    at.origin = Vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
    at.angle = own.angle - carrier.angle;
    at.scale = own.scale;
    at.metresPerUnit = 1 / ppm;
    // Remembered so that sync() can see when the shape no longer fits the object's scale.
    c.builtScale_ = at.scale;
    // CreateFixture() clones the shape, so this one may go at the end of the function.
    const std::unique_ptr<b2Shape> shape = c.createShape(at);
    b2FixtureDef def;
    def.shape = shape.get();
    def.density = 1;  // the body's mass is set afterwards
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    return body.CreateFixture(&def);
}

void Physics2DWorld::Impl::detach(Collider2D& c) {
    if (c.own_) {
        // Destroying the body frees its fixture with it.
        world.DestroyBody(c.own_);
        c.own_ = nullptr;
    } else if (c.body_) {
        RigidBody2D& b = *c.body_;
        // After destroyBody() both pointers are null, as the fixture has already gone with the
        // b2Body.
        if (c.fixture_ && b.body_) b.body_->DestroyFixture(c.fixture_);
        std::erase(b.colliders_, &c);
        // Losing a fixture changes the mass distribution, so the body needs a rebuild, but its
        // other colliders need no new owner.
        queueBody(b, false);
    }
    c.fixture_ = nullptr;
    c.body_ = nullptr;
}

void Physics2DWorld::Impl::resolve(Collider2D& c) {
    // Starts from nothing, so the old fixture is gone whether the collider stays, changes owner or
    // is switched off.
    detach(c);
    if (!c.registered_ || !c.live_) return;
    if (RigidBody2D* b = nearestLiveBody(c)) {
        c.body_ = b;
        b->colliders_.push_back(&c);
        // No fixture is made here: rebuild() adds those of all the body's colliders together.
        queueBody(*b, false);
        return;
    }
    const Transform& t = c.transform();
    const Pose2D pose = poseOf(t);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(pose.position.x / ppm, pose.position.y / ppm);
    def.angle = pose.angle;
    c.own_ = world.CreateBody(&def);
    // The body sits at the collider's object, so the fixture is placed in its own frame.
    c.fixture_ = addFixture(*c.own_, c, t);
    c.pushed_ = t.localToWorld();
}

void Physics2DWorld::Impl::destroyBody(RigidBody2D& b) {
    if (!b.body_) return;
    // Saves the motion so that rebuild() can carry on with it. A kinematic body's velocity is
    // worked out afresh by sync() on each step and is not worth keeping.
    if (!b.kinematic_) {
        b.velocity_ = Vec2(b.body_->GetLinearVelocity().x, b.body_->GetLinearVelocity().y);
        b.angularVelocity_ = b.body_->GetAngularVelocity();
    }
    world.DestroyBody(b.body_);
    b.body_ = nullptr;
    // The fixtures were freed with the b2Body; the colliders stay in the list for the next
    // rebuild.
    for (Collider2D* c : b.colliders_) c->fixture_ = nullptr;
}

void Physics2DWorld::Impl::rebuild(RigidBody2D& b) {
    // A rebuild always starts over, which also covers a body that has just been switched off: it
    // loses its b2Body and gets no new one.
    destroyBody(b);
    if (!b.registered_ || !b.live_) return;
    const Transform& t = b.transform();
    const Pose2D pose = poseOf(t);
    b2BodyDef def;
    def.type = b.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    def.position.Set(pose.position.x / ppm, pose.position.y / ppm);
    def.angle = pose.angle;
    def.gravityScale = b.gravityScale_;
    def.linearDamping = b.drag_;
    def.angularDamping = b.angularDrag_;
    def.fixedRotation = b.freezeRotation_;
    if (!b.kinematic_) {
        def.linearVelocity.Set(b.velocity_.x, b.velocity_.y);
        def.angularVelocity = b.angularVelocity_;
    }
    b.body_ = world.CreateBody(&def);
    for (Collider2D* c : b.colliders_) c->fixture_ = addFixture(*b.body_, *c, t);
    if (!b.kinematic_) {
        // Fixtures were made with density 1; scale their mass to the body's.
        b2MassData md;
        b.body_->GetMassData(&md);
        if (md.mass > 0) {
            // Inertia grows in proportion to mass, so fixtures weighing 4 on a body of mass 2 have
            // theirs halved. The centre of mass stays where the fixtures put it.
            md.I *= b.mass_ / md.mass;
        } else {
            // Without fixtures there is nothing to derive inertia from; the body acts as a point
            // mass at its origin.
            md.center.SetZero();
            md.I = 0;
        }
        md.mass = b.mass_;
        b.body_->SetMassData(&md);
    }
    b.pushed_ = t.localToWorld();
}

// dt must be above zero, as kinematic velocities are divided by it. Transforms are compared before
// the queues are drained, so a rescaled object is rebuilt within the same step.
void Physics2DWorld::Impl::sync(float dt) {
    if (closed) return;
    // Static colliders that moved or changed scale.
    for (Collider2D* c : colliders) {
        // Colliders carried by a body have no b2Body of their own; they are handled through that
        // body below.
        if (!c->own_) continue;
        const Transform& t = c->transform();
        const Mat4& m = t.localToWorld();
        if (m == c->pushed_) continue;
        c->pushed_ = m;
        const Pose2D pose = poseOf(t);
        // Box2D cannot scale an existing fixture, so a new scale needs a new shape, while a plain
        // move only shifts the body.
        if (scaleChanged(pose.scale, c->builtScale_)) {
            queueCollider(*c);
            continue;
        }
        c->own_->SetTransform(b2Vec2(pose.position.x / ppm, pose.position.y / ppm), pose.angle);
    }
    for (RigidBody2D* b : bodies) {
        if (!b->body_) continue;
        const Transform& t = b->transform();
        const Mat4& m = t.localToWorld();
        // writeBack() stores the matrix it produced, so a difference here means that something
        // else moved the object.
        const bool moved = m != b->pushed_;
        b->pushed_ = m;
        if (moved) {
            bool rescaled = false;
            for (Collider2D* c : b->colliders_) rescaled = rescaled || scaleChanged(poseOf(c->transform()).scale, c->builtScale_);
            if (rescaled) {
                queueBody(*b, true);
                // The rebuild below reads the new pose from the transform, so there is nothing
                // more to push.
                continue;
            }
        }
        const Pose2D pose = poseOf(t);
        const b2Vec2 target(pose.position.x / ppm, pose.position.y / ppm);
        const float angle = pose.angle;
        if (b->kinematic_) {
            // A kinematic body sweeps to its transform during the step, so that
            // it pushes what lies in its way instead of jumping through it.
            const b2Vec2 here = b->body_->GetPosition();
            // The speed that covers the gap in exactly one step: 0.1 m at dt 0.02 gives 5 m/s.
            b->body_->SetLinearVelocity(b2Vec2((target.x - here.x) / dt, (target.y - here.y) / dt));
            float turn = angle - b->body_->GetAngle();
            // Picks the shorter way round: from 170 to -170 degrees the difference is -340, which
            // becomes 20.
            turn = std::remainder(turn, 2 * kPi);
            b->body_->SetAngularVelocity(turn / dt);
        } else if (moved) {
            // A dynamic body jumps to the new place and keeps its velocity. It is woken because a
            // sleeping one would hang there unsimulated.
            b->body_->SetTransform(target, angle);
            b->body_->SetAwake(true);
        }
    }
    // Comes before the forces, so that they act on the new b2Body and are not lost with the old
    // one.
    if (!colliderQueue.empty() || !bodyQueue.empty()) processQueues();
    for (RigidBody2D* b : forceQueue) {
        b->forcesQueued_ = false;
        if (b->body_ && !b->kinematic_) {
            b->body_->ApplyForceToCenter(b2Vec2(b->force_.x, b->force_.y), true);
            b->body_->ApplyLinearImpulseToCenter(b2Vec2(b->impulse_.x, b->impulse_.y), true);
        }
        // Cleared even if nothing was applied, so a kinematic or inactive body does not save up
        // forces for later.
        b->force_ = b->impulse_ = Vec2(0);
    }
    forceQueue.clear();
}

void Physics2DWorld::Impl::writeBack() {
    for (RigidBody2D* b : bodies) {
        // Kinematic bodies follow their transform, not the other way round, and a sleeping body
        // has not moved since its last write.
        if (!b->body_ || b->kinematic_ || !b->body_->IsAwake()) continue;
        Transform& t = b->transform();
        const b2Vec2 p = b->body_->GetPosition();
        setPose(t, Vec2(p.x * ppm, p.y * ppm), b->body_->GetAngle());
        // Must follow setPose(); otherwise the next sync() would take this write for an outside
        // move and reset the body.
        b->pushed_ = t.localToWorld();
        // Kept current for clones, which copy the body's fields.
        b->velocity_ = Vec2(b->body_->GetLinearVelocity().x, b->body_->GetLinearVelocity().y);
        b->angularVelocity_ = b->body_->GetAngularVelocity();
    }
}

// ---- Physics2DWorld -------------------------------------------------------------

Physics2DWorld::Physics2DWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
Physics2DWorld::~Physics2DWorld() { impl_->close(); }

float Physics2DWorld::pixelsPerMetre() const { return impl_->ppm; }

void Physics2DWorld::setPixelsPerMetre(float ppm) {
    if (!(ppm > 0)) throw std::invalid_argument("pixels per metre must be positive");
    impl_->ppm = ppm;
    // Each queued collider also queues the body that carries it, so shapes and positions are made
    // again at the new factor.
    for (Collider2D* c : impl_->colliders) impl_->queueCollider(*c);
}

Vec2 Physics2DWorld::gravity() const { return {impl_->world.GetGravity().x, impl_->world.GetGravity().y}; }
void Physics2DWorld::setGravity(const Vec2& g) { impl_->world.SetGravity(b2Vec2(g.x, g.y)); }
std::uint64_t Physics2DWorld::stepCount() const { return impl_->steps; }

void Physics2DWorld::fixedStep(float dt) {
    Impl& m = *impl_;
    if (m.closed) return;
    m.sync(dt);
    // Eight velocity and three position iterations of the Box2D solver.
    m.world.Step(dt, 8, 3);
    ++m.steps;
    m.writeBack();
}

void Physics2DWorld::shutdown() { impl_->close(); }

void Physics2DWorld::addCollider(Collider2D& c) {
    if (c.registered_) return;
    c.registered_ = true;
    impl_->colliders.push_back(&c);
}

void Physics2DWorld::removeCollider(Collider2D& c) {
    Impl& m = *impl_;
    if (!c.registered_) return;
    // After closing, the collider's Box2D pointers are already null and there is nothing to take
    // apart.
    if (!m.closed) m.detach(c);
    c.registered_ = c.live_ = false;
    std::erase(m.colliders, &c);
    // The queue holds raw pointers, so an entry left behind would dangle once the component is
    // destroyed.
    if (c.queued_) std::erase(m.colliderQueue, &c);
    c.queued_ = false;
}

void Physics2DWorld::colliderLive(Collider2D& c, bool live) {
    if (!c.registered_) return;
    c.live_ = live;
    impl_->queueCollider(c);
}

void Physics2DWorld::colliderChanged(Collider2D& c) { impl_->queueCollider(c); }

void Physics2DWorld::addBody(RigidBody2D& b) {
    if (b.registered_) return;
    b.registered_ = true;
    impl_->bodies.push_back(&b);
}

void Physics2DWorld::removeBody(RigidBody2D& b) {
    Impl& m = *impl_;
    if (!b.registered_) return;
    if (!m.closed) {
        m.destroyBody(b);
        for (Collider2D* c : b.colliders_) {
            // Cuts the link before queueing, so that a later detach() does not reach for the
            // removed body. At the next step the collider joins a live body further up or becomes
            // static.
            c->body_ = nullptr;
            m.queueCollider(*c);
        }
    }
    b.colliders_.clear();
    b.registered_ = b.live_ = false;
    std::erase(m.bodies, &b);
    if (b.queued_) std::erase(m.bodyQueue, &b);
    if (b.forcesQueued_) std::erase(m.forceQueue, &b);
    b.queued_ = b.forcesQueued_ = false;
}

void Physics2DWorld::bodyLive(RigidBody2D& b, bool live) {
    if (!b.registered_) return;
    b.live_ = live;
    // Rescans because ownership may shift either way: colliders below join a body that comes alive
    // and leave one that goes quiet.
    impl_->queueBody(b, true);
}

void Physics2DWorld::bodyChanged(RigidBody2D& b, bool members) { impl_->queueBody(b, members); }

void Physics2DWorld::bodyForcesAdded(RigidBody2D& b) {
    // Forces add up in the component until the next sync(), so one queue entry per body is enough.
    if (!b.registered_ || b.forcesQueued_ || impl_->closed) return;
    b.forcesQueued_ = true;
    impl_->forceQueue.push_back(&b);
}

}  // namespace fb
