/*
 * Builds small physics scenes at a fixed time step and turns the engine's contact callbacks into a
 * log that tests can query. A test calls start or startJson first, which replaces the harness;
 * inside the build function it makes objects with box and ball and attaches recorders with record.
 * While the scene steps, each recorder hook passes through note into the fixture's one log, and
 * calls filters that log afterwards. Starting another scene does not empty the log, so a test that
 * starts several clears it in between.
 */
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {

FB_DESCRIBE(ContactRecorder) {}

// Records nothing while log is null. Trigger hooks pass no collision, so their entries carry the
// default one.
void ContactRecorder::note(Hook h, const Collider& other, const Collision& c) {
    if (log) log->push_back({h, object().name(), other.object().name(), scene().system<PhysicsWorld>().stepCount(), c});
}

void ContactRecorder::onTriggerEnter(Collider& other) {
    // The entry is written before the test's callback runs, so whatever the callback changes
    // cannot affect it.
    note(Hook::Enter, other);
    if (whenEntered) whenEntered(*this, other);
}
void ContactRecorder::onTriggerStay(Collider& other) { note(Hook::Stay, other); }
void ContactRecorder::onTriggerExit(Collider& other) { note(Hook::Exit, other); }
void ContactRecorder::onCollisionEnter(const Collision& c) { note(Hook::Collision, *c.collider, c); }

const char* roleName(Role r) {
    switch (r) {
    case Role::Static: return "static";
    case Role::StaticTrigger: return "static trigger";
    case Role::Kinematic: return "kinematic";
    case Role::KinematicTrigger: return "kinematic trigger";
    case Role::Dynamic: return "dynamic";
    case Role::DynamicTrigger: return "dynamic trigger";
    }
    return "?";
}

void PhysicsTest::start(const std::function<void(Scene&)>& build) {
    HarnessOptions o;
    o.dt = kStep;
    h = Harness::build(build, o);
}

void PhysicsTest::startJson(const std::string& sceneJson) {
    HarnessOptions o;
    o.dt = kStep;
    h = Harness::json(sceneJson, o);
}

namespace {
Object& withRole(Object& o, Collider& c, Role role) {
    const bool trigger = role == Role::StaticTrigger || role == Role::KinematicTrigger || role == Role::DynamicTrigger;
    c.setTrigger(trigger);
    // Static roles end here without a body; the collider alone makes them part of the world.
    if (role == Role::Static || role == Role::StaticTrigger) return o;
    auto* body = o.add<RigidBody>();
    const bool kinematic = role == Role::Kinematic || role == Role::KinematicTrigger;
    body->setKinematic(kinematic);
    // Gravity is off for every body made here, so a test that needs falling switches it on itself.
    body->setUseGravity(false);
    return o;
}
}  // namespace

Object& PhysicsTest::box(Scene& s, const std::string& name, const Vec3& position, Role role, Vec3 size,
                         Object* parent) {
    Object* o = s.create(name, parent);
    // The position is set after parenting and is in world space: a child at y 0.5 under a parent
    // at y 1 sits 0.5 below it.
    o->transform().setPosition(position);
    auto* c = o->add<BoxCollider>();
    c->setSize(size);
    return withRole(*o, *c, role);
}

Object& PhysicsTest::ball(Scene& s, const std::string& name, const Vec3& position, Role role, float radius,
                          Object* parent) {
    Object* o = s.create(name, parent);
    o->transform().setPosition(position);
    auto* c = o->add<SphereCollider>();
    c->setRadius(radius);
    return withRole(*o, *c, role);
}

ContactRecorder& PhysicsTest::record(Object& o) {
    auto* r = o.add<ContactRecorder>();
    r->log = &log;
    return *r;
}

std::vector<ContactCall> PhysicsTest::calls(const std::string& self, Hook hook, const std::string& other) const {
    std::vector<ContactCall> out;
    // An empty other matches every partner. Matches keep the order in which they were logged.
    for (const ContactCall& c : log)
        if (c.self == self && c.hook == hook && (other.empty() || c.other == other)) out.push_back(c);
    return out;
}

}  // namespace fb::test
