// The pipe crusher: a pipe a second down the chute, a tap crushes one and
// counts it, and a crushed pipe or empty space answers no tap.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class PipeCrusher : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("crusher");
    void SetUp() override { h->frames(1); }

    std::string counter() { return h->component<UIText>("Counter/Card/Count").text(); }
    // The pipe lowest on the chute that is still whole.
    Object* wholePipe() {
        Object* best = nullptr;
        h->scene().forEach([&](Object& o) {
            // The largest z is the lowest place on the chute. Crushed pipes drop out because their
            // tag has become "pipehit"; with no whole pipe the result is null, so callers check it
            // first.
            const bool lower = !best || o.transform().position().z > best->transform().position().z;
            if (o.compareTag("pipe") && lower) best = &o;
        });
        return best;
    }
    // Press and release each get a frame, so a following tap starts with the button up.
    void tap(Vec2 p) {
        h->mouseDown(p);
        h->frames(1);
        h->mouseUp();
        h->frames(1);
    }
};

TEST_F(PipeCrusher, APipeComesEverySecondAfterARandomFirstWait) {
    h->frames(60 * 6);
    const auto clones = h->events("clone");
    // The latest possible start still gives five within six seconds: 1.5, 2.5, 3.5, 4.5 and 5.5 s.
    ASSERT_GE(clones.size(), 5u);
    // A clone can only appear on a frame, so its time may run one frame past the limit.
    EXPECT_LE(clones[0]["t"].get<double>(), 1.5 + 1.0 / 60);
    for (std::size_t i = 1; i < clones.size(); ++i)
        EXPECT_NEAR(clones[i]["t"].get<double>() - clones[i - 1]["t"].get<double>(), 1.0, 1.0 / 60 + 1e-6) << i;
    for (auto& c : clones) {
        const std::string t = c["template"];
        EXPECT_TRUE(t == "PipeA" || t == "PipeB" || t == "PipeC") << t;
    }
}

TEST_F(PipeCrusher, ATapCrushesAPipeOnceAndCountsIt) {
    EXPECT_EQ(counter(), "0");
    // Even after the longest first wait, pipes have come at 1.5, 2.5 and 3.5 s, so there is one to
    // tap.
    h->frames(60 * 4);
    Object* pipe = wholePipe();
    ASSERT_NE(pipe, nullptr);
    const Vec2 at = screenOf(*h, pipe->transform().position());
    // Pressed by hand instead of through tap, so the checks run with the button still down: the
    // press crushes, not the release.
    h->mouseDown(at);
    h->frames(1);
    EXPECT_EQ(counter(), "1");
    EXPECT_EQ(pipe->tag(), "pipehit");
    EXPECT_EQ(pipe->transform().parent(), &h->object("Crushed").transform());
    // Without this, a pipe with no pieces would pass the loop below unchecked.
    ASSERT_GT(pipe->transform().childCount(), 0u);
    for (const auto& piece : pipe->transform().children()) {
        EXPECT_TRUE(piece->get<SphereCollider>()->enabled());
        EXPECT_FALSE(piece->get<RigidBody>()->isKinematic());
        EXPECT_TRUE(piece->get<RigidBody>()->useGravity());
    }
    ASSERT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "soft");
    EXPECT_EQ(h->count("sound.play"), 1u);
    h->mouseUp();
    h->frames(1);
    // The same place again, at once: the crushed pipe no longer answers.
    tap(at);
    // The counts run from the start of the scene, so a 1 here means the second tap added nothing.
    EXPECT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(counter(), "1");
}

TEST_F(PipeCrusher, TappingTheSkyOrACrushedPipeDoesNothing) {
    h->frames(60 * 4);
    tap({540, 1650});  // the sky above the hopper
    EXPECT_EQ(h->count("haptic.impact"), 0u);
    EXPECT_EQ(h->count("sound.play"), 0u);
    EXPECT_EQ(counter(), "0");
    Object* pipe = wholePipe();
    ASSERT_NE(pipe, nullptr);
    pipe->setTag("pipehit");  // as a crush leaves it, collider and all
    // Only the tag sets this pipe apart from one that would be crushed, so the tag alone must turn
    // the tap away.
    tap(screenOf(*h, pipe->transform().position()));
    EXPECT_EQ(h->count("haptic.impact"), 0u);
    EXPECT_EQ(counter(), "0");
}

TEST_F(PipeCrusher, EmptiedCrushedPipesAreClearedOneTapLater) {
    h->frames(60 * 4);
    Object* first = wholePipe();
    ASSERT_NE(first, nullptr);
    tap(screenOf(*h, first->transform().position()));
    // The id is kept because the pipe is destroyed later, when the pointer could no longer be
    // used.
    const std::uint64_t firstId = first->id();
    // Its pieces roll off the chute into the bin and are swallowed there.
    h->frames(60 * 5);
    bool emptied = false;
    // The flag stays false if the pipe has already gone, so the assertion also proves that the
    // emptied pipe was still waiting before the next tap.
    for (const auto& c : h->object("Crushed").transform().children())
        if (c->id() == firstId) emptied = c->transform().childCount() == 0;
    ASSERT_TRUE(emptied);
    Object* next = wholePipe();
    ASSERT_NE(next, nullptr);
    tap(screenOf(*h, next->transform().position()));
    // One more frame for the clearing that the second crush sets off.
    h->frames(1);
    for (const auto& c : h->object("Crushed").transform().children()) EXPECT_NE(c->id(), firstId);
}

TEST(Crusher, TenMinutesOfTappingKeepTheSceneBounded) {
    auto h = Harness::scene("crusher");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    std::size_t most = 0;
    for (int second = 0; second < 600; ++second) {
        // A tap every other second, at most 300 in all, while a pipe comes every second: about
        // half are never tapped, and those must not pile up either.
        if (second % 2 == 0) {
            Object* pipe = nullptr;
            h->scene().forEach([&](Object& o) {
                // Takes the last match in visiting order, not the lowest pipe; any whole one below
                // height 17 will do.
                if (o.compareTag("pipe") && o.transform().position().y < 17) pipe = &o;
            });
            if (pipe) {
                h->mouseDown(screenOf(*h, pipe->transform().position()));
                h->frames(1);
                h->mouseUp();
            }
        }
        h->frames(60);
        // Sampled once a second, so the peak covers the whole run and not just its end.
        most = std::max(most, h->liveObjectCount());
    }
    EXPECT_GT(std::stoi(h->component<UIText>("Counter/Card/Count").text()), 100);
    // A few pipes on the chute and the pieces of a few crushed ones.
    EXPECT_LE(most, atStart + 80);
}

TEST(Crusher, RandomFingersKeepTheSceneBounded) {
    auto h = Harness::scene("crusher");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    // The fixed seed repeats the same 3000 frames, about 50 s, on each run. All fingers are lifted
    // before it returns, and the count is checked only then.
    randomFingers(*h, 3000, 5);
    EXPECT_LE(h->liveObjectCount(), atStart + 80);
}

}  // namespace
