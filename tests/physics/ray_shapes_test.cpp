// The closed-form ray tests, checked against each shape's signed distance:
// a hit lies on the surface with the surface's normal and nothing of the shape
// lies before it; a miss passes outside all along.
#include "engine/physics/ray_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace fb {
namespace {

using Sdf = std::function<btScalar(const btVector3&)>;

// `sdf` is negative inside the shape, zero on its surface and positive outside. It has to describe
// the very dimensions `make` builds, since the tests judge each hit by it alone.
struct ShapeCase {
    const char* name;
    std::function<std::unique_ptr<btCollisionShape>()> make;
    Sdf sdf;  // in the shape's frame
};

btScalar boxSdf(const btVector3& p, const btVector3& h) {
    const btVector3 q(std::abs(p.x()) - h.x(), std::abs(p.y()) - h.y(), std::abs(p.z()) - h.z());
    const btVector3 outside(std::max(q.x(), btScalar(0)), std::max(q.y(), btScalar(0)), std::max(q.z(), btScalar(0)));
    return outside.length() + std::min(std::max({q.x(), q.y(), q.z()}), btScalar(0));
}

// Distance to the nearest point of the core segment, less the radius. `hh` is half that segment's
// length without the caps; at zero the segment shrinks to a point and the shape is a ball.
btScalar capsuleSdf(const btVector3& p, int up, btScalar r, btScalar hh) {
    btVector3 axis(0, 0, 0);
    axis[up] = std::clamp(p[up], -hh, hh);
    return (p - axis).length() - r;
}

// googletest finds this by argument-dependent lookup, so it must stay in ShapeCase's namespace;
// failures then print the case name instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeRays : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeRays, HitsLieOnTheSurfaceAndMissesPassOutside) {
    const auto shape = GetParam().make();
    const Sdf& sdf = GetParam().sdf;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    const btTransform pose(btQuaternion(btVector3(0.3f, 1, -0.5f).normalized(), 0.8f), btVector3(0.5f, -1, 2));
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every origin lies 4 from the shape's centre, outside all the shapes: the farthest point
        // of any is the box's corner, at about 0.91. With `maxT` at 8 a ray reaches past the whole
        // shape, so a miss never comes from being too short.
        const btVector3 origin = pose(btVector3(u(rng), u(rng), u(rng)).normalized() * 4);
        const btVector3 aim = pose(btVector3(u(rng), u(rng), u(rng)) * 1.2f);
        const btVector3 dir = (aim - origin).normalized();
        const btScalar maxT = 8;
        RayShapeHit hit;
        const RayShapeResult r = rayTestShape(*shape, pose, origin, dir, maxT, hit);
        ASSERT_NE(r, RayShapeResult::Unsupported);
        auto local = [&](btScalar t) { return pose.invXform(origin + dir * t); };
        // Samples along the ray up to the hit (or the whole ray) stay outside.
        const btScalar reach = r == RayShapeResult::Hit ? hit.distance : maxT;
        btScalar deepest = BT_LARGE_FLOAT;
        // Samples are at most 8 / 400 = 0.02 apart. The last one is the hit point itself, where
        // rounding can give a slightly negative distance, hence the tolerance below.
        for (int s = 0; s <= 400; ++s) deepest = std::min(deepest, sdf(local(reach * static_cast<btScalar>(s) / 400)));
        ASSERT_GT(deepest, -2e-3f) << "ray " << i << (r == RayShapeResult::Hit ? " passed into the shape before its hit" : " missed a shape it crosses");
        if (r != RayShapeResult::Hit) continue;
        ++hits;
        const btVector3 p = local(hit.distance);
        ASSERT_NEAR(sdf(p), 0, 1e-4f) << "ray " << i;
        // Stepping off along the normal (world space, outward) gains distance at
        // once: the normal is the surface's own, also right beside an edge.
        const btVector3 n = pose.getBasis().transpose() * hit.normal;
        ASSERT_NEAR(n.length(), 1, 1e-4f) << "ray " << i;
        // On a flat face a normal tilted by 30 degrees would gain only about 0.00087 and fail; one
        // pointing inward would give a negative distance.
        ASSERT_NEAR(sdf(p + n * 1e-3f), 1e-3f, 5e-5f) << "ray " << i;
        ASSERT_LT(hit.normal.dot(dir), 0) << "ray " << i;
    }
    // The rays aim around the shape: many hit, many miss.
    EXPECT_GT(hits, 200);
    // Fewer than 2800 hits leaves at least 201 of the 3000 rays to check the miss path.
    EXPECT_LT(hits, 2800);
}

// The origin is inside every shape of the suite, and a ray from there must not report the far
// side. The short ray stops at z = 3, above even the box's top at 0.7; the same ray with a reach
// of 10 hits, so length alone made the difference.
TEST_P(ShapeRays, RayFromInsideOrTooShortMisses) {
    const auto shape = GetParam().make();
    const btTransform pose = btTransform::getIdentity();
    RayShapeHit hit;
    EXPECT_EQ(rayTestShape(*shape, pose, {0, 0, 0}, {0, 0, 1}, 10, hit), RayShapeResult::Miss);
    EXPECT_EQ(rayTestShape(*shape, pose, {0, 0, 5}, {0, 0, 1}, 10, hit), RayShapeResult::Miss) << "facing away";
    EXPECT_EQ(rayTestShape(*shape, pose, {0, 0, 5}, {0, 0, -1}, 2, hit), RayShapeResult::Miss) << "short of it";
    ASSERT_EQ(rayTestShape(*shape, pose, {0, 0, 5}, {0, 0, -1}, 10, hit), RayShapeResult::Hit);
    EXPECT_NEAR(hit.normal.z(), 1, 1e-5f);
}

// Bullet's capsules take the full distance between the cap centres, while capsuleSdf takes half of
// it: 1.0 becomes 0.5 and 1.2 becomes 0.6. CapsuleZ has height 0 to cover the capsule that is
// really a ball. The names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ShapeRays,
    testing::Values(
        ShapeCase{"Box", [] { return std::make_unique<btBoxShape>(btVector3(0.3f, 0.5f, 0.7f)); },
                  [](const btVector3& p) { return boxSdf(p, {0.3f, 0.5f, 0.7f}); }},
        ShapeCase{"Sphere", [] { return std::make_unique<btSphereShape>(0.6f); },
                  [](const btVector3& p) { return p.length() - 0.6f; }},
        ShapeCase{"CapsuleY", [] { return std::make_unique<btCapsuleShape>(0.3f, 1.0f); },
                  [](const btVector3& p) { return capsuleSdf(p, 1, 0.3f, 0.5f); }},
        ShapeCase{"CapsuleX", [] { return std::make_unique<btCapsuleShapeX>(0.25f, 1.2f); },
                  [](const btVector3& p) { return capsuleSdf(p, 0, 0.25f, 0.6f); }},
        ShapeCase{"CapsuleZ", [] { return std::make_unique<btCapsuleShapeZ>(0.4f, 0.0f); },
                  [](const btVector3& p) { return capsuleSdf(p, 2, 0.4f, 0); }}),
    [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// The answer must be Unsupported rather than Miss, so that a caller can tell a shape without a
// closed form from a ray that hit nothing.
TEST(ShapeRaysOthers, HullsAndMeshesAreLeftToBullet) {
    btConvexHullShape hull;
    hull.addPoint({0, 0, 0});
    hull.addPoint({1, 0, 0});
    hull.addPoint({0, 1, 0});
    RayShapeHit hit;
    EXPECT_EQ(rayTestShape(hull, btTransform::getIdentity(), {0, 0, 5}, {0, 0, -1}, 10, hit), RayShapeResult::Unsupported);
}

}  // namespace
}  // namespace fb
