// The toy kit: the pulse that minds the vibration switch, a random sound from
// a list, what lies under each finger, and the load checks a toy states.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/error.hpp"
#include "engine/physics/box_collider.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"
#include "toys/kit/touch_hits.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// A toy made of nothing but the kit: every finger on a box is recorded, and a
// method pulses, vibrates, stops and plays a random sound.
class KitProbe : public Behaviour {
    // Works together with the FB_DESCRIBE block below: the scene text can then create a KitProbe
    // by type name, and the tests can call its methods by name.
    FB_BEHAVIOUR(KitProbe)
public:
    // This field and the three Ref and list fields after it are filled from the scene text, and
    // each is put through one load check in onLoaded.
    Ref<Object> target;
    std::vector<Ref<Sound>> sounds;
    Ref<Object> anim;
    Ref<Object> boxed;
    std::vector<std::string> hits;  // "frame:object" per hit

    // Runs while the scene loads, so a failed check surfaces as a LoadError out of Harness::json.
    // The refusal cases below break one field at a time, so the order of the checks does not
    // affect which fault they see.
    void onLoaded() override {
        game::kit::requireObject(target, "target");
        game::kit::requireSounds(sounds, "sounds");
        game::kit::requireAnimatorFlag(anim, "anim", "playIt");
        game::kit::requireComponent<BoxCollider>(boxed, "boxed", "box collider");
    }
    void update() override {
        // Adds one entry per finger hit per frame, holding just the object's name. The list keeps
        // growing until a test clears it, so a test that looks at a single frame has to clear it
        // first.
        game::kit::forEachTouchHit(*this, 100, [this](const RaycastHit& hit, const Touch&) {
            hits.push_back(hit.object->name());
        });
    }
    // The order matters to the pulse test, which expects impact, continuous and stop in this
    // sequence and looks up the first two by index.
    void feel() {
        game::kit::pulse(*this, ImpactStyle::Soft);
        game::kit::vibrate(*this, 0.5f, 0.3f, 1.5f);
        game::kit::stopVibration(*this);
    }
    void sound() { game::kit::playRandom(sounds, random()); }
};
// The names given here are the keys used in the probe's JSON and the method names passed to the
// harness's call.
FB_DESCRIBE(KitProbe) {
    d.field("target", &KitProbe::target).field("sounds", &KitProbe::sounds);
    d.field("anim", &KitProbe::anim).field("boxed", &KitProbe::boxed);
    d.method("feel", &KitProbe::feel).method("sound", &KitProbe::sound);
}

// Two boxes side by side before the camera; `probe` is the probe's JSON.
std::string sceneWith(const std::string& probe) {
    // The probe text is spliced in as it stands, so it must be one complete JSON object. Boxes A
    // and B reach from -2 to -1 and from 1 to 2 on x, which leaves a clear gap between them. The
    // animator has no flag list; its playIt flag comes from the transition's "when", which the
    // last test of this file relies on.
    return R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "camera", "fov": 40}]},
      {"name": "A", "position": [-1.5, 0, 0], "components": [{"type": "box_collider", "size": [1, 1, 1]}]},
      {"name": "B", "position": [1.5, 0, 0], "components": [{"type": "box_collider", "size": [1, 1, 1]}]},
      {"name": "S1", "components": [{"type": "sound", "clip": "pop1"}]},
      {"name": "S2", "components": [{"type": "sound", "clip": "pop2"}]},
      {"name": "S3", "components": [{"type": "sound", "clip": "pop3"}]},
      {"name": "Anim", "components": [{"type": "animator",
         "clips": {"rest": {"tracks": []}}, "states": {"idle": {"clip": "rest"}}, "entry": "idle",
         "transitions": [{"from": "idle", "to": "idle", "when": "playIt"}]}]},
      {"name": "Probe", "behaviours": [)" + probe + R"(]}
    ]})";
}

// Satisfies all four load checks; the refusal cases below are variations of it with one fault
// each.
const char* const kGoodProbe =
    R"({"type": "KitProbe", "target": "@A", "sounds": ["@S1", "@S2", "@S3"], "anim": "@Anim", "boxed": "@B"})";

// The reference points into the harness's scene, so it must not outlive the harness, and the scene
// must contain an object called Probe that carries the behaviour.
KitProbe& probe(Harness& h) { return *h.object("Probe").get<KitProbe>(); }

}  // namespace

TEST(KitPulse, MindsTheVibrationSwitchButAlwaysStops) {
    for (bool on : {true, false}) {
        auto h = Harness::json(sceneWith(kGoodProbe));
        h->frames(1);
        // The switch is a static of Home and not part of the scene, so each pass sets it
        // explicitly before calling feel.
        game::Home::isVibrate = on;
        h->call("KitProbe", "feel");
        h->frames(1);
        std::vector<std::string> kinds;
        for (const auto& c : h->haptics().calls) kinds.push_back(c.kind);
        if (on) {
            EXPECT_EQ(kinds, (std::vector<std::string>{"impact", "continuous", "stop"}));
            EXPECT_EQ(h->haptics().calls[0].style, ImpactStyle::Soft);
            // The last argument that feel gives to vibrate, 1.5, has to arrive as the duration.
            EXPECT_FLOAT_EQ(h->haptics().calls[1].duration, 1.5f);
        } else {
            // With the switch off the pulse and the vibration are dropped but the stop still goes
            // through, so a vibration already running can be ended.
            EXPECT_EQ(kinds, (std::vector<std::string>{"stop"})) << "switch off";
        }
    }
}

TEST(KitRandomSound, PlaysOneOfTheListEachTimeAndReachesEveryOne) {
    auto h = Harness::json(sceneWith(kGoodProbe));
    h->frames(1);
    // With three equally likely sounds, the chance that sixty draws miss a given one is (2/3)^60,
    // about 3 in 100 billion, so the test does not depend on a lucky seed.
    for (int i = 0; i < 60; ++i) {
        h->call("KitProbe", "sound");
        h->frames(1);
    }
    const auto plays = h->events("sound.play");
    ASSERT_EQ(plays.size(), 60u);
    std::set<std::string> played;
    for (const auto& e : plays) played.insert(e["object"].get<std::string>());
    // Comparing whole sets checks both directions: each listed sound was reached, and nothing
    // outside the list was played.
    EXPECT_EQ(played, (std::set<std::string>{"S1", "S2", "S3"}));
}

TEST(KitTouchHits, EveryFingerOnAColliderIsReportedEachFrame) {
    auto h = Harness::json(sceneWith(kGoodProbe));
    h->frames(1);
    h->fingerDown(0, "A");
    h->fingerDown(1, "B");
    h->frames(1);
    // Both hits come from the same frame, in the order of the finger numbers.
    EXPECT_EQ(probe(*h).hits, (std::vector<std::string>{"A", "B"}));

    // Finger 1 moves off every collider: only finger 0 still hits.
    probe(*h).hits.clear();
    h->fingerMove(1, Vec2(5, 5));
    h->frames(1);
    EXPECT_EQ(probe(*h).hits, (std::vector<std::string>{"A"}));

    // All fingers up: nothing.
    h->fingerUp(0);
    h->fingerUp(1);
    h->frames(1);
    // Cleared after the frame in which the fingers lift, so that only a frame with no finger left
    // on the screen is judged.
    probe(*h).hits.clear();
    h->frames(1);
    EXPECT_TRUE(probe(*h).hits.empty());
}

TEST(KitTouchHits, TheMouseAloneIsNoFinger) {
    auto h = Harness::json(sceneWith(kGoodProbe));
    h->frames(1);
    // Held on box A, where a finger would be reported on each of the three frames.
    h->mouseDown("A");
    h->frames(3);
    EXPECT_TRUE(probe(*h).hits.empty());
}

TEST(KitLoadChecks, RefuseTheSceneNamingTheFieldAndTheFault) {
    struct Case {
        const char* probe;
        // Compared with the end of the error's path, so the position of the probe within the scene
        // need not be spelled out. For a list the path goes down to the entry: a null in second
        // place is reported as /sounds/1.
        const char* pathEnd;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"type": "KitProbe", "sounds": ["@S1"], "anim": "@Anim", "boxed": "@B"})", "/target",
         "must name an object"},
        {R"({"type": "KitProbe", "target": "@A", "sounds": [], "anim": "@Anim", "boxed": "@B"})", "/sounds",
         "needs at least one sound"},
        {R"({"type": "KitProbe", "target": "@A", "sounds": ["@S1", null], "anim": "@Anim", "boxed": "@B"})",
         "/sounds/1", "names no sound"},
        {R"({"type": "KitProbe", "target": "@A", "sounds": ["@S1"], "anim": "@A", "boxed": "@B"})", "/anim",
         "\"A\" has no animator"},
        {R"({"type": "KitProbe", "target": "@A", "sounds": ["@S1"], "boxed": "@B"})", "/anim",
         "must name an object"},
        {R"({"type": "KitProbe", "target": "@A", "sounds": ["@S1"], "anim": "@Anim", "boxed": "@S1"})", "/boxed",
         "\"S1\" has no box collider"},
    };
    for (const Case& c : cases) {
        try {
            Harness::json(sceneWith(c.probe));
            // Reached only if the scene loaded without an exception, which means the faulty field
            // was let through.
            ADD_FAILURE() << "accepted " << c.probe;
        } catch (const LoadError& e) {
            EXPECT_TRUE(e.jsonPath().ends_with(c.pathEnd)) << e.what();
            EXPECT_NE(e.jsonPath().find("behaviours"), std::string::npos) << e.what();
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(KitLoadChecks, AnAnimatorWithoutTheFlagIsRefused) {
    std::string scene = sceneWith(kGoodProbe);
    // The searched text is exactly 16 characters long. Renaming the condition leaves the animator
    // with a flag called other, while the probe still asks for playIt. If the scene text were
    // spelled differently, find would fail and replace would throw std::out_of_range.
    scene.replace(scene.find("\"when\": \"playIt\""), 16, "\"when\": \"other\"");
    try {
        Harness::json(scene);
        ADD_FAILURE() << "accepted an animator without playIt";
    } catch (const LoadError& e) {
        EXPECT_NE(e.fault().find("has no flag \"playIt\""), std::string::npos) << e.what();
    }
}
