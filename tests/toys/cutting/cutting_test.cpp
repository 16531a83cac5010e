// The block cutter in its own scene file: the cutter dragged along its rail
// knocks out every piece it meets, each counted once; the 34th brings a new
// block and the next colour for the block and the wall.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.hpp"
#include "engine/physics/rigid_body.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"
#include "toys/cutting/cutting.hpp"

using namespace fb;
using namespace fb::test;
using nlohmann::json;

namespace {

class Blocks : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("blocks");
    void SetUp() override { h->frames(1); }

    Transform& cutter() { return h->object("CutRig/cutter").transform(); }
    // Drags the cutter by its grip along the rail to world x `to`, a little each frame.
    void sweep(float to) {
        const Vec3 grip = cutter().position() + Vec3(0, 0.48f, 0);
        h->mouseDown(screenOf(*h, grip));
        h->frames(1);
        const float from = cutter().position().x;
        const int steps = int(std::abs(to - from) / 0.01f) + 1;
        for (int i = 1; i <= steps; ++i) {
            const float x = from + (to - from) * float(i) / float(steps);
            h->mouseMove(screenOf(*h, {x, grip.y, grip.z}));
            h->frames(1);
        }
        h->mouseUp();
        h->frames(1);
    }
    Color colourOf(const std::string& path) { return h->component<MeshRenderer>(path).material().baseColor; }
};

TEST_F(Blocks, TheCutterKnocksOutEachPieceItMeetsOnce) {
    sweep(-0.3f);
    const int cut = game::cutting::countObj;
    EXPECT_GT(cut, 5);
    EXPECT_LT(cut, 34);
    EXPECT_EQ(h->count("haptic.impact"), std::size_t(cut));
    EXPECT_EQ(h->object("Block/piece00").tag(), "cutobj");
    EXPECT_FALSE(h->component<RigidBody>("Block/piece00").isKinematic());
    EXPECT_EQ(h->object("Block/piece33").tag(), "cut");
    const auto lines = h->logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "working wellpiece00"), lines.end());

    // Back over the same pieces: nothing is counted twice; the cut ones go 2 s after their cut.
    sweep(-0.78f);
    EXPECT_EQ(game::cutting::countObj, cut);
    h->frames(130);
    EXPECT_EQ(h->tryObject("Block/piece00"), nullptr);
    EXPECT_NE(h->tryObject("Block/piece33"), nullptr);
}

TEST_F(Blocks, TheThirtyFourthPieceBringsANewBlockInTheNextColour) {
    const Color first = colourOf("Wall/stripe00");
    sweep(0.67f);
    EXPECT_EQ(game::cutting::countMat, 1);
    EXPECT_EQ(h->count("clone"), 1u);
    // The new block slides in round the cutter resting at the far end: what it
    // meets there counts towards the new block.
    EXPECT_LE(game::cutting::countObj, 2);
    h->frames(40);
    EXPECT_EQ(h->tryObject("Block"), nullptr) << "the old block is gone";
    Object& block = *h->object("Manager").get<game::cutting>()->destObj;
    ASSERT_TRUE(block.activeSelf()) << "the clone, not the hidden template";
    const Color second = colourOf("Wall/stripe20");
    EXPECT_NE(second, first);
    EXPECT_EQ(block.transform().child(20).object().get<MeshRenderer>()->material().baseColor, second);
    EXPECT_EQ(colourOf("Wall/stripe00"), second);
    EXPECT_NEAR(block.transform().localPosition().z, 0, 1e-5f) << "slid into place";

    // The next pass round the cycle.
    sweep(-0.78f);
    EXPECT_EQ(game::cutting::countMat, 2);
    EXPECT_EQ(h->count("clone"), 2u);
}

TEST(BlocksLoad, ABlockThatCannotBeCutIsRefused) {
    {
        json s = sceneJson("blocks");
        auto& piece = topObject(s, "BlockTemplate")["children"][0]["object"];
        piece["components"].erase(piece["components"].begin() + 2);  // the body
        expectRefused(s, "has no rigid body");
    }
    {
        json s = sceneJson("blocks");
        auto& piece = topObject(s, "BlockTemplate")["children"][0]["object"];
        piece["components"].erase(piece["components"].begin() + 1);  // the collider
        expectRefused(s, "has no collider");
    }
    {
        json s = sceneJson("blocks");
        topObject(s, "BlockTemplate")["children"][0]["repeat"]["count"] = 33;
        expectRefused(s, "exactly 34 pieces, has 33");
    }
    {
        json s = sceneJson("blocks");
        topObject(s, "Manager")["behaviours"][0]["matColor"] = json::array();
        expectRefused(s, "matColor");
    }
}

}  // namespace
