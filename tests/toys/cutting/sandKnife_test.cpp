// The kinetic sand in its own scene file: the knife held in its lane, the
// slice opening with the knife's depth, the hop back and its pause, the
// reload after eleven slices, and the colour cycle kept in the prefs.
#include <gtest/gtest.h>

#include "engine/io/scene_loader.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"
#include "toys/cutting/sandCutting.hpp"

using namespace fb;
using namespace fb::test;
using nlohmann::json;

namespace {

constexpr const char* kKnife = "KnifeRig/knife";

class Sand : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h;

    void open(HarnessOptions o = {}) {
        h = Harness::scene("sand", o);
        h->frames(1);
    }
    void SetUp() override { open(); }

    Transform& knife() { return h->object(kKnife).transform(); }
    json knifeField(const std::string& f) { return field(*h, kKnife, "sandKnife", f); }
    float weight(int slice) { return h->component<MeshRenderer>("Sand/ani_" + std::to_string(slice)).blendShapeWeight(0); }
    float laneZ(int i) { return knifeField("knifePos")[i][2].get<float>(); }

    // The pointer over a world point at the knife's x, in the current lane.
    Vec2 over(float worldY) { return screenOf(*h, {0, worldY, knife().position().z}); }

    void grab() {
        h->mouseDown(over(knife().position().y + 1.6f));
        h->frames(1);
    }
    // Presses the knife and pulls it all the way down, then lets go.
    void cutOneSlice() {
        grab();
        for (float y : {9.0f, 6.0f, 3.0f, -4.0f}) {
            h->mouseMove(over(y + 1.6f));
            h->frames(1);
        }
        h->mouseUp();
        h->frames(1);
    }
};

TEST_F(Sand, TheKnifeIsHeldInItsLaneAndBetweenItsBounds) {
    grab();
    ASSERT_EQ(knifeField("isMouseDrag"), true);
    // Sideways and far up: back on x 3.69 in the first lane, no higher than 11.9.
    h->mouseMove(screenOf(*h, {-6, 30, 8}));
    h->frames(1);
    EXPECT_FLOAT_EQ(knife().localPosition().x, 3.69f);
    EXPECT_FLOAT_EQ(knife().localPosition().z, laneZ(0));
    EXPECT_FLOAT_EQ(knife().localPosition().y, 11.9f);
    // Far down: it stops on the floor at 2.1.
    h->mouseMove(screenOf(*h, {4, -20, 0}));
    h->frames(1);
    EXPECT_FLOAT_EQ(knife().localPosition().y, 2.1f);
    EXPECT_FLOAT_EQ(knife().localPosition().x, 3.69f);
}

TEST_F(Sand, ThePressAndReleaseInOneFrameMoveNothing) {
    const Vec3 before = knife().localPosition();
    h->mouseDown(over(knife().position().y + 1.6f));
    h->mouseUp();
    h->frames(2);
    EXPECT_EQ(knife().localPosition(), before);
    EXPECT_EQ(knifeField("isMouseDrag"), false);
}

TEST_F(Sand, TheSliceOpensWithTheKnifesDepthAndClosesAsItRises) {
    grab();
    h->mouseMove(over(11.7f + 1.6f));  // still above the sand
    h->frames(2);
    EXPECT_EQ(weight(12), 0);
    EXPECT_EQ(h->count("sound.play"), 0u);

    h->mouseMove(over(8.5f + 1.6f));
    h->frames(1);
    const float deep = knife().position().y;
    ASSERT_LT(deep, 11.1f);
    EXPECT_NEAR(weight(12), 5 * (11.1f - deep), 1e-3f);
    EXPECT_EQ(h->count("sound.play"), 1u);

    h->mouseMove(over(10.0f + 1.6f));
    h->frames(1);
    const float higher = knife().position().y;
    ASSERT_GT(higher, deep);
    EXPECT_NEAR(weight(12), 5 * (11.1f - higher), 1e-3f);
    EXPECT_EQ(weight(11), 0) << "the next slice waits its turn";
    EXPECT_EQ(h->count("sound.play"), 1u) << "the noise goes on, it does not restart";
}

TEST_F(Sand, ASliceFinishesAtFortyFiveAndTheKnifeHopsBackAfterAPause) {
    grab();
    h->mouseMove(over(3.5f + 1.6f));
    h->frames(1);
    ASSERT_EQ(knifeField("cutVal"), 0);
    const float last = weight(12);
    ASSERT_GT(last, 30);
    h->mouseMove(over(-5));
    h->frames(1);
    // The first slice keeps the last weight it had below 45.
    EXPECT_FLOAT_EQ(weight(12), last);
    EXPECT_EQ(knifeField("cutVal"), 1);
    EXPECT_EQ(knifeField("count"), 11);
    EXPECT_EQ(knifeField("isMouseDrag"), false) << "the drag ends with the slice";
    EXPECT_EQ(game::sandCutting::playIt, 0);
    EXPECT_EQ(h->count("sound.stop"), 1u);

    // The finger still down moves nothing now; the knife lands at its rest place.
    h->mouseMove(over(6));
    h->frames(7);
    const json rest = knifeField("knifePos")[0];
    EXPECT_NEAR(knife().localPosition().y, rest[1].get<float>(), 1e-4f);
    EXPECT_NEAR(knife().localPosition().z, rest[2].get<float>(), 1e-4f);
    EXPECT_EQ(game::sandCutting::playIt, 0) << "still pausing";
    h->frames(24);  // 0.4 s after the hop
    EXPECT_EQ(game::sandCutting::playIt, 1);
}

TEST_F(Sand, DuringThePauseTheWeightMovesButNothingFinishes) {
    cutOneSlice();
    ASSERT_EQ(knifeField("cutVal"), 1);
    ASSERT_EQ(game::sandCutting::playIt, 0);
    h->frames(8);  // landed, still pausing
    grab();
    h->mouseMove(over(-5));
    h->frames(1);
    EXPECT_FLOAT_EQ(weight(11), 45 - 3) << "the second slice settles three points less open";
    EXPECT_EQ(knifeField("cutVal"), 1);
    EXPECT_EQ(knifeField("isMouseDrag"), true);
    h->frames(30);  // the pause runs out with the knife still down
    EXPECT_EQ(knifeField("cutVal"), 2);
}

TEST_F(Sand, ElevenSlicesReloadTheSandOnceByItsBuildIndex) {
    const int index = h->engine().loader().activeSceneIndex();
    for (int i = 0; i < 11; ++i) {
        cutOneSlice();
        h->frames(40);  // the hop and the pause
        ASSERT_EQ(knifeField("cutVal"), i + 1) << "slice " << i;
    }
    // Presses after the last slice no longer move the knife.
    const Vec3 at = knife().localPosition();
    grab();
    h->mouseMove(over(4));
    h->frames(2);
    EXPECT_EQ(knife().localPosition(), at);

    h->frames(80);
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["index"], index);
    EXPECT_EQ(requests[0]["async"], true);
    EXPECT_EQ(h->prefs().getInt("loadScene"), 11);
    EXPECT_EQ(h->count("scene.loaded"), 2u);
    EXPECT_EQ(field(*h, kKnife, "sandKnife", "cutVal"), 0) << "the fresh sand starts over";
    EXPECT_EQ(h->prefs().getInt("matVal"), 2) << "and wears the next colour";
}

Color sliceColour(Harness& h) { return h.component<MeshRenderer>("Sand/ani_12").material().baseColor; }

TEST(SandColours, EachVisitWearsTheNextSandAndAStoredPlaceOutsideTheListStartsOver) {
    const json scene = sceneJson("sand");
    const json palette = scene["materials"];
    auto colourOf = [&](int i) {
        auto h = Harness::json(json{{"materials", palette},
                                    {"objects", {{{"name", "S"},
                                                  {"components", {{{"type", "mesh"}, {"material", "sand" + std::to_string(i)}}}}}}}}
                                   .dump());
        return h->component<MeshRenderer>("S").material().baseColor;
    };
    struct Case {
        std::optional<int> stored;
        int worn, next;
    };
    for (const Case& c : {Case{std::nullopt, 0, 1}, Case{1, 1, 2}, Case{2, 2, 3}, Case{4, 4, 0}, Case{-3, 0, 1},
                          Case{17, 0, 1}}) {
        HarnessOptions o;
        if (c.stored) o.prefs.push_back({"matVal", *c.stored});
        auto h = Harness::scene("sand", o);
        h->frames(1);
        EXPECT_EQ(sliceColour(*h), colourOf(c.worn)) << (c.stored ? *c.stored : -99);
        EXPECT_EQ(h->prefs().getInt("matVal"), c.next) << (c.stored ? *c.stored : -99);
    }
}

TEST(SandLoad, ScenesTheKnifeCannotPlayAreRefused) {
    {
        json s = sceneJson("sand");
        topObject(s, "Sand")["behaviours"][0]["myMat"] = json::array();
        expectRefused(s, "myMat");
    }
    {
        json s = sceneJson("sand");
        auto& knife = topObject(s, "KnifeRig")["children"][0]["behaviours"][0];
        knife["knifePos"].erase(knife["knifePos"].begin());
        expectRefused(s, "needs at least 11 entries, has 10");
    }
    {
        json s = sceneJson("sand");
        auto& slices = topObject(s, "Sand")["children"];
        slices.erase(slices.begin() + 4);  // ani_8
        expectRefused(s, "ani_8");
    }
    {
        json s = sceneJson("sand");
        topObject(s, "Sand")["behaviours"][0]["myMat"][1] = "no_such_sand";
        expectRefused(s, "myMat/1");
    }
}

}  // namespace
