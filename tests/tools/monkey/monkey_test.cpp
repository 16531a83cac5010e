// The monkey finds what a scene offers, catches the faults it is there to
// catch, and writes traces the headless run plays back frame for frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/behaviour/behaviour.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/monkey/monkey.hpp"

using fb::test::Outcome;
using fb::test::readFile;
using fb::test::runCommand;
using fb::test::TempDir;

namespace game {

// Fixture toys, each with one fault (or none) for the monkey to find.
struct Counters {
    static inline int clicks = 0, slides = 0, turns = 0;
};

// Answers its button, slider and dial.
class monkeyControls : public fb::Behaviour {
    FB_BEHAVIOUR(monkeyControls)
public:
    void pressed() { ++Counters::clicks; }
    void slid(float) { ++Counters::slides; }
    void turned(float) { ++Counters::turns; }
};
FB_DESCRIBE(monkeyControls) {
    d.method("pressed", &monkeyControls::pressed).method("slid", &monkeyControls::slid);
    d.method("turned", &monkeyControls::turned);
}

// Every new touch leaves an object behind (leak), or one that goes after a second (bounded).
class monkeySpawner : public fb::Behaviour {
    FB_BEHAVIOUR(monkeySpawner)
public:
    bool cleansUp = false;
    void update() override {
        for (const fb::Touch& t : input().touches())
            if (t.phase == fb::TouchPhase::Began) {
                fb::Object* o = scene().create("Crumb");
                if (cleansUp) destroy(o, 1.0f);
            }
    }
};
FB_DESCRIBE(monkeySpawner) { d.field("cleansUp", &monkeySpawner::cleansUp); }

// Every new touch starts an endless tween on a new object of its own.
class monkeyTweener : public fb::Behaviour {
    FB_BEHAVIOUR(monkeyTweener)
public:
    void update() override {
        for (const fb::Touch& t : input().touches())
            if (t.phase == fb::TouchPhase::Began) tweens().scale(object(), 2.0f, 1.0f).loops(-1);
    }
};
FB_DESCRIBE(monkeyTweener) {}

// Holds on to memory every frame, as a cache that is never trimmed would.
class monkeyHoarder : public fb::Behaviour {
    FB_BEHAVIOUR(monkeyHoarder)
public:
    static inline std::vector<std::vector<char>> hoard;
    void update() override { hoard.emplace_back(256 * 1024, 'x'); }
};
FB_DESCRIBE(monkeyHoarder) {}

// Breaks on the third tap.
class monkeyBreaker : public fb::Behaviour {
    FB_BEHAVIOUR(monkeyBreaker)
public:
    int taps = 0;
    void update() override {
        for (const fb::Touch& t : input().touches())
            if (t.phase == fb::TouchPhase::Began && ++taps == 3) throw std::runtime_error("the toy broke");
    }
};
FB_DESCRIBE(monkeyBreaker) {}

}  // namespace game

namespace {

const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, 10],
                          "components": [{"type": "camera", "fov": 50}]})";

// A scenes directory with one scene holding a camera, a ball and the given objects.
std::string sceneDir(TempDir& dir, const std::string& name, const std::string& objects) {
    dir.write("build.json", R"({"scenes": [")" + name + R"("]})");
    dir.write(name + ".json", std::string(R"({"objects": [)") + kCamera +
                                  R"(, {"name": "Ball", "components": [{"type": "sphere_collider", "radius": 1}]})" +
                                  (objects.empty() ? "" : ", " + objects) + "]}");
    return dir.path();
}

fb::monkey::Options options(const std::string& scenesDir, const std::string& scene, int frames) {
    fb::monkey::Options o;
    o.scenesDir = scenesDir;
    o.scene = scene;
    o.frames = frames;
    return o;
}

bool mentions(const fb::monkey::Report& r, const std::string& what) {
    for (const auto& f : r.faults)
        if (f.find(what) != std::string::npos) return true;
    return false;
}

TEST(Monkey, FindsAndWorksTheScenesButtonsSlidersAndDials) {
    TempDir dir;
    const std::string scenes = sceneDir(dir, "controls", R"(
        {"name": "Canvas", "components": [{"type": "canvas"}], "behaviours": [{"type": "monkeyControls"}],
         "children": [
           {"name": "Press", "components": [{"type": "rect", "size": [200, 120]}, {"type": "image", "sprite": "rounded"},
             {"type": "button", "onClick": {"target": "@Canvas", "behaviour": "monkeyControls", "method": "pressed"}}]},
           {"name": "Slide", "position": [0, 300, 0], "components": [{"type": "rect", "size": [600, 60]},
             {"type": "slider", "minValue": 0, "maxValue": 10,
              "onValueChanged": {"target": "@Canvas", "behaviour": "monkeyControls", "method": "slid"}}]},
           {"name": "Knob", "position": [0, -300, 0], "components": [{"type": "rect", "size": [200, 200]},
             {"type": "image", "sprite": "circle"},
             {"type": "dial", "onValueChanged": {"target": "@Canvas", "behaviour": "monkeyControls", "method": "turned"}}]}
         ]})");
    const fb::monkey::Report r = fb::monkey::run(options(scenes, "controls", 3000));
    EXPECT_TRUE(r.passed()) << r.toJson().dump(2);
    EXPECT_GT(r.actions.clicks, 0);
    EXPECT_GT(r.actions.sliders, 0);
    EXPECT_GT(r.actions.dials, 0);
    EXPECT_GT(game::Counters::clicks, 0);
    EXPECT_GT(game::Counters::slides, 0);
    EXPECT_GT(game::Counters::turns, 0);
    EXPECT_GT(r.actions.onObjects, 0) << "it presses the scene's objects, not just the screen";
    EXPECT_GT(r.actions.drags + r.actions.holds, 0);
}

TEST(Monkey, PressesTheHomeBarsReplayAndHomeAndComesBackToItsScene) {
    fb::monkey::Options o;
    o.scene = "popit";
    o.frames = 20000;
    const fb::monkey::Report r = fb::monkey::run(o);
    EXPECT_TRUE(r.passed()) << r.toJson().dump(2);
    EXPECT_GT(r.actions.replays, 0);
    EXPECT_GT(r.actions.homes, 0);
    EXPECT_GT(r.actions.returns, 0);
    ASSERT_TRUE(r.scenes.count("menu")) << "home leads to the menu";
    EXPECT_GT(r.scenes.at("popit").visits, r.actions.replays) << "every replay reloads the board";
    EXPECT_GT(r.scenes.at("popit").frames, r.framesRun / 2) << "most of the run is spent on its own scene";
}

TEST(Monkey, ClosesTheHouseCardWhenTheMenuShowsOne) {
    // The menu's toys come after an interstitial card: the monkey gets past it.
    long closes = 0;
    for (std::uint64_t seed = 1; seed <= 4 && closes == 0; ++seed) {
        fb::monkey::Options o;
        o.scene = "menu";
        o.frames = 5000;
        o.seed = seed;
        const fb::monkey::Report r = fb::monkey::run(o);
        EXPECT_TRUE(r.passed()) << r.toJson().dump(2);
        closes += r.actions.cardCloses;
    }
    EXPECT_GT(closes, 0);
}

// What each check is there for, shown on a toy that has the fault and on one
// that does not.
TEST(Monkey, CatchesObjectsAndTweensThatPileUpMemoryThatGrowsAndToysThatThrow) {
    struct Case {
        const char* name;
        std::string objects;
        const char* fault;  // null: the run passes
        std::vector<int> marks = {5000, 50000};
    };
    const std::vector<Case> cases = {
        {"an object left behind by every touch", R"({"name": "Toy", "behaviours": [{"type": "monkeySpawner"}]})",
         "live objects"},
        {"objects that go again", R"({"name": "Toy", "behaviours": [{"type": "monkeySpawner", "cleansUp": true}]})",
         nullptr},
        {"an endless tween for every touch", R"({"name": "Toy", "behaviours": [{"type": "monkeyTweener"}]})",
         "live tweens"},
        {"memory held every frame", R"({"name": "Toy", "behaviours": [{"type": "monkeyHoarder"}]})",
         "peak memory grew", {100, 1000}},
        {"a toy that throws", R"({"name": "Toy", "behaviours": [{"type": "monkeyBreaker"}]})",
         "the game threw: the toy broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fb::monkey::Options o = options(sceneDir(dir, "fixture", c.objects), "fixture", 5000);
        o.memoryMarks = c.marks;
        const fb::monkey::Report r = fb::monkey::run(o);
        game::monkeyHoarder::hoard.clear();
        const bool aboutMemory = c.fault && std::string(c.fault) == "peak memory grew";
        if (aboutMemory && !r.memoryChecked) {
            // A sanitizer build: its quarantine makes peak memory meaningless, and the monkey says so.
            EXPECT_TRUE(r.passed()) << r.toJson().dump(2);
            continue;
        }
        if (c.fault) EXPECT_TRUE(mentions(r, c.fault)) << r.toJson().dump(2);
        else EXPECT_TRUE(r.passed()) << r.toJson().dump(2);
    }
}

TEST(Monkey, ThePrefsFileItLeavesParsesAndNothingElseIsLeftBeside) {
    TempDir dir;
    fb::monkey::Options o;
    o.scene = "menu";
    o.frames = 3000;
    o.seed = 2;
    o.prefs = dir.file("prefs.json");
    const fb::monkey::Report r = fb::monkey::run(o);
    EXPECT_TRUE(r.passed()) << r.toJson().dump(2);
    const auto prefs = nlohmann::json::parse(readFile(o.prefs));
    EXPECT_TRUE(prefs.contains("loadScene")) << prefs.dump() << ": the menu was played";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// The first place two dumps differ, for a message that fits on a screen.
std::string firstDifference(const nlohmann::json& a, const nlohmann::json& b) {
    const auto patch = nlohmann::json::diff(a, b);
    return patch.empty() ? std::string() : patch[0].dump();
}

// The trace a monkey writes, played by the headless run, leads to the very same
// state. One scene per test: class statics live as long as the process.
class MonkeyTrace : public ::testing::TestWithParam<const char*> {};

TEST_P(MonkeyTrace, ReplaysInTheHeadlessRunToTheSameState) {
    const char* scene = GetParam();
    TempDir dir;
    fb::monkey::Options o;
    o.scene = scene;
    o.frames = 2500;
    o.seed = 3;
    o.traceOut = dir.file("trace.json");
    o.dumpOut = dir.file("monkey-dump.json");
    const fb::monkey::Report r = fb::monkey::run(o);
    ASSERT_TRUE(r.passed()) << r.toJson().dump(2);
    EXPECT_EQ(static_cast<long>(nlohmann::json::parse(readFile(o.traceOut))["events"].size()), r.traceEvents);
    EXPECT_GT(r.traceEvents, 200);

    const std::string cmd = std::string("'") + FIDGET_EXE + "' --headless --scene " + scene +
                            " --frames 2500 --seed 3 --input '" + o.traceOut + "' --dump '" +
                            dir.file("replay-dump.json") + "' --events /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    const auto monkeyDump = nlohmann::json::parse(readFile(o.dumpOut));
    const auto replayDump = nlohmann::json::parse(readFile(dir.file("replay-dump.json")));
    EXPECT_TRUE(monkeyDump == replayDump) << firstDifference(monkeyDump, replayDump);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MonkeyTrace, ::testing::Values("mechanics", "menu", "gallery"));

TEST(Monkey, TheExecutableSaysWhatFailedAndExitsThree) {
    TempDir dir;
    const std::string scenes =
        sceneDir(dir, "fixture", R"({"name": "Toy", "behaviours": [{"type": "monkeyBreaker"}]})");
    // The fixture's behaviour lives in the tests, so the executable meets a scene it cannot load.
    Outcome r = runCommand("FIDGET_SCENES='" + scenes + "' '" + FIDGET_MONKEY_EXE + "' --scene fixture --frames 10");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("monkeyBreaker"), std::string::npos) << r.out;

    // The demo's pulse keeps two tweens going at times where its first still frames had one:
    // with no margin at all, that is a fault.
    r = runCommand(std::string("'") + FIDGET_MONKEY_EXE + "' --scene demo --frames 600 --tween-margin 0 --report '" +
                   dir.file("r.json") + "'");
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("fidget_monkey: demo: scene demo: 2 live tweens at frame"), std::string::npos) << r.out;
    const auto report = nlohmann::json::parse(readFile(dir.file("r.json")));
    EXPECT_EQ(report["frames"], 600);
    EXPECT_EQ(report["passed"], false);
    EXPECT_EQ(report["faults"].size(), 1u);
}

}  // namespace
