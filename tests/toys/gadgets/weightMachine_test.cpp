// The weighing scale: the dial reads the number of fingers on the screen.
#include <gtest/gtest.h>

#include "tests/support/harness.hpp"
#include "tests/toys/pop/board_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Scale : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("scale");
    void SetUp() override { h->frames(1); }
    // Degrees between the dial and the reading.
    float off(float angle) { return degreesFrom(*h, "Scale/Dial", Vec3(0, 0, angle)); }
    void fingers(int n) {
        for (int i = 0; i < n; ++i) h->fingerDown(i, Vec2(200 + 120 * i, 400 + 60 * i));
    }
};

}  // namespace

TEST_F(Scale, EachCountOfFingersTurnsTheDialToItsReading) {
    const float readings[] = {0, 46.58f, 90, 150, 210, 260};
    for (int n = 1; n <= 5; ++n) {
        h->fingerDown(n - 1, Vec2(200 + 120 * n, 500));
        h->frames(150);
        EXPECT_LT(off(readings[n]), 0.1f) << n << " fingers";
    }
    // A sixth finger is off the scale: the dial stays on five.
    h->fingerDown(5, Vec2(900, 1500));
    h->frames(150);
    EXPECT_LT(off(260), 0.1f);
    // All lifted: back to nought.
    for (int i = 0; i < 6; ++i) h->fingerUp(i);
    h->frames(150);
    EXPECT_LT(off(0), 0.1f);
}

TEST_F(Scale, ThreeFingersAtOnceReadThree) {
    fingers(3);
    h->frames(150);
    EXPECT_LT(off(150), 0.1f);
}

TEST_F(Scale, TheDialEasesRatherThanJumps) {
    fingers(2);
    h->frames(6);  // 0.1 s into a half-second ease
    EXPECT_GT(off(90), 5.0f);
    EXPECT_LT(off(90), 85.0f);
}

TEST_F(Scale, ADisabledScaleStopsTheDialWhereItIs) {
    fingers(4);
    h->frames(8);
    const Quat before = h->object("Scale/Dial").transform().localRotation();
    for (auto* b : h->object("Scale").getAll<Behaviour>()) b->setEnabled(false);
    h->frames(30);
    const Quat after = h->object("Scale/Dial").transform().localRotation();
    EXPECT_NEAR(glm::dot(before, after), 1.0f, 1e-6f);
}
