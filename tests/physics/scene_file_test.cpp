// Physics components and settings in scene files, and their state dump.
#include "engine/core/error.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

using SceneFileTest = PhysicsTest;

TEST_F(SceneFileTest, FieldsAndGravityComeFromTheFile) {
    startJson(R"({"gravity": [0, -2, 0], "objects": [
        {"name": "Shelf", "position": [0, -1, 0],
         "components": [{"type": "box_collider", "size": [4, 0.5, 4], "center": [0, 0.25, 0], "raycast": false}]},
        {"name": "Gate", "components": [{"type": "sphere_collider", "radius": 3, "trigger": true, "enabled": false}]},
        {"name": "Pin", "position": [0, 3, 0],
         "components": [{"type": "capsule_collider", "radius": 0.1, "height": 0.6, "axis": "z"},
                        {"type": "rigid_body", "mass": 2.5, "drag": 0.5, "useGravity": true,
                         "freezeRotation": "xyz", "velocity": [1, 0, 0]}]}
    ]})");
    EXPECT_EQ(world().gravity(), Vec3(0, -2, 0));
    // The collider's centre offset puts the shelf's middle at y = -1 + 0.25 = -0.75, so with a
    // height of 0.5 it spans -1 to -0.5.
    auto& shelf = h->component<BoxCollider>("Shelf");
    EXPECT_EQ(shelf.size(), Vec3(4, 0.5f, 4));
    EXPECT_EQ(shelf.center(), Vec3(0, 0.25f, 0));
    EXPECT_FALSE(shelf.raycastTarget());
    auto& gate = h->component<SphereCollider>("Gate");
    EXPECT_TRUE(gate.isTrigger());
    EXPECT_FALSE(gate.enabled());
    auto& pin = h->component<CapsuleCollider>("Pin");
    EXPECT_EQ(pin.axis(), Axis::Z);
    auto& body = h->component<RigidBody>("Pin");
    EXPECT_EQ(body.mass(), 2.5f);
    EXPECT_EQ(body.freezeRotation(), "xyz");
    // Rays pass the shelf, the disabled gate and reach nothing below.
    EXPECT_FALSE(world().raycast({{0, -0.1f, 0}, {0, -1, 0}}));
    // Both rays are cast before the fall, while Pin is still at y = 3: the ray above starts below
    // it, this one comes down on it from y = 10.
    EXPECT_EQ(world().raycast({{0, 10, 0}, {0, -1, 0}})->object->name(), "Pin");
    // It falls at 2 m/s² and lands on the shelf's top at y = -0.5 (0.1 above for its radius).
    seconds(3);
    // The fall of 3.4 m takes about 1.84 s without drag and longer with it, so 3 s leaves time to
    // settle. The frozen rotation keeps the capsule lying along z, which is why it rests one
    // radius above the shelf and not half its height.
    EXPECT_NEAR(h->object("Pin").transform().position().y, -0.4f, 0.01f);
}

// `component` is the JSON text of one whole component, pasted as it is into a scene document.
struct BadCase {
    const char* name;
    const char* component;
    const char* fault;  // part of the message
};

class BadFields : public PhysicsTest, public testing::WithParamInterface<BadCase> {};

// The component is the only one of the only object, so the message must carry the path with both
// indices 0, besides the fault itself. Only LoadError is caught; any other exception escapes and
// fails the test.
TEST_P(BadFields, LoadErrorNamesTheFault) {
    const std::string doc = std::string(R"({"objects": [{"name": "X", "components": [)") + GetParam().component + "]}]}";
    try {
        startJson(doc);
        // Reached only when the load succeeds. FAIL records the failure and returns from the test,
        // so the handler below does not run for it.
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().fault), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/objects/0/components/0"), std::string::npos) << e.what();
    }
}

// Each case holds a single fault, so the message can't be about something else. A radius is a
// valid field of a sphere collider but not of a box: fields are checked against the component's
// own type.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadFields,
    testing::Values(BadCase{"UnknownField", R"({"type": "box_collider", "radius": 1})", "unknown field \"radius\""},
                    BadCase{"NegativeSize", R"({"type": "box_collider", "size": [1, -1, 1]})", "must not be negative"},
                    BadCase{"NoMass", R"({"type": "rigid_body", "mass": 0})", "mass must be positive"},
                    BadCase{"BadAxis", R"({"type": "capsule_collider", "axis": "w"})", "expected one of: x, y, z"},
                    BadCase{"BadFreeze", R"({"type": "rigid_body", "freezePosition": "xq"})", "freeze axes"},
                    BadCase{"Bounciness", R"({"type": "sphere_collider", "bounciness": 2})", "bounciness"}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Gravity needs three numbers. The object list is empty, which leaves the two-number vector as the
// only thing to refuse.
TEST_F(SceneFileTest, BadGravitySettingIsRefused) {
    EXPECT_THROW(startJson(R"({"gravity": [0, -9.81], "objects": []})"), LoadError);
}

TEST_F(SceneFileTest, StateDumpShowsColliderAndBody) {
    startJson(R"({"objects": [
        {"name": "Bubble", "components": [{"type": "box_collider", "enabled": false},
                                          {"type": "sphere_collider", "trigger": true}]},
        {"name": "Soap", "components": [{"type": "box_collider", "trigger": true},
                                        {"type": "rigid_body", "kinematic": true, "useGravity": false}]},
        {"name": "Plain"}
    ]})");
    steps(1);
    const auto dump = h->dump();
    // Returns a copy of the named object's entry, so looking up a key that isn't there can't add
    // it to `dump`. An unknown name gives a null value, and the comparisons below then fail
    // instead of reading another object's entry.
    auto entry = [&](const std::string& name) {
        for (const auto& o : dump["objects"])
            if (o["name"] == name) return o;
        return nlohmann::json();
    };
    // The first collider speaks for the object.
    EXPECT_EQ(entry("Bubble")["collider"], (nlohmann::json{{"enabled", false}, {"trigger", false}}));
    EXPECT_FALSE(entry("Bubble").contains("body"));
    EXPECT_EQ(entry("Soap")["collider"], (nlohmann::json{{"enabled", true}, {"trigger", true}}));
    EXPECT_EQ(entry("Soap")["body"]["kinematic"], true);
    EXPECT_EQ(entry("Soap")["body"]["gravity"], false);
    EXPECT_EQ(entry("Soap")["body"]["velocity"], (nlohmann::json{0.0, 0.0, 0.0}));
    EXPECT_FALSE(entry("Plain").contains("collider"));
}

// A clone copies the colliders and the body as they are at the moment.
TEST_F(SceneFileTest, CloneCarriesRunTimeSwitches) {
    Object* original = nullptr;
    start([&](Scene& s) { original = &box(s, "Piece", {0, 0, 0}, Role::Kinematic); });
    // Both switches differ from what the object was built with; a clone made from the starting
    // values would come out kinematic and solid.
    original->get<RigidBody>()->setKinematic(false);
    original->get<Collider>()->setTrigger(true);
    SceneBuilder builder(h->engine(), nullptr);
    Object* copy = builder.clone(scene(), *original, {Vec3(5, 0, 0), std::nullopt, nullptr});
    EXPECT_FALSE(copy->get<RigidBody>()->isKinematic());
    EXPECT_TRUE(copy->get<Collider>()->isTrigger());
    // The copy stands at x = 5, away from the original at x = 0, so this ray can only meet the
    // copy. No step has run since the cloning, and triggers are still seen by rays.
    EXPECT_EQ(world().raycast({{5, 10, 0}, {0, -1, 0}})->object, copy);
    // A moving body's clone moves on as it did.
    original->get<RigidBody>()->setUseGravity(false);
    // The velocity is set on the live body and two steps run before the second clone, so it is
    // taken from a body already in motion. The step after cloning shows that the clone's own
    // simulation keeps the 3 m/s.
    original->get<RigidBody>()->setVelocity({0, 0, 3});
    steps(2);
    Object* second = builder.clone(scene(), *original, {Vec3(-5, 0, 0), std::nullopt, nullptr});
    steps(1);
    EXPECT_NEAR(second->get<RigidBody>()->velocity().z, 3, 1e-4f);
}

}  // namespace
}  // namespace fb::test
