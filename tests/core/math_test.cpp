#include <gtest/gtest.h>

#include "engine/core/math.hpp"

using namespace fb;

namespace {
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }
}  // namespace

TEST(Euler, ReadbackLiesInZeroTo360AndRoundTrips) {
    const Vec3 cases[] = {{0, 0, 0},     {90, 0, 0},      {90, 0, -180}, {-30, 45, 10},  {10, -170, 350},
                          {89, 200, 45}, {-89, -45, 720}, {0, 0, -0.0f}, {45, 90, 135}, {-120, 30, 60}};
    for (const Vec3& e : cases) {
        const Quat q = quatFromEuler(e);
        const Vec3 back = eulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << e.x << "," << e.y << "," << e.z;
            EXPECT_LT(back[i], 360.0f) << e.x << "," << e.y << "," << e.z;
        }
        EXPECT_TRUE(sameRotation(quatFromEuler(back), q)) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Euler, OrderIsZThenXThenY) {
    // Z first then X then Y about fixed axes: a point on +X turned 90 about Z
    // goes to +Y, then 90 about X takes +Y to +Z, then 90 about Y takes +Z to +X.
    const Vec3 p = quatFromEuler({90, 90, 90}) * Vec3(1, 0, 0);
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // And a pure rotation reads back as itself.
    const Vec3 e = eulerFromQuat(quatFromEuler({30, 0, 0}));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST(Euler, TheBoardsTwoPosesReadBackAsAuthored) {
    const Vec3 a = eulerFromQuat(quatFromEuler({90, 0, -180}));
    // At x = 90 the y and z turns coincide; the readback folds them into y.
    EXPECT_TRUE(sameRotation(quatFromEuler(a), quatFromEuler({90, 0, -180})));
    EXPECT_NEAR(a.x, 90, 1e-3);
}

TEST(Wrap360, Table) {
    const std::pair<float, float> cases[] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-0.0f, 0}, {359.5f, 359.5f}};
    for (auto [in, out] : cases) {
        EXPECT_FLOAT_EQ(wrap360(in), out) << in;
        EXPECT_FALSE(std::signbit(wrap360(in))) << in;
    }
}
