// Ball toys refuse scene data they could not play, when the scene loads.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Each case puts one faulty behaviour entry into a small scene and loads it through the harness,
// which must throw a LoadError. The test then looks in the error's text for both the fault's
// wording and the place it was found. A case is pure data, so a new check needs only another row
// in the list at the end.
struct BadData {
    const char* name;
    const char* behaviour;  // the behaviour entry, written out
    // Starts with a slash and is relative to the behaviour entry: "/myMat/1" is looked for as
    // "/objects/1/behaviours/0/myMat/1".
    const char* path;       // where the fault is reported
    const char* fault;
};

class BallLoadChecks : public ::testing::TestWithParam<BadData> {};

TEST_P(BallLoadChecks, NameTheFieldAndTheFault) {
    const BadData& c = GetParam();
    // Template B and the object Thing give the entries something real to refer to. Toy must stay
    // second in the list, since the expected path counts it as object 1.
    const std::string scene = std::string(R"({"templates": {"B": {}}, "objects": [
      {"name": "Thing", "components": [{"type": "sound", "clip": "pop1"}]},
      {"name": "Toy", "behaviours": [)") + c.behaviour + "]}]}";
    try {
        Harness::json(scene);
        ADD_FAILURE() << c.name << " loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        // A substring match, so a longer path passes too: "/myMat" would also be found in
        // "/myMat/1".
        EXPECT_NE(std::string(e.what()).find(std::string("/objects/1/behaviours/0") + c.path), std::string::npos)
            << e.what();
    }
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Faults, BallLoadChecks,
    ::testing::Values(
        BadData{"GunWithoutBalls",
                R"({"type": "ball2D", "balls": [], "gun": "@Thing", "redObj": "@Thing", "objS": ["@Thing"]})", "/balls",
                "must not be empty"},
        BadData{"GunWithoutSounds",
                R"({"type": "ball2D", "balls": ["B"], "gun": "@Thing", "redObj": "@Thing", "objS": []})", "/objS",
                "needs at least one sound"},
        BadData{"GunWithoutIndicator", R"({"type": "ball2D", "balls": ["B"], "gun": "@Thing", "objS": ["@Thing"]})",
                "/redObj", "must name an object"},
        BadData{"DropWithoutColours", R"({"type": "ballScript", "ball": "B", "myMat": [], "objP": "@Thing"})", "/myMat",
                "must not be empty"},
        BadData{"DropWithAMisspeltColour",
                R"({"type": "ballScript", "ball": "B", "myMat": ["mint", "mnit"], "objP": "@Thing"})", "/myMat/1",
                "mnit"},
        BadData{"DropWithoutHolder", R"({"type": "ballScript", "ball": "B", "myMat": ["mint"]})", "/objP",
                "must name an object"},
        BadData{"CatcherWithoutBall", R"({"type": "hitColPlane", "ballParent": "@Thing"})", "/ball", "template"},
        BadData{"SwipeWithoutBody", R"({"type": "SwipeScript", "throwForceInXandY": 1})", "/rb", "rigid body"},
        BadData{"BallWithoutManager", R"({"type": "Ball", "hitS": "@Thing"})", "/manager", "must name an object"},
        BadData{"PinWithoutManager", R"({"type": "PinFall"})", "/manager", "must name an object"},
        BadData{"ManagerWithoutScreens", R"({"type": "GameManager"})", "/roundOverCanvas", "must name an object"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
