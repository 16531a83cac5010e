// The soap bar in its own scene: the knife knocks out each piece it meets,
// once, with a light pulse; after the 80th the knife glides home, a new bar
// comes, and the knife is the player's again 0.8 s later.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "mechanics/drag_knife.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"
#include "toys/cutting/soapScene.hpp"

using namespace fb;
using namespace fb::test;
using game::soapScene;

namespace {

class SoapSlicing : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("soap");
    void SetUp() override { h->frames(1); }

    Object& knife() { return h->object("knife"); }
    float knifeY() { return knife().transform().localPosition().y; }
    bool draggable() { return knife().get<game::drag_knife>() != nullptr; }
    std::size_t pulses() { return h->count("haptic.impact"); }

    // Takes the knife by its blade; `to` moves the finger to where the blade would be `dy` lower.
    Vec3 grab() {
        const Vec3 at = h->object("knife/Blade").transform().position();
        h->fingerDown(0, screenOf(*h, at));
        h->frames(1);
        return at;
    }
    void slideTo(const Vec3& grabbed, float dy) {
        h->fingerMove(0, screenOf(*h, grabbed - Vec3(0, dy, 0)));
        h->frames(1);
    }
};

TEST_F(SoapSlicing, EachPieceTheKnifeMeetsCountsOnceWithALightPulse) {
    const Vec3 at = grab();
    // Down a little at a time to the middle of the bar, up again and down again.
    std::vector<float> path;
    for (int i = 1; i <= 20; ++i) path.push_back(0.1f * i);
    for (int i = 19; i >= 0; --i) path.push_back(0.1f * i);
    for (int i = 1; i <= 20; ++i) path.push_back(0.1f * i);
    int most = 0;
    for (float dy : path) {
        slideTo(at, dy);
        // Every count has its pulse, and every counted piece wears the new tag.
        EXPECT_EQ(static_cast<std::size_t>(soapScene::soapVal), pulses());
        EXPECT_EQ(static_cast<std::size_t>(soapScene::soapVal), taggedCount(*h, "hitsoap"));
        EXPECT_GE(soapScene::soapVal, most);
        most = soapScene::soapVal;
    }
    EXPECT_GT(most, 20);
    EXPECT_LT(most, 80);
    EXPECT_EQ(taggedCount(*h, "soap"), static_cast<std::size_t>(80 - most));
    for (auto& e : h->events("haptic.impact")) EXPECT_EQ(e["style"], "light");
    // Back over pieces already out counts nothing more.
    const int before = soapScene::soapVal;
    slideTo(at, 1.0f);
    slideTo(at, 2.0f);
    EXPECT_EQ(soapScene::soapVal, before);
}

TEST_F(SoapSlicing, AtEightyTheKnifeGlidesHomeAndComesBackAfterTheNewBar) {
    const Vec3 at = grab();
    // The frame that counts the 80th takes the knife in its own frame hook.
    for (int i = 1; i <= 60 && soapScene::soapVal < 80; ++i) {
        slideTo(at, 0.1f * i);
        EXPECT_EQ(draggable(), soapScene::soapVal < 80);
    }
    ASSERT_EQ(soapScene::soapVal, 81);
    EXPECT_EQ(taggedCount(*h, "hitsoap"), 80u);
    EXPECT_FALSE(draggable());
    // The finger still down, and a new press: the knife goes its own way home.
    slideTo(at, 0.0f);
    h->fingerUp(0);
    h->frames(2);
    grab();
    slideTo(at, 3.0f);
    const auto clonesBefore = h->events("clone").size();
    h->frames(30);
    EXPECT_NEAR(knifeY(), 2.39f, 1e-3f);
    EXPECT_NEAR(knife().transform().localPosition().z, 8.24f, 1e-3f);
    const auto clones = h->events("clone");
    ASSERT_EQ(clones.size(), clonesBefore + 1);
    EXPECT_EQ(clones.back()["template"], "SoapBar");
    EXPECT_EQ(soapScene::soapVal, 0);
    EXPECT_EQ(taggedCount(*h, "soap"), 80u);
    // Given back 0.8 s after the bar, not before.
    const int barFrame = clones.back()["frame"].get<int>();
    while (static_cast<int>(h->engine().frameCount()) < barFrame + 46) {
        EXPECT_FALSE(draggable());
        h->frames(1);
    }
    h->frames(3);
    EXPECT_TRUE(draggable());
    EXPECT_NEAR(knifeY(), 2.39f, 1e-3f);  // the press made during the glide did nothing
}

TEST_F(SoapSlicing, ASwipeAcrossTheBarInOneFrameCutsEveryPiece) {
    const Vec3 at = grab();
    slideTo(at, 6.0f);  // from the top to past the bottom of the guide in one frame
    h->frames(1);
    EXPECT_GE(soapScene::soapVal, 80);
    EXPECT_EQ(h->count("haptic.impact"), 80u);
    EXPECT_EQ(taggedCount(*h, "soap"), 0u);
}

TEST_F(SoapSlicing, TheKnifeLeavesAnythingButSoapAlone) {
    // Pieces already knocked out lie under the bar; a second pass over them counts nothing.
    const Vec3 at = grab();
    slideTo(at, 1.2f);
    h->frames(1);  // the knife moves after this frame's physics: the next step meets the pieces
    const int cut = soapScene::soapVal;
    ASSERT_GT(cut, 0);
    for (int i = 0; i < 40; ++i) slideTo(at, 1.2f - 0.03f * static_cast<float>(i % 2));
    EXPECT_EQ(soapScene::soapVal, cut);
}

TEST(SoapScene, ABarOfAnotherSizeIsRefusedAtLoad) {
    const std::string text = sceneText("soap");
    try {
        Harness::json(replaced(text, "\"count\": 80", "\"count\": 79"));
        FAIL() << "a 79-piece bar was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("exactly 80"), std::string::npos) << e.what();
    }
}

TEST(SoapScene, AnHourOfSlicingKeepsTheSceneBounded) {
    auto h = Harness::scene("soap");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    std::size_t most = 0;
    // Ten minutes of quick swipes, a bar every three seconds or so.
    for (int round = 0; round < 200; ++round) {
        const Vec3 at = h->object("knife/Blade").transform().position();
        h->fingerDown(0, screenOf(*h, at));
        h->frames(1);
        for (int i = 1; i <= 10; ++i) {
            h->fingerMove(0, screenOf(*h, at - Vec3(0, 0.5f * i, 0)));
            h->frames(1);
        }
        h->fingerUp(0);
        h->frames(170);
        most = std::max(most, h->liveObjectCount());
    }
    EXPECT_GT(h->events("clone").size(), 150u);
    // At most a bar in the tub and a new one beside the scene's own objects.
    EXPECT_LE(most, atStart + 2 * 81);
    EXPECT_LE(h->liveObjectCount(), atStart + 81);
}

TEST(SoapScene, RandomFingersLeaveTheObjectCountBounded) {
    auto h = Harness::scene("soap");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    randomFingers(*h, 3000, 7);
    h->frames(300);
    EXPECT_LE(h->liveObjectCount(), atStart + 2 * 81);
}

}  // namespace
