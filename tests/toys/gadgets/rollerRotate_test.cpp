// The roller rings: a tap picks a ring, the arrows spin it, and its hum
// follows its speed.
#include <gtest/gtest.h>

#include "engine/audio/sound.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Spins the rings of the "roller" scene and checks the sound that goes with them. Some tests go
// through the screen, tapping a ring's hub and then an arrow; others write a ring's angular
// velocity directly and run a frame so that the hum can react. The checks then read the hum's
// pitch, volume and playing state, or the speed of the rigid bodies.
class Roller : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("roller");
    void SetUp() override { h->frames(1); }
    Sound& hum() { return h->component<Sound>("Hum"); }
    RigidBody& body(int i) { return h->component<RigidBody>("Ring" + std::to_string(i)); }
    void tap(Vec2 p) {
        h->fingerDown(0, p);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
};

}  // namespace

TEST_F(Roller, ATapPicksARingAndTheArrowsSpinIt) {
    EXPECT_FALSE(h->object("Canvas/Directions").activeSelf());
    // Ring 2 is used and not ring 0, so that an arrow which merely drove the first ring would be
    // caught.
    tap(h->screenPoint("Ring2/Hub"));
    EXPECT_TRUE(h->object("Canvas/Directions").activeSelf());
    tap(UIRect::of(h->object("Canvas/Directions/Left")).screenCentre());
    h->frames(2);
    EXPECT_GT(glm::length(body(2).angularVelocity()), 1.0f);
    EXPECT_LT(glm::length(body(0).angularVelocity()), 1e-3f) << "the first ring was not picked";
    EXPECT_TRUE(hum().isPlaying());
}

TEST_F(Roller, TheHumFollowsTheSpeed) {
    struct Case {
        float speed, pitch, volume;
    };
    // Without drag the ring keeps the speed it is given through the frame, and the pitch can be
    // compared closely.
    body(0).setAngularDrag(0);
    // Neither 0.5 nor 1.0, so the first case passes only if the volume is really written.
    hum().setVolume(0.7f);
    // The pitch is a fifth of the speed, so 3 gives 0.6 and 12 gives 2.4. The volume is 0.5 for
    // the speeds below four and 1.0 for those above; the last case goes back below four after a
    // loud one, to show that the volume also comes down.
    const Case cases[] = {{3, 0.6f, 0.5f}, {5, 1.0f, 1.0f}, {12, 2.4f, 1.0f}, {3.5f, 0.7f, 0.5f}};
    for (const Case& c : cases) {
        body(0).setAngularVelocity({0, 0, c.speed});
        h->frames(1);
        EXPECT_NEAR(hum().pitch(), c.pitch, 1e-4f) << c.speed;
        EXPECT_FLOAT_EQ(hum().volume(), c.volume) << c.speed;
        EXPECT_TRUE(hum().isPlaying()) << c.speed;
    }
    // Near rest the hum stops.
    body(0).setAngularVelocity({0, 0, 0.09f});
    h->frames(1);
    EXPECT_FALSE(hum().isPlaying());
}

TEST(RollerHum, ASpeedOfExactlyFourLeavesTheVolumeAsItWas) {
    // Frames far shorter than a physics step, so that one frame sees the speed
    // exactly as it was set, untouched by the solver.
    auto h = Harness::scene("roller", {.dt = 1e-4f});
    h->frames(1);
    auto& body = h->component<RigidBody>("Ring0");
    auto& hum = h->component<Sound>("Hum");
    // Two values that differ from both 0.5 and 1.0, so a write from either side of the threshold
    // would be noticed.
    for (float volume : {0.3f, 0.9f}) {
        hum.setVolume(volume);
        // A frame that happens to include a physics step may alter the speed, so the frame is
        // repeated until the speed is still exactly 4 afterwards, five times at most.
        for (int tries = 0; tries < 5; ++tries) {
            body.setAngularVelocity({0, 0, 4});
            h->frames(1);
            if (glm::length(body.angularVelocity()) == 4.0f) break;
        }
        ASSERT_EQ(glm::length(body.angularVelocity()), 4.0f);
        EXPECT_FLOAT_EQ(hum.pitch(), 0.8f);
        EXPECT_FLOAT_EQ(hum.volume(), volume);
    }
}

TEST_F(Roller, ARingAtRestIsSilentAndATapOnNothingChangesNothing) {
    // A screen point meant to miss the rings: the arrows, which appear once a ring is picked, must
    // stay hidden.
    tap({30, 300});
    EXPECT_FALSE(h->object("Canvas/Directions").activeSelf());
    h->frames(5);
    EXPECT_FALSE(hum().isPlaying());
}
