// The melon in its own scene file: a set of seeds on the first frame, each
// seed flicked once with a sound and a light pulse, a fresh set every 22
// flicks and never more than three sets.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "engine/scene/ref.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"

using namespace fb;
using namespace fb::test;
using nlohmann::json;

namespace {

class Melon : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("melon");
    void SetUp() override { h->frames(1); }

    Transform& sets() { return h->object("Melon/SeedSets").transform(); }
    Object& newestSeed(std::size_t i) { return sets().child(sets().childCount() - 1).child(i).object(); }
    void touch(Object& seed) {
        h->mouseDown(screenOf(*h, seed.transform().position()));
        h->frames(1);
        h->mouseUp();
        h->frames(1);
    }
};

TEST_F(Melon, TheFirstFrameLaysOneSetAndAFlickedSeedIsFlickedOnce) {
    ASSERT_EQ(sets().childCount(), 1u);
    Object& seed = newestSeed(3);
    EXPECT_EQ(seed.tag(), "Beej");
    touch(seed);
    EXPECT_EQ(seed.tag(), "hitBeej");
    EXPECT_FALSE(seed.get<RigidBody>()->isKinematic());
    EXPECT_EQ(h->count("sound.play"), 1u);
    const auto pulses = h->events("haptic.impact");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0]["style"], "light");
    EXPECT_EQ(field(*h, "melonManager", "melonScript", "countVal"), 1);

    // The seed leaves upwards; touching where it is again does nothing more.
    h->frames(10);
    EXPECT_GT(seed.transform().position().y, 0.9f);
    touch(seed);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(field(*h, "melonManager", "melonScript", "countVal"), 1);
}

TEST_F(Melon, EveryTwentyTwoFlicksLayANewSetAndAtMostThreeStay) {
    for (int round = 0; round < 4; ++round) {
        std::vector<Ref<Object>> seeds;
        for (const auto& seed : sets().child(sets().childCount() - 1).children()) seeds.emplace_back(seed.get());
        ASSERT_EQ(seeds.size(), 22u);
        for (auto& seed : seeds) {
            ASSERT_TRUE(seed);
            touch(*seed);
            h->frames(100);  // out of the way before the next touch, gone into the bin below
        }
        EXPECT_EQ(sets().childCount(), std::min<std::size_t>(round + 2, 3)) << "round " << round;
    }
    EXPECT_EQ(h->count("clone"), 5u);
    EXPECT_EQ(h->count("sound.play"), 88u);
    // The newest set lies in place with its seeds turned every way.
    const Transform& newest = sets().child(sets().childCount() - 1);
    EXPECT_EQ(newest.localPosition(), Vec3(0));
    for (const auto& seed : newest.children()) EXPECT_EQ(seed->tag(), "Beej");
}

TEST(MelonLoad, SeedsThatCannotBeFlickedAreRefused) {
    {
        json s = sceneJson("melon");
        topObject(s, "Seeds")["children"][5]["tag"] = "seed";
        expectRefused(s, "not tagged \"Beej\"");
    }
    {
        json s = sceneJson("melon");
        topObject(s, "melonManager")["name"] = "manager";
        expectRefused(s, "melonManager");
    }
}

}  // namespace
