// Raycasts: which collider a ray finds, what the hit reports, and that rays
// see the scene as it is at the moment of the cast.
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_source.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

// Stands in for the renderer's mesh component.
class TestMesh : public Component, public MeshSource {
    FB_COMPONENT(TestMesh, "test_mesh")
public:
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    const std::vector<Vec3>& meshPositions() const override { return positions; }
    const std::vector<std::uint32_t>& meshIndices() const override { return indices; }
};
FB_DESCRIBE(TestMesh) {}

// A "U" seen from the front: two 1 m posts joined at the bottom, open on top
// between x = -0.5 and 0.5. Its hull closes the opening.
void makeU(TestMesh& m) {
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    // Each post and the bottom bar as a box of 12 triangles.
    auto addBox = [&m](Vec3 lo, Vec3 hi) {
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (int i = 0; i < 8; ++i)
            m.positions.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        const std::uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                            {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        for (auto& f : faces)
            for (std::uint32_t v : f) m.indices.push_back(base + v);
    };
    addBox({xs[0], 0, -0.5f}, {xs[1], 2, 0.5f});
    addBox({xs[2], 0, -0.5f}, {xs[3], 2, 0.5f});
    addBox({xs[1], 0, -0.5f}, {xs[2], 0.5f, 0.5f});
}

// ---- which collider a ray finds ----------------------------------------------------

struct RayCase {
    const char* name;
    std::function<void(Scene&, Object& front)> setup;
    float maxDistance;
    const char* expectedObject;     // null: nothing hit
    const char* expectedHitObject;  // the body's object for a child collider
    float expectedDistance;
};

class RayPicks : public PhysicsTest, public testing::WithParamInterface<RayCase> {};

// A ray from the origin along -z meets the front box face at 4.5 m and the
// back one at 9.5 m.
TEST_P(RayPicks, ClosestLiveRaycastableCollider) {
    const RayCase& k = GetParam();
    start([&](Scene& s) {
        Object& front = box(s, "Front", {0, 0, -5}, Role::Static);
        box(s, "Back", {0, 0, -10}, Role::Static);
        k.setup(s, front);
    });
    const auto hit = world().raycast({{0, 0, 0}, {0, 0, -1}}, k.maxDistance);
    if (!k.expectedObject) {
        EXPECT_FALSE(hit) << "hit " << hit->object->name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), k.expectedObject);
    EXPECT_EQ(hit->hitObject->name(), k.expectedHitObject);
    EXPECT_EQ(hit->collider, hit->object->get<Collider>());
    EXPECT_NEAR(hit->distance, k.expectedDistance, 1e-3f);
    EXPECT_NEAR(hit->point.z, -k.expectedDistance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1, 1e-4f);
}

constexpr float kNoLimit = Physics::kNoLimit;

INSTANTIATE_TEST_SUITE_P(
    Cases, RayPicks,
    testing::Values(
        RayCase{"Plain", [](Scene&, Object&) {}, kNoLimit, "Front", "Front", 4.5f},
        RayCase{"Disabled", [](Scene&, Object& f) { f.get<Collider>()->setEnabled(false); }, kNoLimit, "Back", "Back", 9.5f},
        RayCase{"HiddenFromRays", [](Scene&, Object& f) { f.get<Collider>()->setRaycastTarget(false); }, kNoLimit, "Back", "Back", 9.5f},
        RayCase{"Trigger", [](Scene&, Object& f) { f.get<Collider>()->setTrigger(true); }, kNoLimit, "Front", "Front", 4.5f},
        RayCase{"Inactive", [](Scene&, Object& f) { f.setActive(false); }, kNoLimit, "Back", "Back", 9.5f},
        RayCase{"TooFar", [](Scene&, Object&) {}, 4.4f, nullptr, nullptr, 0},
        RayCase{"JustInReach", [](Scene&, Object&) {}, 4.6f, "Front", "Front", 4.5f},
        RayCase{"ChildOfABody",
                [](Scene& s, Object& f) {
                    Object* body = s.create("Body");
                    body->transform().setPosition({3, 0, -5});
                    body->add<RigidBody>()->setKinematic(true);
                    f.transform().setParent(&body->transform());
                },
                kNoLimit, "Front", "Body", 4.5f},
        RayCase{"ChildHiddenSiblingSeen",
                [](Scene& s, Object& f) {
                    // Two colliders of one body; the nearer hidden from rays.
                    Object* body = s.create("Body");
                    body->add<RigidBody>()->setKinematic(true);
                    f.transform().setParent(&body->transform());
                    f.get<Collider>()->setRaycastTarget(false);
                    s.findPath("Back")->transform().setParent(&body->transform());
                },
                kNoLimit, "Back", "Body", 9.5f}),
    [](const testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

// ---- shapes, scale, centre ---------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::function<void(Object&)> make;
    Vec3 scale;
    float top;  // highest point at x = z = 0
};

class RayShapes : public PhysicsTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(RayShapes, WorldScaleAndCentreApply) {
    const ShapeCase& k = GetParam();
    start([&](Scene& s) {
        Object* o = s.create("Shape");
        o->transform().setLocalScale(k.scale);
        k.make(*o);
    });
    const auto hit = world().raycast({{0, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, k.top, 2e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapes,
    testing::Values(
        ShapeCase{"Box", [](Object& o) { o.add<BoxCollider>()->setSize({1, 1, 1}); }, {1, 2, 1}, 1},
        ShapeCase{"BoxCentre", [](Object& o) { o.add<BoxCollider>()->setCenter({0, 1, 0}); }, {2, 2, 2}, 3},
        ShapeCase{"SphereTakesLargestScale", [](Object& o) { o.add<SphereCollider>(); }, {3, 1, 1}, 1.5f},
        ShapeCase{"CapsuleUpright",
                  [](Object& o) {
                      auto* c = o.add<CapsuleCollider>();
                      c->setRadius(0.25f);
                      c->setHeight(2);
                  },
                  {1, 2, 1}, 2},
        ShapeCase{"CapsuleLying",
                  [](Object& o) {
                      auto* c = o.add<CapsuleCollider>();
                      c->setAxis(Axis::X);
                      c->setRadius(0.25f);
                  },
                  {1, 2, 1}, 0.5f},
        ShapeCase{"MeshFloor",
                  [](Object& o) {
                      auto* m = o.add<TestMesh>();
                      m->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
                      m->indices = {0, 1, 2, 0, 2, 3};
                      o.add<MeshCollider>();
                  },
                  {1, 1, 1}, 0},
        ShapeCase{"MeshScaled",
                  [](Object& o) {
                      makeU(*o.add<TestMesh>());
                      o.add<MeshCollider>();
                  },
                  {1, 3, 1}, 1.5f}),
    [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

using RaycastTest = PhysicsTest;

// The ray down the middle of the "U" passes through the opening to the bottom
// bar; the hull closes the opening, also when switched at run time.
TEST_F(RaycastTest, ConvexSwitchTurnsAMeshIntoItsHull) {
    MeshCollider* c = nullptr;
    start([&](Scene& s) {
        Object* o = s.create("U");
        makeU(*o->add<TestMesh>());
        c = o->add<MeshCollider>();
    });
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    EXPECT_NEAR(world().raycast(down)->point.y, 0.5f, 1e-3f);
    c->setConvex(true);
    EXPECT_NEAR(world().raycast(down)->point.y, 2, 0.02f);
    c->setConvex(false);
    EXPECT_NEAR(world().raycast(down)->point.y, 0.5f, 1e-3f);
}

// A dynamic body cannot carry the exact mesh: it falls as its hull and rests on a mesh floor.
TEST_F(RaycastTest, ConcaveMeshOnADynamicBodyFallsAsItsHull) {
    Object* u = nullptr;
    start([&](Scene& s) {
        Object* floor = s.create("Floor");
        auto* m = floor->add<TestMesh>();
        m->positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        m->indices = {0, 1, 2, 0, 2, 3};
        floor->add<MeshCollider>();
        u = s.create("U");
        u->transform().setPosition({0, 1, 0});
        makeU(*u->add<TestMesh>());
        u->add<MeshCollider>();
        u->add<RigidBody>();
    });
    seconds(2);
    EXPECT_NEAR(u->transform().position().y, 0, 0.03f);
    EXPECT_NEAR(world().raycast({{0, 10, 0}, {0, -1, 0}})->point.y, 2, 0.05f);
}

TEST_F(RaycastTest, MeshColliderWithoutAMeshTouchesNothing) {
    start([&](Scene& s) { s.create("Bare")->add<MeshCollider>(); });
    steps(2);
    EXPECT_FALSE(world().raycast({{0, 10, 0}, {0, -1, 0}}));
}

// ---- freshness -------------------------------------------------------------------------

struct FreshCase {
    const char* name;
    std::function<void(Object& target)> change;
    float top;  // the target's top at x = z = 0 after the change; NaN: not there
};

class RayFreshness : public PhysicsTest, public testing::WithParamInterface<FreshCase> {};

// A change made between two casts in the same frame, with no physics step
// between them, is seen by the second cast.
TEST_P(RayFreshness, RaySeesChangesMadeThisFrame) {
    const FreshCase& k = GetParam();
    Object* target = nullptr;
    start([&](Scene& s) {
        box(s, "Ground", {0, -10.5f, 0}, Role::Static, {50, 1, 50});
        Object* holder = s.create("Holder");
        target = &box(s, "Target", {0, 0, 0}, Role::Static, Vec3(1), holder);
    });
    steps(1);
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    ASSERT_NEAR(world().raycast(down)->point.y, 0.5f, 1e-3f);
    k.change(*target);
    const auto hit = world().raycast(down);
    ASSERT_TRUE(hit);
    if (std::isnan(k.top)) {
        EXPECT_EQ(hit->object->name(), "Ground");
    } else {
        EXPECT_EQ(hit->object->name(), "Target");
        EXPECT_NEAR(hit->point.y, k.top, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RayFreshness,
    testing::Values(
        FreshCase{"StaticMoved", [](Object& t) { t.transform().setPosition({0, 2, 0}); }, 2.5f},
        FreshCase{"ParentMoved", [](Object& t) { t.transform().parent()->setLocalPosition({0, -1, 0}); }, -0.5f},
        FreshCase{"Scaled", [](Object& t) { t.transform().setLocalScale({1, 4, 1}); }, 2},
        FreshCase{"MovedAside", [](Object& t) { t.transform().setPosition({5, 0, 0}); }, NAN},
        FreshCase{"BecameKinematicAndMoved",
                  [](Object& t) {
                      t.add<RigidBody>()->setKinematic(true);
                      t.transform().setPosition({0, 1, 0});
                  },
                  1.5f},
        FreshCase{"ChildMovedWithinItsBody",
                  [](Object& t) {
                      t.transform().parent()->object().add<RigidBody>()->setKinematic(true);
                      // The body's compound is built for this cast, then the child moves.
                      t.scene().system<PhysicsWorld>().raycast({{0, 10, 0}, {0, -1, 0}});
                      t.transform().setLocalPosition({0, 3, 0});
                  },
                  3.5f},
        FreshCase{"Cloned",
                  [](Object& t) {
                      t.setActive(false);
                      Object& copy = *t.scene().create("Target");
                      copy.transform().setPosition({0, 1, 0});
                      copy.add<BoxCollider>();
                  },
                  1.5f}),
    [](const testing::TestParamInfo<FreshCase>& i) { return std::string(i.param.name); });

// Moving a collider under another parent, keeping its place, changes which
// body it moves with.
TEST_F(RaycastTest, ReparentingChangesTheBodyAColliderBelongsTo) {
    Object *tray = nullptr, *cup = nullptr, *cart = nullptr, *lid = nullptr;
    start([&](Scene& s) {
        tray = s.create("Tray");
        tray->add<RigidBody>()->setKinematic(true);
        cup = &box(s, "Cup", {0, 0, 0}, Role::Static, Vec3(0.5f));
        cart = s.create("Cart");
        cart->transform().setPosition({5, 0, 0});
        cart->add<RigidBody>()->setUseGravity(false);
        box(s, "Base", {5, -1, 0}, Role::Static, Vec3(0.5f), cart);
        lid = &box(s, "Lid", {5, 0, 0}, Role::Static, Vec3(0.5f), cart);
    });
    steps(1);
    cup->transform().setParent(&tray->transform(), true);
    EXPECT_EQ(world().raycast({{0, 5, 0}, {0, -1, 0}})->hitObject, tray);
    tray->transform().setPosition({0, 2, 0});
    EXPECT_NEAR(world().raycast({{0, 5, 0}, {0, -1, 0}})->point.y, 2.25f, 1e-3f);

    // The lid is lifted off the cart, which rolls on without it.
    lid->transform().setParent(nullptr, true);
    cart->get<RigidBody>()->setVelocity({0, 0, 1});
    steps(25);
    const auto hit = world().raycast({{5, 5, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, lid);
    EXPECT_EQ(hit->hitObject, lid);
    EXPECT_NEAR(cart->transform().position().z, 0.5f, 1e-3f);
}

// A ball thrown at 30 m/s bounces off a wall: in that step it goes back 0.6 m,
// where Bullet's bounds (made for its flight on into the wall) do not reach.
TEST_F(RaycastTest, BouncedBodyIsFoundWhereTheStepLeftIt) {
    Object* b = nullptr;
    start([&](Scene& s) {
        box(s, "Wall", {1.2f, 0, 0}, Role::Static, {0.2f, 10, 10}).get<Collider>()->setBounciness(1);
        b = &ball(s, "Ball", {0, 0, 0}, Role::Dynamic, 0.1f);
        b->get<Collider>()->setBounciness(1);
        b->get<RigidBody>()->setVelocity({30, 0, 0});
    });
    for (int i = 0; i < 10 && b->get<RigidBody>()->velocity().x > 0; ++i) steps(1);
    ASSERT_LT(b->get<RigidBody>()->velocity().x, -20);
    const Vec3 centre = b->transform().position();
    const auto hit = world().raycast({centre + Vec3(0, 5, 0), {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, b);
    EXPECT_NEAR(hit->point.y, centre.y + 0.1f, 1e-3f);
}

TEST_F(RaycastTest, SceneLoadedFromFileIsSeenBeforeAnyStep) {
    startJson(R"({"objects": [
        {"name": "Board", "position": [0, 1, 0], "components": [{"type": "box_collider", "size": [2, 0.2, 2]}]}
    ]})");
    const auto hit = world().raycast({{0, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Board");
    EXPECT_NEAR(hit->point.y, 1.1f, 1e-3f);
}

// ---- the pick ray ----------------------------------------------------------------------

TEST_F(RaycastTest, PickCastsTheMainCamerasRay) {
    start([&](Scene& s) {
        Object* cam = s.create("Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, 10});
        cam->add<Camera>();
        box(s, "Bubble", {1, 2, 0}, Role::Static, Vec3(0.5f));
    });
    Camera& cam = *scene().mainCamera();
    const Vec3 onScreen = cam.worldToScreenPoint({1, 2, 0});
    const auto hit = Physics::pick(scene(), Vec2(onScreen));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Bubble");
    // The ray meets the bubble's front face, z = 0.25, 9.75 m in front of the camera.
    EXPECT_NEAR(hit->distance, 9.75f * glm::length(Vec3(1, 2, -10)) / 10, 1e-3f);
    EXPECT_FALSE(Physics::pick(scene(), Vec2(onScreen), 9));
    EXPECT_FALSE(Physics::pick(scene(), {10, 10}));
}

TEST_F(RaycastTest, PickWithoutACameraHitsNothing) {
    start([&](Scene& s) { box(s, "Bubble", {0, 0, 0}, Role::Static); });
    EXPECT_FALSE(Physics::pick(scene(), {540, 960}));
}

}  // namespace
}  // namespace fb::test
