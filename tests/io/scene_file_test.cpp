/*
 * Checks how scene files become scenes: which fault and JSON path a bad file reports, how repeats,
 * rings and templates unfold, and when a requested scene change takes effect. Error cases go
 * through loadError(), which builds the text directly with a SceneBuilder. The other cases run
 * through a Harness or an Engine, and those that need several files write them into a temporary
 * folder together with a build.json that lists the scenes. Knob supplies fields for the files to
 * set, and Asker makes scene requests from inside a running frame.
 */
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/camera.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;
using fb::test::Harness;
using fb::test::TempDir;

namespace {

class Knob : public Behaviour {
    FB_BEHAVIOUR(Knob)
public:
    float turn = 0;
    int clicks = 0;
    Ref<Object> partner;
    std::vector<Ref<Camera>> cams;
    PrefabRef spawn;
private:
    // Described as state, so a scene file that tries to set it is refused; one of the error cases
    // below relies on this.
    int secret = 0;
};
FB_DESCRIBE(Knob) {
    d.field("turn", &Knob::turn).field("clicks", &Knob::clicks).field("partner", &Knob::partner);
    d.field("cams", &Knob::cams).field("spawn", &Knob::spawn).state("secret", &Knob::secret);
}

// Gives the harness named methods through which it can ask for a scene, so that the request comes
// from a behaviour during a frame.
class Asker : public Behaviour {
    FB_BEHAVIOUR(Asker)
public:
    void later(std::string name) { sceneLoader().loadSceneAsync(name); }
    void now(int index) { sceneLoader().loadScene(index); }
    void nowByName(std::string name) { sceneLoader().loadScene(name); }
};
FB_DESCRIBE(Asker) { d.method("later", &Asker::later).method("now", &Asker::now).method("nowByName", &Asker::nowByName); }

// Builds the text as a scene file and returns the LoadError it raises.
LoadError loadError(const std::string& text) {
    Engine engine(EngineOptions{.echoLog = false}, Services::recording());
    // The template lookup always answers null, so any template name in the text counts as unknown.
    SceneBuilder b(engine, [](const std::string&) -> PrefabRef { return nullptr; });
    try {
        b.buildScene(nlohmann::json::parse(text), "bad.json", "bad", -1);
    } catch (const LoadError& e) {
        return e;
    }
    // ADD_FAILURE() records the failure but does not return. The unplaced error below names no
    // file, so the caller's check for "bad.json" fails too.
    ADD_FAILURE() << "no error for " << text;
    return LoadError::unplaced("", "");
}

}  // namespace

TEST(SceneFile, ErrorsNameTheJsonPathAndTheFault) {
    struct Case {
        const char* text;
        const char* path;
        const char* fault;  // a part of the message
    };
    // An empty path means the document itself. Inside a path, a key that contains "/" is written
    // with "~1", so the vary key "/nope/x" appears as "~1nope~1x". Faults in a list name the
    // element: "@A" in cams finds the object A but no camera on it, and is reported at /cams/0.
    const Case cases[] = {
        {R"({"objects": 3})", "", "objects"},
        {R"({"objects": [], "colour": 1})", "/colour", "unknown key"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour", "unknown key \"colour\""},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/objects/0/position", "[x, y, z]"},
        {R"({"objects": [{"name": "A/B"}]})", "/objects/0/name", "'/'"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "NoSuchClass"}]}]})", "/objects/0/behaviours/0/type",
         "unknown class"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "Knob", "turns": 1}]}]})",
         "/objects/0/behaviours/0/turns", "unknown field \"turns\" of Knob"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "Knob", "clicks": 1.5}]}]})",
         "/objects/0/behaviours/0/clicks", "integer"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "Knob", "secret": 1}]}]})",
         "/objects/0/behaviours/0/secret", "run-time state"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "Knob", "partner": "@Nobody"}]}]})",
         "/objects/0/behaviours/0/partner", "names no object"},
        {R"({"objects": [{"name": "X"}, {"name": "X"}, {"name": "A", "behaviours": [{"type": "Knob", "partner": "@X"}]}]})",
         "/objects/2/behaviours/0/partner", "more than one"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "Knob", "cams": ["@A"]}]}]})",
         "/objects/0/behaviours/0/cams/0", "no such component"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "Knob", "spawn": "Ghost"}]}]})",
         "/objects/0/behaviours/0/spawn", "no template named \"Ghost\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob"}]}]})", "/objects/0/components/0/type",
         "is a behaviour"},
        {R"({"objects": [{"name": "A", "behaviours": [{"type": "camera"}]}]})", "/objects/0/behaviours/0/type",
         "is a component"},
        {R"({"objects": [{"repeat": {"count": 2, "grid": {"columns": 0}}, "object": {"name": "b"}}]})",
         "/objects/0/repeat/grid/columns", "at least 1"},
        {R"({"objects": [{"repeat": {"count": 2, "vary": {"/nope/x": [1]}}, "object": {"name": "b"}}]})",
         "/objects/0/repeat/vary/~1nope~1x", "does not name a place"},
        {R"({"objects": [{"template": "Ghost"}]})", "/objects/0/template", "no template"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "scale": "big"}]}]})",
         "/objects/0/children/0/scale", "expected"},
    };
    for (const Case& c : cases) {
        const LoadError e = loadError(c.text);
        EXPECT_EQ(e.file(), "bad.json") << c.text;
        EXPECT_EQ(e.jsonPath(), c.path) << c.text << "\n" << e.what();
        EXPECT_NE(std::string(e.fault()).find(c.fault), std::string::npos) << c.text << "\n" << e.what();
    }
}

TEST(SceneFile, RepeatMakesNamedPlacedCopiesWithVariations) {
    auto h = Harness::json(R"({"objects": [{"name": "Front", "children": [
        {"repeat": {"count": 6, "grid": {"columns": 3, "step": [2, 0, 0], "rowStep": [0, 0, -1]},
                    "vary": {"/behaviours/0/clicks": [10, 20]}},
         "object": {"name": "b{i:02}", "position": [1, 0, 0], "behaviours": [{"type": "Knob", "turn": 0}]}}]}]})");
    Object& front = h->object("Front");
    ASSERT_EQ(front.transform().childCount(), 6u);
    // Copies count from 0 and fill the rows first: with 3 columns, copy 4 is in row 4 / 3 = 1 and
    // column 4 % 3 = 1. The name's {i:02} pads 4 to "04".
    Object& b4 = front.transform().child(4).object();
    EXPECT_EQ(b4.name(), "b04");
    // The grid offset is added to the object's own position: (1, 0, 0) + 1 * (2, 0, 0) + 1 * (0,
    // 0, -1) = (3, 0, -1).
    EXPECT_EQ(b4.transform().localPosition(), Vec3(1 + 2 * 1, 0, -1));  // row 1, column 1
    // Two values serve six copies by taking turns: 4 % 2 = 0 gives 10, and 5 % 2 = 1 gives 20.
    EXPECT_EQ(b4.get<Knob>()->clicks, 10);
    EXPECT_EQ(front.transform().child(5).object().get<Knob>()->clicks, 20);
}

TEST(SceneFile, RingLayoutFacesOutward) {
    auto h = Harness::json(R"({"objects": [{"repeat": {"count": 4, "ring": {"radius": 2, "face": true}},
                                            "object": {"name": "r{i}"}}]})");
    // Four copies stand 90 degrees apart, so r1 is a quarter turn round the ring: (2, 0, 0) turned
    // by 90 about y lands on (0, 0, -2). The copy itself is turned by the same 90 degrees.
    EXPECT_LT(glm::distance(h->object("r1").transform().localPosition(), Vec3(0, 0, -2)), 1e-5f);
    EXPECT_NEAR(h->object("r1").transform().localEulerAngles().y, 90, 1e-3);
}

TEST(SceneFile, TemplatesByNameAndReferencesInsideThem) {
    TempDir dir;
    dir.write("templates/Bar.json", R"({"name": "Bar", "children": [{"name": "Knobby",
        "behaviours": [{"type": "Knob", "partner": "@Bar/Target"}]}, {"name": "Target"}]})");
    // The second instance is renamed, though the template's own text still says "@Bar/Target".
    dir.write("play.json", R"({"objects": [{"template": "Bar", "position": [0, 5, 0]},
                                          {"template": "Bar", "name": "Bar2"}]})");
    dir.write("build.json", R"({"scenes": ["play"]})");
    auto h = Harness::scene("play", {.scenesDir = dir.path()});
    // Each instance's reference points inside that instance.
    EXPECT_EQ(h->object("Bar/Knobby").get<Knob>()->partner.get(), &h->object("Bar/Target"));
    EXPECT_EQ(h->object("Bar2/Knobby").get<Knob>()->partner.get(), &h->object("Bar2/Target"));
    EXPECT_EQ(h->object("Bar").transform().localPosition(), Vec3(0, 5, 0));
    // play is the first entry in build.json's list, hence index 0.
    EXPECT_EQ(h->scene().buildIndex(), 0);
}

TEST(SceneLoader, NamesThatWouldLeaveTheScenesFolderAreRefused) {
    TempDir dir;
    dir.write("build.json", R"({"scenes": ["menu"]})");
    dir.write("menu.json", R"({"objects": []})");
    dir.write("secret.json", R"({"objects": []})");
    // The scenes folder is set one level below the files just written, so "../secret" points at
    // where secret.json lies.
    Engine engine(EngineOptions{.scenesDir = dir.path() + "/sub", .echoLog = false}, Services::recording());
    // Covers paths that climb, an absolute path, a subfolder, the empty name, and names with a dot
    // or a space.
    for (const char* name : {"../secret", "/etc/passwd", "a/b", "..", "", "menu.json", "men u"}) {
        EXPECT_THROW(engine.loader().build(name), LoadError) << name;
        // The two entry points refuse differently: build() throws, while loadTemplate() returns
        // null.
        EXPECT_EQ(engine.loader().loadTemplate(name), nullptr) << name;
    }
}

TEST(SceneLoader, RequestsApplyAtTheEndOfThisFrameOrTheNext) {
    TempDir dir;
    dir.write("build.json", R"({"scenes": ["one", "two"]})");
    dir.write("one.json", R"({"objects": [{"name": "Asker", "behaviours": [{"type": "Asker"}]}]})");
    // Both scenes hold an Asker, so the calls below find one whichever scene is active.
    dir.write("two.json", R"({"objects": [{"name": "Asker", "behaviours": [{"type": "Asker"}]}]})");
    auto h = Harness::scene("one", {.scenesDir = dir.path()});
    SceneLoader& loader = h->engine().loader();
    h->frames(1);
    // Asked for during a frame (the harness's calls run at the start of the next frame).
    h->call("Asker", "later", "two", "Asker");
    h->frames(1);
    EXPECT_EQ(loader.activeSceneName(), "one");  // asynchronous: end of the next frame
    // The request ran in the frame before this one, so the change comes at the end of this frame.
    h->frames(1);
    EXPECT_EQ(loader.activeSceneName(), "two");
    h->call("Asker", "now", 0, "Asker");
    h->frames(1);  // immediate: end of this frame
    EXPECT_EQ(loader.activeSceneName(), "one");
    EXPECT_EQ(loader.activeSceneIndex(), 0);
    // A name or index that loads nothing leaves the scene running.
    h->call("Asker", "nowByName", "nowhere", "Asker");
    // The build list has two scenes, so 7 is past its end.
    h->call("Asker", "now", 7, "Asker");
    h->frames(2);
    EXPECT_EQ(loader.activeSceneName(), "one");
    // The requests are later(two), now(0), nowByName(nowhere) and now(7); the two that fail are
    // counted as well. The loads are one at the start, then two, then one again.
    EXPECT_EQ(h->count("scene.request"), 4u);
    EXPECT_EQ(h->count("scene.loaded"), 3u);
}
