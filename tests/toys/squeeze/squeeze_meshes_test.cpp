// The squeeze ball flattens without losing volume.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/mesh_checks.hpp"

namespace fb::test {
namespace {

TEST(SqueezeMeshes, SquashingABallFlattensItAndWidensIt) {
    const Morph m = morphFully("ball", {{"radius", 0.5}, {"squash", 0.5}});
    float maxX = 0;
    for (const Vec3& p : m.target) maxX = std::max(maxX, p.x);
    EXPECT_NEAR(maxY(m.target), 0.25f, 1e-4f);
    // Half the height needs both horizontal axes widened by 1 / sqrt(0.5), since 0.5 * 1.414 *
    // 1.414 = 1 keeps the volume. The radius of 0.5 thus grows to about 0.707.
    EXPECT_NEAR(maxX, 0.5f / std::sqrt(0.5f), 1e-4f);
}

TEST(SqueezeMeshes, TheBallFillsItsRadius) { expectBounds("ball", {{"radius", 0.7}}, Vec3(-0.7f), Vec3(0.7f)); }

}  // namespace
}  // namespace fb::test
