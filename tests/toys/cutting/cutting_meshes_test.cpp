// The slab that opens along its cut and the pipe that bends.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/mesh_checks.hpp"

namespace fb::test {
namespace {

TEST(CuttingMeshes, CuttingASlabPartsTheHalvesAcrossTheCutPlane) {
    const Morph m = morphFully("slab", {{"cut_gap", 0.2}});
    int centre = 0;
    for (std::size_t i = 0; i < m.rest.vertexCount(); ++i) {
        const float x = m.rest.positions[i].x;
        const float dx = m.target[i].x - x;
        if (x < 0) ASSERT_NEAR(dx, -0.1f, 1e-5f);
        if (x > 0) ASSERT_NEAR(dx, 0.1f, 1e-5f);
        if (x == 0) {
            ++centre;
            ASSERT_LE(m.target[i].y, m.rest.positions[i].y);
        }
    }
    EXPECT_GT(centre, 0) << "no grid line on the cut plane";
}

TEST(CuttingMeshes, BendingAPipeSwingsItsEndsTowardsPlusX) {
    const Morph m = morphFully("pipe", {{"bend", 90}});
    for (std::size_t i = 0; i < m.rest.vertexCount(); ++i) {
        const Vec3& p = m.rest.positions[i];
        if (std::abs(p.y) > 0.9f) ASSERT_GT(m.target[i].x - p.x, 0.1f);
        if (std::abs(p.y) < 0.01f) ASSERT_NEAR(glm::distance(m.target[i], p), 0.0f, 1e-5f);
    }
    // The axis becomes a quarter circle of the tube's length, and each point
    // keeps its place across the bend: its distance from the bend's centre and
    // its angle around it follow from where it sat on the straight tube.
    const float bendRadius = 2.0f / (kPi / 2);
    for (std::size_t i = 0; i < m.rest.vertexCount(); ++i) {
        const Vec3& p = m.rest.positions[i];
        const Vec3& q = m.target[i];
        ASSERT_NEAR(glm::length(Vec2(bendRadius - q.x, q.y)), bendRadius - p.x, 1e-4f);
        ASSERT_NEAR(std::atan2(q.y, bendRadius - q.x), p.y / bendRadius, 1e-4f);
        ASSERT_EQ(q.z, p.z);
    }
}

TEST(CuttingMeshes, SizesShapeTheBoundsAndImpossibleTubesAreRefused) {
    expectBounds("pipe", {{"radius", 0.5}, {"inner_radius", 0.4}, {"length", 3}}, {-0.5f, -1.5f, -0.5f},
                 {0.5f, 1.5f, 0.5f});
    expectBounds("slab", {{"size", {3, 1, 2}}}, {-1.5f, -0.5f, -1}, {1.5f, 0.5f, 1});
    expectRefused("pipe", {{"inner_radius", 0.4}}, "\"inner_radius\"");
    expectRefused("pipe", {{"bend", 360}, {"length", 1}}, "\"bend\"");
    expectRefused("slab", {{"size", {"a", "b", "c"}}}, "\"size\"");
}

}  // namespace
}  // namespace fb::test
