// The slimes in their scene: a held finger dents the chosen slime, which
// springs back on release; the two squish sounds; choosing a slime.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/sound.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/toys/squeeze/squeeze_probe.hpp"
#include "toys/squeeze/MeshDeformerNew.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Holds and lifts a simulated finger on the slimes and measures the dent as the springs' largest
// displacement times the slime's scale, so it reads in world units. The dent grows while held,
// settles, and fades after release; a slime that is switched off keeps its springs as they stood.
// Sounds, slime choice, a slime of zero width and one without a mesh are checked around that.
float dent(Harness& h, const std::string& slime = "Slime1") {
    return h.component<game::MeshDeformerNew>(slime).springs().largestDisplacement() *
           h.object(slime).transform().localScale().x;
}
bool playing(Harness& h, const std::string& path) { return h.component<Sound>(path).isPlaying(); }

class Slime : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("slime");
    void SetUp() override { h->frames(2); }
};

TEST_F(Slime, EachSlimeIsAMeshOfAFewThousandVertices) {
    for (const char* s : {"Slime1", "Slime2", "Slime3"}) {
        const auto n = h->object(s).get<MeshRenderer>()->mesh()->vertexCount();
        EXPECT_GE(n, 3000u) << s;
        EXPECT_LE(n, 8000u) << s;
    }
}

TEST_F(Slime, HoldingDeepensTheDentAndReleaseSpringsBack) {
    EXPECT_EQ(dent(*h), 0.0f) << "untouched, it has not moved";
    h->fingerDown(0, "Slime1");
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        h->frames(5);
        seen.push_back(dent(*h));
    }
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    h->frames(120);
    // By now 140 frames have passed since the finger landed, and 20 more may change the dent by at
    // most 5 %.
    const float held = dent(*h);
    EXPECT_GT(held, 0.1f);
    h->frames(20);
    EXPECT_NEAR(dent(*h), held, held * 0.05f) << "the springs balance the push";
    // The drawn mesh shows it, with normals worked out for it.
    auto& mesh = h->component<MeshRenderer>("Slime1");
    EXPECT_TRUE(mesh.deformed());
    for (const Vec3& n : mesh.meshInstance().normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    // The dump shows the dent in world units.
    const auto dump = h->dump();
    // The deformer has to be the first behaviour listed on Slime1, since the field is read from
    // index 0.
    for (auto& o : dump["objects"])
        if (o["path"] == "Slime1")
            EXPECT_NEAR(o["behaviours"][0]["fields"]["maxDisplacement"].get<float>(), dent(*h), 1e-5f);

    h->fingerUp(0);
    h->frames(240);
    EXPECT_LT(dent(*h), held * 0.01f);
}

TEST_F(Slime, TheSlimeSquishRunsWhileTheFingerIsOnASlime) {
    h->fingerDown(0, "Slime1");
    h->frames(2);
    EXPECT_TRUE(playing(*h, "objS"));
    EXPECT_TRUE(playing(*h, "Squish"));
    // The sound on objS follows the slime under the finger, Squish the hold itself: moving off
    // ends the first, and the lift ends the second.
    h->fingerMove(0, Vec2(540, 1500));  // empty space above the slime
    h->frames(2);
    EXPECT_FALSE(playing(*h, "objS")) << "off every collider it stops";
    EXPECT_TRUE(playing(*h, "Squish")) << "held anywhere outside the controls";
    h->fingerUp(0);
    h->frames(1);
    EXPECT_FALSE(playing(*h, "Squish"));
}

TEST_F(Slime, HoldingOnAControlDoesNotStartTheGateSound) {
    h->fingerDown(0, Vec2(540, 230));  // the middle slime button
    h->frames(3);
    EXPECT_FALSE(playing(*h, "Squish"));
    h->fingerUp(0);
    h->frames(1);
}

TEST_F(Slime, ChoosingShowsOnlyTheChosenSlimeAndKeepsItsState) {
    h->fingerDown(0, "Slime1");
    h->frames(30);
    h->fingerUp(0);
    h->frames(1);
    h->click("Canvas/Pick2");
    h->frames(3);
    // Three frames after the click Slime1 is hidden, so the later comparison can ask for the very
    // same float: no spring step changes it while it is off.
    const float left = dent(*h);
    h->frames(30);
    EXPECT_FALSE(h->object("Slime1").activeSelf());
    EXPECT_TRUE(h->object("Slime2").activeSelf());
    EXPECT_FALSE(h->object("Slime3").activeSelf());
    EXPECT_EQ(dent(*h, "Slime1"), left) << "a hidden slime waits as it was";
    // The slimes are numbered 0 to 2; -1, 3 and 99 lie outside and leave the current choice alone.
    for (int bad : {-1, 3, 99}) {
        h->call("slimeScript", "selectSlime", bad);
        h->frames(1);
        EXPECT_TRUE(h->object("Slime2").activeSelf()) << bad;
    }
    h->call("slimeScript", "selectSlime", 1);  // the one shown is switched off and on again
    h->frames(1);
    EXPECT_TRUE(h->object("Slime2").activeSelf());
    EXPECT_FALSE(h->object("Slime1").activeSelf());
    h->call("slimeScript", "selectSlime", 0);
    h->frames(60);
    EXPECT_LT(dent(*h, "Slime1"), left) << "it springs on from where it was";
}

TEST_F(Slime, ASlimeWithNoWidthWaitsInsteadOfBreaking) {
    h->fingerDown(0, "Slime1");
    h->frames(10);
    // The spring step divides the time by the scale, so a scale of zero would give infinite or
    // undefined positions that no later frame could repair.
    h->object("Slime1").transform().setLocalScale(Vec3(0, 1, 1));
    h->frames(10);
    // The width is restored before dent is called, as it multiplies by scale x and could not show
    // a dent at zero.
    h->object("Slime1").transform().setLocalScale(Vec3(1));
    h->fingerUp(0);
    h->frames(5);
    const float d = dent(*h);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_GT(d, 0.0f);
}

TEST(SlimeScene, ASlimeWithoutAMeshIsRefusedAtLoad) {
    const char* scene = R"({"objects": [
      {"name": "Blob", "behaviours": [{"type": "MeshDeformerNew", "velocityModified": 1, "attenutedReducer": 1}]}]})";
    try {
        // Loading itself has to throw, before any frame runs; FAIL is reached only if it returns.
        Harness::json(scene);
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("no mesh"), std::string::npos) << e.what();
    }
}

}  // namespace
