/*
 * Drives the engine's tweens frame by frame on a single object and checks where it stands at
 * chosen times. Each test or case builds its own scene, starts tweens through the engine's
 * manager, and advances the harness in steps of 0.1 s. A tween's first frame counts as time 0, so
 * reaching time t takes t / 0.1 + 1 frames; a tween of 1 s needs 11. Most frame counts below
 * follow from that.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// A scene with one object "A" at the origin; dt = 0.1 s so that times are easy to read.
std::unique_ptr<Harness> oneObject() {
    return Harness::build([](Scene& s) { s.create("A"); }, {.dt = 0.1f});
}

}  // namespace

TEST(Tween, MovesOverItsDurationFromTheFrameItIsMade) {
    auto h = oneObject();
    Object& a = h->object("A");
    h->frames(1);
    h->engine().tweens().moveLocalX(a, 10, 1.0f).ease(Ease::Linear);
    h->frames(1);  // the first frame it runs in is its time 0
    EXPECT_NEAR(a.transform().localPosition().x, 0, 1e-4);
    h->frames(5);
    EXPECT_NEAR(a.transform().localPosition().x, 5, 1e-4);
    h->frames(4);
    // Ten frames have run, which is 0.9 s, so x is about 9; the eleventh frame brings the tween to
    // its end.
    EXPECT_LT(a.transform().localPosition().x, 10);
    h->frames(1);
    EXPECT_NEAR(a.transform().localPosition().x, 10, 1e-4);
}

TEST(Tween, StartValueIsTakenAfterTheDelay) {
    auto h = oneObject();
    Object& a = h->object("A");
    h->frames(1);
    h->engine().tweens().moveLocalX(a, 10, 1.0f).ease(Ease::Linear).delay(0.5f);
    h->frames(2);
    a.transform().setLocalPosition({6, 0, 0});  // moved during the delay
    h->frames(4);                                // 0.5 s: starts from 6
    EXPECT_NEAR(a.transform().localPosition().x, 6, 1e-4);
    h->frames(5);
    // Half of the way from 6 to 10 is 8. Had the start been taken when the tween was made, at x =
    // 0, this would be 5.
    EXPECT_NEAR(a.transform().localPosition().x, 8, 1e-4);
}

TEST(Tween, LoopModes) {
    struct Case {
        LoopType type;
        int loops;
        float at15, atEnd;  // x after 1.5 s and after 4 s (all loops done)
    };
    // At 1.5 s the second loop is half done. Restart runs 0 to 10 again and Yoyo runs 10 to 0, so
    // both give 5; Incremental goes on from 10 to 20 and gives 15. An even number of Yoyo loops
    // ends back at the start, an odd number at the target.
    const Case cases[] = {
        {LoopType::Restart, 2, 5, 10},
        {LoopType::Yoyo, 2, 5, 0},
        {LoopType::Yoyo, 3, 5, 10},
        {LoopType::Incremental, 2, 15, 20},
        {LoopType::Restart, 0, 10, 10},  // 0 plays once
    };
    for (const Case& c : cases) {
        auto h = oneObject();
        Object& a = h->object("A");
        h->engine().tweens().moveLocalX(a, 10, 1.0f).ease(Ease::Linear).loops(c.loops, c.type);
        h->frames(16);
        EXPECT_NEAR(a.transform().localPosition().x, c.at15, 1e-3) << int(c.type) << " x" << c.loops;
        // With the first 16 frames this makes 46, well past the 3 s that the longest case lasts.
        h->frames(30);
        EXPECT_NEAR(a.transform().localPosition().x, c.atEnd, 1e-3) << int(c.type) << " x" << c.loops;
    }
}

TEST(Tween, EndlessLoopsNeverComplete) {
    auto h = oneObject();
    int done = 0;
    Tween t = h->engine().tweens().moveLocalX(h->object("A"), 1, 0.2f).loops(-1, LoopType::Yoyo).onComplete([&] { ++done; });
    // Nearly 10 s pass, about 49 loops of 0.2 s.
    h->frames(100);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(done, 0);
}

TEST(Tween, CompletionCallbackRunsOnceAfterTheLastLoop) {
    auto h = oneObject();
    std::vector<float> seen;
    Object& a = h->object("A");
    h->engine().tweens().moveLocalX(a, 1, 0.5f).loops(2).onComplete([&] { seen.push_back(a.transform().localPosition().x); });
    // Two loops of 0.5 s end at 1.0 s, and ten frames reach only 0.9 s. By then the first loop is
    // over, so a callback made for each loop would show here.
    h->frames(10);
    EXPECT_TRUE(seen.empty());
    h->frames(10);
    ASSERT_EQ(seen.size(), 1u);
    // The callback already sees the final position, so the end value is written before it is
    // called.
    EXPECT_FLOAT_EQ(seen[0], 1);
}

TEST(Tween, RelativeTargetsAddToTheStart) {
    auto h = oneObject();
    Object& a = h->object("A");
    a.transform().setLocalPosition({2, 3, 4});
    a.transform().setLocalScale(Vec3(2));
    h->engine().tweens().moveLocal(a, {1, 1, 1}, 0.5f).relative();
    h->engine().tweens().scaleY(a, 1, 0.5f).relative();
    h->frames(10);
    EXPECT_NEAR(glm::distance(a.transform().localPosition(), Vec3(3, 4, 5)), 0, 1e-4);
    EXPECT_NEAR(a.transform().localScale().y, 3, 1e-4);
}

TEST(Tween, RotationModes) {
    struct Case {
        RotateMode mode;
        Vec3 start, by;
        Vec3 expected;  // Euler angles at the end
    };
    // For Shortest the second vector is the target itself, while the other two modes add it to the
    // start. AddEuler sums the angles, 10 + 90 = 100; AddLocalAxes turns about the object's own x
    // axis, which the start has already swung round by 90 degrees.
    const Case cases[] = {
        {RotateMode::Shortest, {90, 0, -180}, {90, 0, 0}, {90, 0, 0}},
        {RotateMode::AddEuler, {0, 10, 0}, {0, 90, 0}, {0, 100, 0}},
        {RotateMode::AddLocalAxes, {0, 90, 0}, {90, 0, 0}, {90, 90, 0}},
    };
    for (const Case& c : cases) {
        auto h = oneObject();
        Object& a = h->object("A");
        a.transform().setLocalEulerAngles(c.start);
        h->engine().tweens().rotateLocal(a, c.by, 0.5f, c.mode).ease(Ease::Linear);
        h->frames(10);
        const Quat got = a.transform().localRotation();
        // Rotations are compared as quaternions because different Euler angles can describe the
        // same one, notably at x = 90. The limit allows about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(got, quatFromEuler(c.expected))), 0.9999f) << int(c.mode);
    }
}

TEST(Tween, ShortestTurnTakesTheShortWay) {
    auto h = oneObject();
    Object& a = h->object("A");
    a.transform().setLocalEulerAngles({0, 350, 0});
    h->engine().tweens().rotateLocal(a, Vec3(0, 10, 0), 1.0f).ease(Ease::Linear);
    h->frames(6);  // halfway: 0 degrees, not 180
    // Compared through deltaAngle because an angle of 0 may be read back as nearly 360.
    EXPECT_NEAR(deltaAngle(a.transform().localEulerAngles().y, 0), 0, 0.01);
}

TEST(Tween, PauseFreezesEveryTweenOfTheObject) {
    auto h = oneObject();
    Object& a = h->object("A");
    TweenManager& tw = h->engine().tweens();
    tw.moveLocalX(a, 10, 1.0f).ease(Ease::Linear);
    tw.scale(a, 2, 1.0f).ease(Ease::Linear);
    h->frames(5);
    EXPECT_EQ(tw.pause(a), 2);
    const Vec3 p = a.transform().localPosition(), s = a.transform().localScale();
    // Two seconds is longer than the whole tween, so time spent paused must not count. After
    // play() the remaining 0.6 s still has to run.
    h->frames(20);
    EXPECT_EQ(a.transform().localPosition(), p);
    EXPECT_EQ(a.transform().localScale(), s);
    EXPECT_EQ(tw.play(a), 2);
    h->frames(20);
    EXPECT_NEAR(a.transform().localPosition().x, 10, 1e-4);
}

TEST(Tween, DiesSilentlyWithItsObject) {
    auto h = oneObject();
    bool called = false;
    h->engine().tweens().moveLocalX(h->object("A"), 10, 1.0f).onComplete([&] { called = true; });
    h->frames(2);
    h->scene().destroy(&h->object("A"));
    h->frames(20);
    EXPECT_FALSE(called);
    // The tween is removed from the manager, not merely left without an effect.
    EXPECT_EQ(h->engine().tweens().activeCount(), 0u);
}

TEST(Tween, LaterTweensOfTheSamePropertyWin) {
    auto h = oneObject();
    Object& a = h->object("A");
    h->engine().tweens().moveLocalX(a, 10, 1.0f);
    h->engine().tweens().moveLocalX(a, -10, 1.0f);
    h->frames(11);
    // Both tweens run for the same second and write the same x, so the value left standing is that
    // of the one made last.
    EXPECT_NEAR(a.transform().localPosition().x, -10, 1e-4);
}

TEST(Tween, ShakeReturnsToTheStartingRotation) {
    auto h = oneObject();
    Object& a = h->object("A");
    a.transform().setLocalEulerAngles({0, 30, 0});
    const Quat start = a.transform().localRotation();
    h->engine().tweens().shakeRotation(a, 1.0f, {0, 0, 20}, 10, 90, true);
    float biggest = 0;
    for (int i = 0; i < 9; ++i) {
        h->frames(1);
        // Multiplying by the inverse of the start leaves only the rotation away from it, so the 30
        // degree tilt does not count as shaking.
        biggest = std::max(biggest, glm::degrees(glm::angle(glm::inverse(start) * a.transform().localRotation())));
    }
    EXPECT_GT(biggest, 3.0f);  // it really shakes
    h->frames(5);
    // The shake lasts 1 s and 14 frames have run, so it is over; the limit allows about half a
    // degree.
    EXPECT_GT(std::abs(glm::dot(a.transform().localRotation(), start)), 0.99999f);
}
