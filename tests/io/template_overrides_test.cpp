// A template instance changing the objects of its copy at any depth.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/physics/box_collider.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;
using fb::test::Harness;
using fb::test::TempDir;

namespace {

// The defaults, 0 and 1, differ from the 1 and 2 that the template writes, so an override that
// reset an unnamed field to its default would show up in the checks.
class OverrideProbe : public Behaviour {
    FB_BEHAVIOUR(OverrideProbe)
public:
    int level = 0;
    float speed = 1;
    // The template writes this as a path that starts with the template's name, "@Side/...", while
    // the copies are called Front, Back, A or B. The load has to turn it into an object of the
    // copy at hand.
    Ref<Object> partner;
};
FB_DESCRIBE(OverrideProbe) {
    // The strings are the keys the JSON uses, which is why "levels" is reported as an unknown
    // field further down.
    d.field("level", &OverrideProbe::level).field("speed", &OverrideProbe::speed).field("partner", &OverrideProbe::partner);
}

// A side of three cells, each with a cap inside a holder, a collider and a probe.
const char* kTemplates = R"("templates": {"Side": {"children": [
    {"repeat": {"count": 3, "line": {"step": [1, 0, 0]}}, "object": {"name": "c{i}",
      "components": [{"type": "box_collider", "enabled": false}],
      "behaviours": [{"type": "OverrideProbe", "level": 1, "speed": 2, "partner": "@Side/c{i}/Holder"}],
      "children": [{"name": "Holder", "children": [{"name": "Cap", "position": [0, 1, 0]}]}]}}]}})";

// `objects` is spliced in as raw JSON between the brackets: write the objects separated by commas,
// with no brackets of their own. The first one is then found at /objects/0 in error paths.
std::string sceneWith(const std::string& objects) {
    return std::string("{") + kTemplates + R"(, "objects": [)" + objects + "]}";
}

// Builds the scene and hands back the LoadError it throws, so that a test can check its parts.
// Text that is not JSON makes the parser throw a type of its own, which passes this catch and
// fails the test.
LoadError loadError(const std::string& text) {
    Engine engine(EngineOptions{.echoLog = false}, Services::recording());
    // The prefab lookup answers null whatever it is asked, as these scenes are made from templates
    // alone.
    SceneBuilder b(engine, [](const std::string&) -> PrefabRef { return nullptr; });
    try {
        b.buildScene(nlohmann::json::parse(text), "bad.json", "bad", -1);
    } catch (const LoadError& e) {
        return e;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so an empty error is
    // returned and the caller's comparisons still run.
    ADD_FAILURE() << "no error for " << text;
    return LoadError("", "", "");
}

}  // namespace

// Back has no overrides and serves as the control for Front. The four keys cover the children at
// once ("*"), one child by name, an object two levels further down, and the root of the copy
// itself (".").
TEST(TemplateOverrides, ChangeObjectsAtAnyDepthOfOneCopyOnly) {
    auto h = Harness::json(sceneWith(R"(
        {"template": "Side", "name": "Back"},
        {"template": "Side", "name": "Front", "overrides": {
            "*": {"rotation": [180, 0, 0], "components": {"box_collider": {"enabled": true}}},
            "c1": {"tag": "middle", "behaviours": {"OverrideProbe": {"level": 7}}},
            "c2/Holder/Cap": {"position": [0, 3, 0], "active": false},
            ".": {"children": [{"name": "Extra"}]}}})"));
    for (int i = 0; i < 3; ++i) {
        const std::string front = "Front/c" + std::to_string(i), back = "Back/c" + std::to_string(i);
        EXPECT_TRUE(h->component<BoxCollider>(front).enabled()) << i;
        EXPECT_FALSE(h->component<BoxCollider>(back).enabled()) << i << ": the other copy keeps the template's";
        // A quaternion and its negative are the same turn, so the dot product may come out near 1
        // or near -1; hence the absolute value.
        EXPECT_GT(std::abs(glm::dot(h->object(front).transform().localRotation(), quatFromEuler({180, 0, 0}))), 0.9999f)
            << i;
        // "*" gives a rotation and no position, so the repeat's step must survive: c2 still stands
        // at (2, 0, 0).
        EXPECT_EQ(h->object(front).transform().localPosition(), Vec3(float(i), 0, 0)) << "the rest of the transform stays";
    }
    // c1 is reached by two keys. The loop above saw its collider switched on by "*", and here its
    // own key has set the level as well, so neither key displaces the other.
    const auto& middle = h->component<OverrideProbe>("Front/c1");
    EXPECT_EQ(middle.level, 7);
    EXPECT_EQ(middle.speed, 2) << "fields the override does not name keep the template's values";
    EXPECT_EQ(h->object("Front/c1").tag(), "middle");
    // Level 7 must not leak to a sibling in the same copy, nor to the c1 of the other copy.
    EXPECT_EQ(h->component<OverrideProbe>("Front/c0").level, 1);
    EXPECT_EQ(h->component<OverrideProbe>("Back/c1").level, 1);
    EXPECT_EQ(h->object("Front/c2/Holder/Cap").transform().localPosition(), Vec3(0, 3, 0));
    EXPECT_FALSE(h->object("Front/c2/Holder/Cap").activeSelf());
    EXPECT_TRUE(h->object("Back/c2/Holder/Cap").activeSelf());
    // The added child hangs directly under Front. Its absence from Back shows that the template
    // itself was not changed.
    EXPECT_NE(h->tryObject("Front/Extra"), nullptr);
    EXPECT_EQ(h->tryObject("Back/Extra"), nullptr);
}

// Both copies hold a c2/Holder/Cap, so a reference resolved against the wrong copy would still
// find an object. Comparing addresses tells the two apart.
TEST(TemplateOverrides, AReferenceInAnOverrideNamesAnObjectOfItsOwnCopy) {
    auto h = Harness::json(sceneWith(R"(
        {"template": "Side", "name": "A"},
        {"template": "Side", "name": "B", "overrides": {
            "c0": {"behaviours": {"OverrideProbe": {"partner": "@Side/c2/Holder/Cap"}}}}})"));
    EXPECT_EQ(h->component<OverrideProbe>("B/c0").partner.get(), &h->object("B/c2/Holder/Cap"));
    // A keeps the template's partner, with {i} filled in as 0.
    EXPECT_EQ(h->component<OverrideProbe>("A/c0").partner.get(), &h->object("A/c0/Holder"));
}

TEST(TemplateOverrides, BadOverridesNameTheUseAndTheFault) {
    struct Case {
        const char* use;
        // A JSON Pointer, in which a slash inside a key is written ~1: the key "c1/Holder/Lid"
        // becomes c1~1Holder~1Lid.
        const char* path;
        // A part of the message is enough, as it is looked up with find.
        const char* fault;
    };
    // The expected path goes as deep as the fault does: to the override's key when the object is
    // not found, to the component's type when the object lacks it, and to the field when its name
    // or value is bad.
    const Case cases[] = {
        {R"({"template": "Side", "overrides": {"c7": {"active": false}}})", "/objects/0/overrides/c7",
         "\"c7\" names no object of template \"Side\""},
        {R"({"template": "Side", "overrides": {"c1/Holder/Lid": {"active": false}}})",
         "/objects/0/overrides/c1~1Holder~1Lid", "names no object"},
        {R"({"template": "Side", "overrides": {"*/Cap": {"active": false}}})", "/objects/0/overrides/*~1Cap",
         "names no object"},
        {R"({"template": "Side", "overrides": {"c1//Holder": {}}})", "/objects/0/overrides/c1~1~1Holder", "empty name"},
        {R"({"template": "Side", "overrides": {"c1": {"components": {"sphere_collider": {"radius": 1}}}}})",
         "/objects/0/overrides/c1/components/sphere_collider", "\"c1\" has no sphere_collider"},
        {R"({"template": "Side", "overrides": {"c1": {"behaviours": {"OverrideProbe": {"levels": 2}}}}})",
         "/objects/0/overrides/c1/behaviours/OverrideProbe/levels", "unknown field \"levels\""},
        {R"({"template": "Side", "overrides": {"c1": {"behaviours": {"OverrideProbe": {"level": "high"}}}}})",
         "/objects/0/overrides/c1/behaviours/OverrideProbe/level", "integer"},
        {R"({"template": "Side", "overrides": {"c1": {"colour": 1}}})", "/objects/0/overrides/c1/colour",
         "unknown key \"colour\" in an override"},
        {R"({"template": "Side", "overrides": {"c1": {"behaviours": {"OverrideProbe": {"partner": "@Nobody"}}}}})",
         "/objects/0/overrides/c1/behaviours/OverrideProbe/partner", "names no object"},
        {R"({"template": "Side", "overrides": ["c1"]})", "/objects/0/overrides", "expected"},
    };
    for (const Case& c : cases) {
        const LoadError e = loadError(sceneWith(c.use));
        EXPECT_EQ(e.file(), "bad.json") << c.use;
        EXPECT_EQ(e.jsonPath(), c.path) << c.use << "\n" << e.what();
        EXPECT_NE(std::string(e.fault()).find(c.fault), std::string::npos) << c.use << "\n" << e.what();
    }
}

// Components are overridden by type name, so two box colliders on one object leave the key
// ambiguous. The load must refuse it and not pick one. Side has one collider per object, hence the
// template of its own.
TEST(TemplateOverrides, AnOverrideCannotTellTwoComponentsOfOneTypeApart) {
    const LoadError e = loadError(R"({"templates": {"Pair": {"children": [{"name": "Two",
        "components": [{"type": "box_collider"}, {"type": "box_collider"}]}]}},
        "objects": [{"template": "Pair", "overrides": {"Two": {"components": {"box_collider": {"enabled": false}}}}}]})");
    EXPECT_EQ(e.jsonPath(), "/objects/0/overrides/Two/components/box_collider");
    EXPECT_NE(std::string(e.fault()).find("cannot tell them apart"), std::string::npos) << e.what();
}

// The template and the scene that uses it live in separate files here. Knob exists but has no
// child Cap, and the error must point into play.json, where the override is written.
TEST(TemplateOverrides, AnErrorNamesTheFileOfTheUseNotTheTemplatesFile) {
    TempDir dir;
    dir.write("templates/Bar.json", R"({"name": "Bar", "children": [{"name": "Knob"}]})");
    dir.write("play.json", R"({"objects": [{"template": "Bar", "overrides": {"Knob/Cap": {"active": false}}}]})");
    dir.write("build.json", R"({"scenes": ["play"]})");
    try {
        // The load is expected to throw, so the next line is reached just when it did not.
        Harness::scene("play", {.scenesDir = dir.path()});
        ADD_FAILURE() << "the bad override was accepted";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), dir.path() + "/play.json");
        EXPECT_EQ(e.jsonPath(), "/objects/0/overrides/Knob~1Cap");
    }
}
