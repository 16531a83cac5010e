/*
 * Runs the animator through whole engine frames and checks the poses, states and event calls that
 * come out. A typical test hands a JSON description to `loadToy`, steps the scene with `frames`,
 * then reads the pose from the fake blend shapes or the transforms and the calls from the probe.
 * Clip time moves only with those steps, so the expected numbers follow from frame count times
 * frame length. The fixture's accessors reach through the harness, so a scene has to be loaded
 * before they are used. The last group loads broken descriptions and checks where the error points
 * and what it says.
 */
#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"

namespace {

using json = nlohmann::json;
// Sixty frames make a second, so 6 frames are 0.1 s and 15 are 0.25 s. The value is not exact in
// binary, which is why poses in mid-ramp are compared with a tolerance.
constexpr float kDt = 1 / 60.f;

// Stands in for the skinned mesh: it only keeps the weights.
class FakeBlendShapes : public fb::Component, public fb::BlendShapes {
    // The quoted name is the "type" by which the scenes below ask for this component.
    FB_COMPONENT(FakeBlendShapes, "testBlendShapes")
public:
    // Three shapes at weight 0. The overrides below use `at`, so a track that drove a shape
    // outside 0 to 2 would throw instead of writing past the end.
    std::vector<float> weights = std::vector<float>(3, 0.0f);
    int blendShapeCount() const override { return static_cast<int>(weights.size()); }
    float blendShapeWeight(int i) const override { return weights.at(i); }
    void setBlendShapeWeight(int i, float w) override { weights.at(i) = w; }
};
// Nothing to describe: the scenes give this component its type and no fields.
FB_DESCRIBE(FakeBlendShapes) {}

// Records the animation events it receives.
class animProbe : public fb::Behaviour {
    FB_BEHAVIOUR(animProbe)
public:
    // Keeps the frame number of each call, not just a count, so a test can check when an event
    // fired as well as how often.
    std::vector<std::uint64_t> completedFrames;
    // The arguments in the order the calls came, which lets a test check the order of delivery.
    std::vector<int> levels;
    void completed() { completedFrames.push_back(engine().frameCount()); }
    void setLevel(int v) { levels.push_back(v); }
    // What the hammer's targets do at the end of their animation.
    void stopAnimator() { object().get<fb::Animator>()->setEnabled(false); }
};
// A clip's event finds its method by the name given here. A name left out would make the loader
// refuse the clips that call it, as the EventWithoutReceiver case shows.
FB_DESCRIBE(animProbe) {
    d.method("completed", &animProbe::completed)
        .method("setLevel", &animProbe::setLevel)
        .method("stopAnimator", &animProbe::stopAnimator);
}

// Raises the bubble's flag from its frame hook, as the toys do.
class animPresser : public fb::Behaviour {
    FB_BEHAVIOUR(animPresser)
public:
    // Sets the flag again in each update; once the state is "pressed" no transition of the bubble
    // waits for a raised flag, so the repeats change nothing.
    void update() override { object().get<fb::Animator>()->setBool("playIt", true); }
};
FB_DESCRIBE(animPresser) {}

class AnimatorTest : public ::testing::Test {
protected:
    // Owns the running engine. Loading again replaces it, so references taken from an earlier
    // scene must not be used after that.
    std::unique_ptr<fb::test::Harness> h;

    fb::Engine& engine() { return h->engine(); }
    // The document goes in as text, so it passes through the parser and loader like a scene file.
    void load(const json& doc) { h = fb::test::Harness::json(doc.dump()); }
    // A scene of one object "Toy" with blend shapes, a probe and this animator.
    void loadToy(const json& animator, const json& sceneExtras = json::object()) {
        // Works on a copy: the descriptions, `kBubble` among them, are constant and shared between
        // tests, and carry no "type" of their own.
        json a = animator;
        a["type"] = "animator";
        // Extras sit beside the object at the top of the scene. An "objects" entry among them
        // would be overwritten by the next statement.
        json doc = sceneExtras;
        // The nested children give track paths something to find. Paths start below the toy, so
        // "Lid/Knob" is the grandchild.
        doc["objects"] = {{{"name", "Toy"},
                           {"components", {{{"type", "testBlendShapes"}}, a}},
                           {"behaviours", {{{"type", "animProbe"}}}},
                           {"children", {{{"name", "Lid"}, {"children", {{{"name", "Knob"}}}}}}}}};
        load(doc);
    }
    fb::Object& toy() { return h->object("Toy"); }
    // Dereferences without a check, so the object must carry an animator; `weight` and `probe`
    // rely on their components in the same way.
    fb::Animator& animator() { return *toy().get<fb::Animator>(); }
    float weight(int i = 0) { return toy().get<FakeBlendShapes>()->weights[i]; }
    animProbe& probe() { return *toy().get<animProbe>(); }
    // Each step is a full engine frame, so behaviour hooks run along with the animator.
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine().frame(dt);
    }
};

// The dimple's bubble: "playIt" presses it in, clearing it lets it spring back.
const json kBubble = json::parse(R"({
  "flags": {"playIt": false},
  "clips": {"in":  {"tracks": [{"blend": [[0, 0], [0.2, 100]]}]},
            "out": {"tracks": [{"blend": [[0, 0]]}]}},
  "states": {"idle": "out", "pressed": "in"},
  "entry": "idle",
  "transitions": [{"from": "idle", "to": "pressed", "when": "playIt"},
                  {"from": "pressed", "to": "idle", "when": "!playIt", "fade": 0.1}]
})");

TEST_F(AnimatorTest, FlagFollowsPressClipAndReturnsWhenCleared) {
    loadToy(kBubble);
    // The rest clip has a single key of 0 and the flag is down, so nothing may move or change
    // state here.
    frames(10);
    EXPECT_EQ(animator().currentState(), "idle");
    EXPECT_FLOAT_EQ(weight(), 0);

    animator().setBool("playIt", true);  // as a frame hook would, between frames
    frames(6);                           // 0.1 s into a 0.2 s ramp to 100
    EXPECT_EQ(animator().currentState(), "pressed");
    EXPECT_NEAR(weight(), 50, 0.5);
    frames(30);
    EXPECT_FLOAT_EQ(weight(), 100) << "a finished clip holds its last key while the flag stays up";

    animator().setBool("playIt", false);
    frames(3);  // halfway through the 0.1 s fade from 100 to the rest pose
    // The state's name changes when the fade begins, while the pose is still on its way: 0.05 s of
    // 0.1 s leaves half of 100.
    EXPECT_EQ(animator().currentState(), "idle");
    EXPECT_NEAR(weight(), 50, 0.5);
    // Seven frames in all since the flag was cleared, about 0.117 s, so the 0.1 s fade is over.
    frames(4);
    EXPECT_FLOAT_EQ(weight(), 0);
}

TEST_F(AnimatorTest, AFlagSetInAFrameHookShowsInThatFrame) {
    loadToy(kBubble);
    // Lets the animator settle in "idle" first, so the next frame tests only the order of hook and
    // animator.
    frames(1);
    toy().add<animPresser>();
    frames(1);  // the presser starts and sets the flag; the animator runs after it
    EXPECT_EQ(animator().currentState(), "pressed");
    // The new state already advances in the frame that enters it: 1/60 s of a 0.2 s ramp gives
    // about 8.33. An animator running before the hook would still show 0.
    EXPECT_NEAR(weight(), 100 * kDt / 0.2f, 0.01);
}

TEST_F(AnimatorTest, NonLoopingClipHoldsLastKeyAndLoopingClipWraps) {
    // Neither clip gives a "length"; it comes from the last key, so both last 0.5 s. The two drive
    // different objects, which lets the test tell their effects apart.
    loadToy(json::parse(R"({
      "clips": {"once": {"tracks": [{"position": [[0, [0, 0, 0]], [0.5, [0, 2, 0]]], "path": "Lid"}]},
                "spin": {"loop": true, "tracks": [{"position": [[0, [0, 0, 0]], [0.5, [1, 0, 0]]], "path": "Lid/Knob"}]}},
      "states": {"a": "once", "b": "spin"}, "entry": "a"
    })"));
    fb::Transform& lid = toy().transform().child(0);
    fb::Transform& knob = lid.child(0);
    frames(15);  // 0.25 s
    EXPECT_NEAR(lid.localPosition().y, 1, 1e-4);
    // 2.25 s in all, far past the end of the 0.5 s clip.
    frames(120);
    EXPECT_FLOAT_EQ(lid.localPosition().y, 2);

    // Jumps straight to the state; no transition between "a" and "b" is described.
    animator().play("b");
    // 0.75 s less one pass of 0.5 s leaves 0.25 s, half of the way from 0 to 1.
    frames(45);  // 0.75 s = one pass and half of the next
    EXPECT_NEAR(knob.localPosition().x, 0.5, 1e-3);
    EXPECT_FLOAT_EQ(lid.localPosition().y, 2) << "a property only the old clip drove stays where it was";
}

// One timing to try: the event's place in a clip of 1 s, the length and number of frames to run,
// and how many calls must have come by then.
struct EventCase {
    const char* name;
    bool loop;
    float eventTime;
    float dt;
    int frames;
    int expectedCalls;
};
// GoogleTest finds this by its name and prints the case's name in messages instead of the struct's
// raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class AnimatorEventTest : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimatorEventTest, FiresOncePerPassThroughItsTime) {
    const EventCase& c = GetParam();
    // The length is stated so that it stays 1 s wherever the event lies, which puts the event of
    // the AtTheEnd case exactly on the last instant.
    json clip = {{"loop", c.loop},
                 {"length", 1.0},
                 {"tracks", {{{"blend", {{0, 0}, {1, 100}}}}}},
                 {"events", {{{"t", c.eventTime}, {"call", "completed"}}}}};
    // With a single state no "entry" is needed; the animator starts in it.
    loadToy({{"clips", {{"c", clip}}}, {"states", {{"s", "c"}}}});
    frames(c.frames, c.dt);
    EXPECT_EQ(static_cast<int>(probe().completedFrames.size()), c.expectedCalls);
}

// The counts follow from the total time. 200 frames are 3.33 s, which pass 0.5, 1.5 and 2.5 but
// not 3.5, so 3 calls. 150 frames are 2.5 s, with the event at 0 due at 0, 1 and 2. Two frames of
// 2.5 s cover 5 s and pass 0.25, 1.25, 2.25, 3.25 and 4.25, so 5 calls from 2 frames. 29 frames
// are 0.483 s, just short of 0.5. The frame of 0.9 s steps right over 0.5 and must still deliver
// the call.
INSTANTIATE_TEST_SUITE_P(
    Passes, AnimatorEventTest,
    ::testing::Values(
        // One-shot clips fire once, however long they then hold.
        EventCase{"MidClip", false, 0.5f, kDt, 300, 1},
        EventCase{"AtTheEnd", false, 1.0f, kDt, 300, 1},
        EventCase{"AtTheStart", false, 0.0f, kDt, 300, 1},
        EventCase{"JumpedOverByOneLongFrame", false, 0.5f, 0.9f, 3, 1},
        EventCase{"NotYetReached", false, 0.5f, kDt, 29, 0},
        // Looping clips fire once per loop, also when a frame spans several loops.
        EventCase{"LoopingThreeLoopsAndABit", true, 0.5f, kDt, 200, 3},
        EventCase{"LoopingEventAtZero", true, 0.0f, kDt, 150, 3},
        EventCase{"LoopingFramesLongerThanTheClip", true, 0.25f, 2.5f, 2, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, EventsCallTheMethodWithItsArgumentInTimeOrder) {
    // The later event is listed first, so delivery in the order of the description would give 2, 1
    // and fail.
    loadToy(json::parse(R"({
      "clips": {"c": {"length": 1, "events": [{"t": 0.6, "call": "setLevel", "arg": 2},
                                               {"t": 0.3, "call": "setLevel", "arg": 1}]}},
      "states": {"s": "c"}
    })"));
    frames(1, 1.0f);  // one frame passes both
    EXPECT_EQ(probe().levels, (std::vector<int>{1, 2}));
}

TEST_F(AnimatorTest, EventFiresInTheFrameThatReachesItsTime) {
    loadToy(json::parse(R"({
      "clips": {"c": {"length": 1, "events": [{"t": 0.5, "call": "completed"}]}},
      "states": {"s": "c"}
    })"));
    frames(10, 0.125f);  // exact in binary, so frame 3 ends exactly at 0.5 s
    // An assertion that ends the test, since the check below reads element 0. The ten frames run
    // to 1.25 s, past the clip's end, so this also shows that the event does not repeat.
    ASSERT_EQ(probe().completedFrames.size(), 1u);
    // Frame k has advanced (k + 1) * dt: the event is due in the frame that reaches its time, not the one after.
    EXPECT_EQ(probe().completedFrames[0], 3u);
}

TEST_F(AnimatorTest, DisablingHoldsThePoseAndReEnablingReplaysFromTheEntryState) {
    loadToy(json::parse(R"({
      "flags": {"playIt": false},
      "clips": {"ramp": {"tracks": [{"blend": [[0, 0], [1, 100]]}]}},
      "states": {"s": "ramp"}
    })"));
    frames(30);  // 0.5 s
    // Keeps the exact value reached, so that the later comparison can demand no movement at all
    // and not merely a value near 50.
    const float held = weight();
    EXPECT_NEAR(held, 50, 0.5);
    // Raised before the animator is disabled, to see below whether the flag outlives the restart.
    // No transition uses it, so it cannot disturb the pose.
    animator().setBool("playIt", true);
    animator().setEnabled(false);
    frames(30);
    EXPECT_FLOAT_EQ(weight(), held);
    EXPECT_FALSE(animator().isPlaying());

    animator().setEnabled(true);
    frames(1);
    // One frame from time 0 gives 100/60, about 1.67; carrying on from the held pose would give
    // about 51.67.
    EXPECT_NEAR(weight(), 100 * kDt, 0.01) << "starts over from time 0";
    EXPECT_TRUE(animator().getBool("playIt")) << "flags keep their values";

    toy().setActive(false);  // an inactive object's animator stops as well
    frames(10);
    EXPECT_NEAR(weight(), 100 * kDt, 0.01);
}

TEST_F(AnimatorTest, AnEventThatStopsTheAnimatorReplaysAfterReEnabling) {
    // The hammer's target: enabling plays the knock once; its last event disables it.
    loadToy(json::parse(R"({
      "clips": {"knock": {"tracks": [{"blend": [[0, 0], [0.5, 100]]}],
                          "events": [{"t": 0.5, "call": "completed"}, {"t": 0.5, "call": "stopAnimator"},
                                     {"t": 0.5, "call": "setLevel", "arg": 7}]}},
      "states": {"s": "knock"}
    })"));
    // One second, twice the clip's length, so an animator that failed to stop would have had time
    // to show it.
    frames(60);
    EXPECT_EQ(probe().completedFrames.size(), 1u);
    EXPECT_TRUE(probe().levels.empty()) << "events after the one that stopped the animator are not delivered";
    EXPECT_FALSE(animator().enabled());
    EXPECT_FLOAT_EQ(weight(), 100) << "the frame's pose is written before its events";

    animator().setEnabled(true);
    frames(60);
    // The second call proves that the clip ran again from the start; resuming at 0.5 s would have
    // left the count at 1.
    EXPECT_EQ(probe().completedFrames.size(), 2u);
}

TEST_F(AnimatorTest, EndConditionChainsStatesAndAnyStateTransitions) {
    loadToy(json::parse(R"({
      "flags": {"reset": false},
      "clips": {"up":   {"tracks": [{"blend": [[0, 0], [0.1, 100]]}]},
                "down": {"tracks": [{"blend": [[0, 100], [0.1, 40]]}]},
                "rest": {"tracks": [{"blend": [[0, 0]]}]}},
      "states": {"up": "up", "down": "down", "rest": "rest"},
      "entry": "up",
      "transitions": [{"from": "up", "to": "down", "when": "end"},
                      {"from": "any", "to": "rest", "when": "reset"}]
    })"));
    // 5 frames are 0.083 s, still inside the 0.1 s clip; the 3 that follow bring it to 0.133 s,
    // past the end, and "end" becomes true.
    frames(5);
    EXPECT_EQ(animator().currentState(), "up");
    frames(3);
    EXPECT_EQ(animator().currentState(), "down");
    frames(30);
    // "down" has no transition on its own end, so it holds its last key of 40 until the flag is
    // raised.
    EXPECT_FLOAT_EQ(weight(), 40);
    animator().setBool("reset", true);
    frames(5);
    EXPECT_EQ(animator().currentState(), "rest") << "an any-state transition does not re-enter its own target";
    // The flag stays up for all 5 frames, so the "any" transition's condition holds in each.
    // Entering "rest" again each time would keep the state's time at one frame instead of five.
    EXPECT_NEAR(animator().stateTime(), 5 * kDt, 1e-6);
    EXPECT_FLOAT_EQ(weight(), 0);
}

TEST_F(AnimatorTest, RotationTracksTurnByEulerAnglesOrTheShortestWay) {
    loadToy(json::parse(R"({
      "clips": {"euler": {"tracks": [{"rotation": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}]},
                "quat": {"tracks": [{"quaternion": [[0, [0, 0, 0, 1]], [1, [0, 0.7071068, 0, 0.7071068]]]}]}},
      "states": {"e": "euler", "q": "quat"}, "entry": "e"
    })"));
    // Gives 1 when the toy is turned by that angle about Y and 0 when it is half a turn off. The
    // absolute value is needed because a quaternion and its negative are the same rotation. The
    // tolerance of 1e-4 used below allows about 1.6 degrees.
    auto turnedBy = [&](float degreesAboutY) {
        const fb::Quat want = glm::angleAxis(glm::radians(degreesAboutY), fb::Vec3(0, 1, 0));
        return std::abs(glm::dot(want, toy().transform().localRotation()));
    };
    frames(30);  // half way: 0 to 360 by Euler angles passes 180 (the shortest way would not move at all)
    EXPECT_NEAR(turnedBy(180), 1, 1e-4);
    animator().play("q");
    frames(30);
    // The last key is a quarter turn about Y, so half way along the shortest arc is 45 degrees.
    EXPECT_NEAR(turnedBy(45), 1, 1e-4);
}

TEST_F(AnimatorTest, SmoothAndStepInterpolation) {
    loadToy(json::parse(R"({
      "clips": {"c": {"tracks": [{"blend": [[0, 0], [1, 100]], "interp": "smooth"},
                                 {"blend": [[0, 0], [0.5, 30], [1, 100]], "shape": 1, "interp": "step"}]}},
      "states": {"s": "c"}
    })"));
    frames(15);  // 0.25 s
    // The smooth curve is t * t * (3 - 2t): at 0.25 that is 0.0625 * 2.5 = 0.156, a weight of
    // about 15.6 where a straight ramp would give 25.
    EXPECT_NEAR(weight(0), 100 * (0.25f * 0.25f * (3 - 2 * 0.25f)), 0.1);
    // A step track keeps the earlier key until the next one is reached; a straight ramp would
    // already stand at 15.
    EXPECT_FLOAT_EQ(weight(1), 0);
    frames(30);  // 0.75 s
    // At 0.75 s the key at 0.5 s still holds; a straight ramp would give 65.
    EXPECT_FLOAT_EQ(weight(1), 30);
}

TEST_F(AnimatorTest, SharedSceneClipsServeSeveralAnimators) {
    // The clip belongs to the scene and both animators refer to it by name, one with a plain
    // string and the other with the object form, so both spellings of a state are covered.
    json doc = json::parse(R"({
      "clips": {"press": {"tracks": [{"blend": [[0, 0], [0.5, 100]]}]}},
      "objects": [
        {"name": "A", "components": [{"type": "testBlendShapes"},
                                     {"type": "animator", "states": {"s": "press"}}]},
        {"name": "B", "components": [{"type": "testBlendShapes"},
                                     {"type": "animator", "states": {"s": {"clip": "press"}}}]}
      ]})");
    load(doc);
    frames(15);
    fb::Object* b = &h->object("B");
    // Playing the state it is already in starts it over, which puts B 0.25 s behind A.
    b->get<fb::Animator>()->play("s");
    frames(15);
    // A has run 0.5 s and is at the end of the ramp, B has run 0.25 s and is half way. A play time
    // kept in the shared clip would make them agree.
    EXPECT_FLOAT_EQ(h->component<FakeBlendShapes>("A").weights[0], 100);
    EXPECT_NEAR(b->get<FakeBlendShapes>()->weights[0], 50, 0.5);
}

TEST_F(AnimatorTest, ClonesAnimateOnTheirOwn) {
    loadToy(kBubble);
    // The animator is already running when it is copied, so the copy is made from a live object.
    frames(1);
    fb::Object& original = toy();
    fb::Object* copy = probe().instantiate(original);
    // Both objects would otherwise answer to "Toy"; the new name keeps lookups by name clear.
    copy->setName("Copy");
    // Raised on the copy alone. If flags or play time were shared, the original's weight would
    // leave 0 as well.
    copy->get<fb::Animator>()->setBool("playIt", true);
    frames(30);
    EXPECT_FLOAT_EQ(copy->get<FakeBlendShapes>()->weights[0], 100);
    EXPECT_FLOAT_EQ(original.get<FakeBlendShapes>()->weights[0], 0);
}

TEST_F(AnimatorTest, UnknownFlagsAndStatesAreRefused) {
    loadToy(kBubble);
    // Differs from the real flag only in the case of one letter: names must match exactly, and a
    // wrong one throws instead of being ignored.
    EXPECT_THROW(animator().setBool("playit", true), std::invalid_argument);
    EXPECT_THROW(animator().getBool("pressIt"), std::invalid_argument);
    EXPECT_THROW(animator().play("gone"), std::invalid_argument);
    EXPECT_TRUE(animator().hasFlag("playIt"));
}

TEST_F(AnimatorTest, StateDumpShowsFlagsAndState) {
    loadToy(kBubble);
    animator().setBool("playIt", true);
    frames(2);
    const json dump = h->dump();
    // Points into `dump`, which therefore has to outlive it. It stays null if the toy is not
    // found, and the assertion below ends the test before it is dereferenced.
    const json* entry = nullptr;
    for (auto& o : dump["objects"])
        if (o["path"] == "Toy") entry = &o;
    ASSERT_NE(entry, nullptr);
    // Compares the whole object, so a further entry beside the flag would fail the test too.
    EXPECT_EQ((*entry)["animator"], json({{"playIt", true}}));
    EXPECT_EQ((*entry)["animatorState"]["name"], "pressed");
}

TEST_F(AnimatorTest, AnimatorSetUpInCodeReportsAMissingReceiverWhenTheEventFires) {
    // The object has no behaviours at all, so nothing can receive the event's call.
    h = fb::test::Harness::build([](fb::Scene& s) { s.create("Plain"); });
    auto* a = h->object("Plain").add<fb::Animator>();
    // Configuring in code accepts a call without a receiver, whereas loading the same from a scene
    // is refused at once.
    a->configure(json::parse(R"({"clips": {"c": {"length": 1, "events": [{"t": 0.1, "call": "completed"}]}},
                                 "states": {"s": "c"}})"));
    // One frame reaches only 0.017 s, short of the event at 0.1 s, so it must pass without an
    // error; the ten inside the `try` go beyond it.
    frames(1);
    try {
        frames(10);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no behaviour of the object has that method"), std::string::npos)
            << e.what();
        // The message must name the object too, so that the error can be traced to its place in
        // the scene.
        EXPECT_NE(std::string(e.what()).find("Plain"), std::string::npos) << e.what();
    }
}

// One broken description and the error it must raise. The texts are parsed inside the test, so
// they must be valid JSON; what is wrong with them is for the loader to find.
struct BadCase {
    const char* name;
    const char* animator;  // the animator's entry (without "type")
    const char* sceneClips;  // the scene's "clips", or null
    const char* path;        // expected JSON path in the message
    const char* fault;       // expected part of the fault
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class AnimatorLoadErrorTest : public AnimatorTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(AnimatorLoadErrorTest, NamesThePathAndTheFault) {
    const BadCase& c = GetParam();
    json a = json::parse(c.animator);
    // The animator is the second component of the only object, hence the "/objects/0/components/1"
    // at the head of the expected paths.
    a["type"] = "animator";
    // Unlike the toy of `loadToy`, this "Lid" has no children; it has no blend shapes either,
    // which the NoBlendShapesOnChild case needs.
    json doc = {{"objects", {{{"name", "Toy"},
                              {"components", {{{"type", "testBlendShapes"}}, a}},
                              {"behaviours", {{{"type", "animProbe"}}}},
                              {"children", {{{"name", "Lid"}}}}}}}};
    // Without scene clips the key is left out altogether, not set to null.
    if (c.sceneClips) doc["clips"] = json::parse(c.sceneClips);
    try {
        load(doc);
        FAIL() << "expected a LoadError";
    } catch (const fb::LoadError& e) {
        // The name the harness gives to a scene loaded from text.
        EXPECT_EQ(e.file(), "test.json");
        // The path must match exactly, while the fault need only contain the expected words, so
        // messages can be reworded around them.
        EXPECT_EQ(e.jsonPath(), c.path) << e.what();
        EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
    }
}

// A fault in a clip itself is reported inside the clip: in KeysOutOfOrder the path ends in
// "blend/1/0", the time of the second key, 0.2 after 0.5. A fault that shows only when the clip
// meets the object, such as a missing child or receiver, is reported at the state that uses the
// clip, with "/clip" added when the state has the object form. A broken scene clip is reported
// under "/clips", not under the animator that names it.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, AnimatorLoadErrorTest,
    ::testing::Values(
        BadCase{"KeysOutOfOrder", R"({"clips": {"c": {"tracks": [{"blend": [[0.5, 0], [0.2, 1]]}]}}})", nullptr,
                "/objects/0/components/1/clips/c/tracks/0/blend/1/0", "time order"},
        BadCase{"KeyNotAPair", R"({"clips": {"c": {"tracks": [{"position": [[0, [1, 2]]]}]}}})", nullptr,
                "/objects/0/components/1/clips/c/tracks/0/position/0/1", "[x, y, z]"},
        BadCase{"TwoProperties", R"({"clips": {"c": {"tracks": [{"blend": [[0, 0]], "scale": [[0, 1]]}]}}})",
                nullptr, "/objects/0/components/1/clips/c/tracks/0", "one property"},
        BadCase{"UnknownClipKey", R"({"clips": {"c": {"loops": true}}})", nullptr,
                "/objects/0/components/1/clips/c/loops", "unknown key"},
        BadCase{"LoopWithoutLength", R"({"clips": {"c": {"loop": true}}})", nullptr,
                "/objects/0/components/1/clips/c", "length above 0"},
        BadCase{"EventAfterEnd", R"({"clips": {"c": {"length": 1, "events": [{"t": 2, "call": "completed"}]}}})",
                nullptr, "/objects/0/components/1/clips/c/length", "after the end"},
        BadCase{"NoSuchClip", R"({"states": {"s": "missing"}})", nullptr, "/objects/0/components/1/states/s",
                "no clip named \"missing\""},
        BadCase{"NoSuchChild",
                R"({"clips": {"c": {"tracks": [{"position": [[0, [0, 0, 0]]], "path": "Lid/Nope"}]}},
                    "states": {"s": {"clip": "c"}}})",
                nullptr, "/objects/0/components/1/states/s/clip", "no child \"Lid/Nope\""},
        BadCase{"NoBlendShapesOnChild",
                R"({"clips": {"c": {"tracks": [{"blend": [[0, 0]], "path": "Lid"}]}}, "states": {"s": "c"}})",
                nullptr, "/objects/0/components/1/states/s", "no blend shapes"},
        BadCase{"EventWithoutReceiver",
                R"({"clips": {"c": {"events": [{"t": 0, "call": "complete"}]}}, "states": {"s": "c"}})", nullptr,
                "/objects/0/components/1/states/s", "no behaviour of \"Toy\" has that method"},
        BadCase{"EventArgumentOfTheWrongKind",
                R"({"clips": {"c": {"events": [{"t": 0, "call": "setLevel", "arg": "two"}]}}, "states": {"s": "c"}})",
                nullptr, "/objects/0/components/1/states/s", "animProbe.setLevel takes an int"},
        BadCase{"NoEntryAmongSeveralStates", R"({"states": {"a": {}, "b": {}}})", nullptr,
                "/objects/0/components/1/entry", "needs an \"entry\""},
        BadCase{"TransitionToUnknownState", R"({"states": {"a": {}}, "transitions": [{"from": "a", "to": "b", "when": "x"}]})",
                nullptr, "/objects/0/components/1/transitions/0/to", "no state named \"b\""},
        BadCase{"TransitionWithoutCondition", R"({"states": {"a": {}}, "transitions": [{"from": "a", "to": "a"}]})",
                nullptr, "/objects/0/components/1/transitions/0/when", "needs a condition"},
        BadCase{"SharedClipBroken", R"({"states": {"s": "press"}})",
                R"({"press": {"tracks": [{"blend": [[0, "full"]]}]}})", "/clips/press/tracks/0/blend/0/1",
                "expected a number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
