// The chopping board in its own scene file: a chop per press, the knife's
// 0.11 s in which presses are ignored, the pieces falling in order, and one
// fresh vegetable of the other kind for each one finished.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"

using namespace fb;
using namespace fb::test;
using nlohmann::json;

namespace {

// A piece with no body counts as not fallen, and so does one only half released: its body has to
// be both non-kinematic and under gravity.
bool fallen(Object& piece) {
    auto* body = piece.get<RigidBody>();
    return body && !body->isKinematic() && body->useGravity();
}

class Chopping : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h;
    // Replaces the harness, so a test can call it again with an edited scene after SetUp. The
    // frame lets first-frame work finish before anything is checked.
    void open(const json& scene) {
        h = Harness::json(scene.dump());
        h->frames(1);
    }
    void SetUp() override { open(sceneJson("chopping")); }

    // Steps one frame with the button down. The release gets no frame of its own, so callers step
    // on before they press again.
    void press() {
        h->mouseDown(Vec2(300, 300));
        h->frames(1);
        h->mouseUp();
    }
    // Goes by current place among the children, so an index may mean another piece once one is
    // destroyed; the test that removes one looks pieces up by name afterwards.
    Object& piece(int i) { return h->object("Board/Pieces").transform().child(std::size_t(i)).object(); }
    int countObj() { return field(*h, "Chopper", "cuttingScript", "countObj").get<int>(); }
    std::vector<std::string> clones() {
        std::vector<std::string> out;
        for (auto& e : h->events("clone")) out.push_back(e["template"]);
        return out;
    }
};

TEST_F(Chopping, EachChopIsOneSoftPulseAndOneSoundAndPressesDuringTheChopAreIgnored) {
    press();
    EXPECT_EQ(h->count("sound.play"), 1u);
    const auto pulses = h->events("haptic.impact");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0]["style"], "soft");
    EXPECT_TRUE(fallen(piece(0)));
    EXPECT_FALSE(fallen(piece(1)));

    // 0.05 s later the knife is still on its way: ignored, and not kept for later.
    h->frames(2);
    press();
    // Twenty frames, a third of a second, outlast the 0.11 s, so a press kept for later would show
    // here as a second sound.
    h->frames(20);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(countObj(), 1);
    EXPECT_FALSE(fallen(piece(1)));

    press();
    EXPECT_EQ(h->count("sound.play"), 2u);
    EXPECT_EQ(h->count("haptic.impact"), 2u);
    EXPECT_TRUE(fallen(piece(1)));
}

TEST_F(Chopping, WithVibrationOffAChopMakesNoPulse) {
    game::Home::isVibrate = false;
    press();
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
    // The flag is static and outlives the harness, so it is put back for later tests. The checks
    // above are EXPECTs, which do not leave the test on failure.
    game::Home::isVibrate = true;
}

TEST_F(Chopping, EachFinishedVegetableBringsOneBoardOfTheOtherKind) {
    const std::size_t carrot = h->object("Board/Pieces").transform().childCount();
    // One chop fewer than there are pieces: with 5 pieces, i runs from 0 to 3, and the last piece
    // needs no chop of its own.
    for (std::size_t i = 0; i + 1 < carrot; ++i) {
        press();
        // With the frame inside press this makes 11, about 0.18 s, so the next press is not
        // ignored.
        h->frames(10);
    }
    EXPECT_EQ(clones(), std::vector<std::string>{"VegB"});
    h->frames(120);  // the board goes, the next one arrives, nothing more is sent for
    EXPECT_EQ(clones(), std::vector<std::string>{"VegB"});
    EXPECT_EQ(h->tryObject("Board"), nullptr) << "the old board is gone";
    json file = sceneJson("chopping");
    const std::size_t cucumber = topObject(file, "VegB")["children"][0]["children"].size();
    // Equal counts would hide a script that went on using the first board's size for the second.
    ASSERT_NE(cucumber, carrot);
    for (std::size_t i = 0; i + 1 < cucumber; ++i) {
        press();
        h->frames(10);
    }
    h->frames(120);
    EXPECT_EQ(clones(), (std::vector<std::string>{"VegB", "VegA"}));
}

TEST_F(Chopping, AOnePieceVegetableIsSentOnAtOnceAndOnlyOnce) {
    json scene = sceneJson("chopping");
    auto& pieces = topObject(scene, "Board")["children"][0]["children"];
    // Keeps only p00, so there is nothing left to cut apart.
    pieces.erase(pieces.begin() + 1, pieces.end());
    open(scene);
    EXPECT_EQ(clones(), std::vector<std::string>{"VegB"}) << "on the first frame, without a chop";
    h->frames(60);
    EXPECT_EQ(clones(), std::vector<std::string>{"VegB"});
    EXPECT_TRUE(fallen(h->object("Board/Pieces/p00")));
}

TEST_F(Chopping, APieceTakenEarlyDoesNotMakeTheNextChopSkipOne) {
    h->scene().destroy(&piece(1));
    // Lets the destruction take effect before the first chop.
    h->frames(1);
    press();
    h->frames(10);
    press();
    h->frames(10);
    EXPECT_TRUE(fallen(h->object("Board/Pieces/p00")));
    // The second press is spent on the gap: p00 falls on the first, nothing on the second, and p02
    // on the third while p03 still holds.
    EXPECT_FALSE(fallen(h->object("Board/Pieces/p02"))) << "the second chop took the piece that was already gone";
    press();
    h->frames(1);
    EXPECT_TRUE(fallen(h->object("Board/Pieces/p02")));
    EXPECT_FALSE(fallen(h->object("Board/Pieces/p03")));
}

// Each block parses the file afresh and breaks one thing, so the faults cannot mix.
TEST(ChoppingLoad, ABoardWithoutItsTwoVegetablesOrKnifeHeightsIsRefused) {
    {
        json s = sceneJson("chopping");
        topObject(s, "Chopper")["behaviours"][0]["obj"] = json::array({"@VegA"});
        expectRefused(s, "needs at least 2 entries, has 1");
    }
    {
        json s = sceneJson("chopping");
        topObject(s, "Chopper")["behaviours"][0]["knifePos"] = json::array({1.0});
        expectRefused(s, "knifePos");
    }
    {
        json s = sceneJson("chopping");
        topObject(s, "VegA").erase("children");
        expectRefused(s, "pieces as its first child");
    }
}

TEST(Lemon, TheLemonTurnsOnceAboutItsOwnAxesAsTheSceneStarts) {
    auto h = Harness::scene("lemon");
    Transform& lemon = h->object("Board/Pieces").transform();
    const Quat before = lemon.localRotation();
    h->frames(45);
    // A full turn about y and a quarter about z, about its own axes.
    const Quat expected = before * quatFromEuler({0, 0, 90});
    // A quaternion and its negative are the same rotation, hence the abs. A dot product of 0.9999
    // allows an error of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(lemon.localRotation(), expected)), 0.9999f);
}

}  // namespace
