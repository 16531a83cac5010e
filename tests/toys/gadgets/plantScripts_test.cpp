// The plants: a finger pulls a plant out, its parts fall, and the ninth
// plant out plants the pots anew three seconds later.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Plays the "plants" scene with a simulated finger and checks what pulling a plant does. The
// fixture loads the scene and runs one frame, so each test starts with the plants in place. A pull
// is made by touching a plant's Stem, while the sign that it has been pulled is the box collider
// on the plant's root being switched off. Pulses, sounds and scene requests are read back from the
// harness's recorded events.
class Plants : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("plants");
    void SetUp() override { h->frames(1); }
    std::string plant(int i) { return "Plant" + std::to_string(i); }
    bool armed(int i) { return h->component<BoxCollider>(plant(i)).enabled(); }
    void tap(int i) {
        h->fingerDown(0, plant(i) + "/Stem");
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
};

}  // namespace

TEST_F(Plants, APulledPlantIsDisarmedAndItsPartsFall) {
    // Taken before the tap, because the later drop is measured against this starting height.
    const float stemY = h->object("Plant4/Stem").transform().position().y;
    tap(4);
    EXPECT_FALSE(armed(4));
    EXPECT_TRUE(armed(3));
    for (const char* part : {"Stem", "LeafL", "LeafR", "Flower"}) {
        const RigidBody& body = h->component<RigidBody>(plant(4) + "/" + part);
        EXPECT_FALSE(body.isKinematic()) << part;
        EXPECT_TRUE(body.useGravity()) << part;
    }
    EXPECT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "soft");
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("sound.play")[0]["object"], "Plant4");
    // Sixty frames are about one second, time enough for gravity to show in the stem's height.
    h->frames(60);
    EXPECT_LT(h->object("Plant4/Stem").transform().position().y, stemY - 0.3f) << "the stem drops";
    // Tapping it again does nothing.
    tap(4);
    EXPECT_EQ(h->count("haptic.impact"), 1u);
}

TEST_F(Plants, ASweepPullsEachPlantItCrossesOnce) {
    h->fingerDown(0, "Plant0/Stem");
    h->frames(1);
    // The finger stays down and goes back over plants 1 and 0, so five visits to three plants must
    // give just three sounds.
    for (int i : {1, 2, 1, 0}) {
        h->fingerMove(0, plant(i) + "/Stem");
        h->frames(2);
    }
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(h->count("sound.play"), 3u);
    for (int i : {0, 1, 2}) EXPECT_FALSE(armed(i)) << i;
}

TEST_F(Plants, WithVibrationOffThereIsNoPulse) {
    game::Home::isVibrate = false;
    tap(0);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
    EXPECT_EQ(h->count("sound.play"), 1u);
}

TEST_F(Plants, TheNinthPlantPlantsThePotsAnewThreeSecondsLater) {
    for (int i = 0; i < 8; ++i) tap(i);
    // About four seconds, longer than the three-second delay, so a restart set off by the eighth
    // plant would show up here.
    h->frames(240);
    EXPECT_EQ(h->count("scene.request"), 0u) << "eight plants are not enough";
    tap(8);
    // Read after the tap's two frames, so the pull itself is a frame or so earlier; the 0.05 s
    // tolerance below covers that.
    const double pulled = h->engine().time();
    h->frames(200);
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["index"], h->scene().buildIndex());
    // The equality above would also hold if both indices were zero or negative, so this pins the
    // index down as well.
    EXPECT_GT(h->scene().buildIndex(), 0);
    EXPECT_FALSE(requests[0]["async"].get<bool>());
    EXPECT_NEAR(requests[0]["t"].get<double>() - pulled, 3.0, 0.05);
}
