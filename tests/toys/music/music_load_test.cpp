// Scene data the music toys cannot play is refused when the scene loads, with
// the behaviour's JSON path and what is wrong.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Builds one small scene per table row, loads it through the harness and checks whether loading
// succeeds or throws. Each row supplies extra objects, one behaviour entry and the expected fault
// text. The test splices the first two into a shared frame that holds a sound, a particle emitter
// and a toy with one key. A row with an empty fault must load. The others must throw a LoadError
// whose message holds both the fault text and the path of the behaviour.
struct Case {
    const char* name;
    // Spliced in just before the toy, so a non-empty value has to end with its own comma or the
    // scene is no longer valid JSON.
    const char* objects;  // extra objects of the scene
    const char* toy;      // the behaviour entry on the object "Toy"
    const char* fault;    // "" for a scene that loads
};

// Rows lean on the shared objects: @Snd and @Fx satisfy the references a row is not about, and the
// shared Key has a collider but no rigid body, which is what the flying key row needs. The rows
// that load differ from a refused neighbour by one thing, such as the sound added to the piano
// button, so they show that this part alone was at fault.
const Case kCases[] = {
    {"piano without notes", "", R"({"type": "piano", "myPart": "@Fx", "myPart1": "@Fx", "pianoS": []})",
     "pianoS: needs at least one sound"},
    {"piano with a button that cannot sink",
     R"({"name": "Btn", "tag": "pop", "components": [{"type": "mesh"}, {"type": "sound", "clip": "ding"}]},)",
     R"({"type": "piano", "myPart": "@Fx", "myPart1": "@Fx", "pianoS": ["@Snd"]})", "no blend shape"},
    {"piano with a silent button",
     R"({"name": "Btn", "tag": "pop", "components": [{"type": "mesh", "generator": "button"}]},)",
     R"({"type": "piano", "myPart": "@Fx", "myPart1": "@Fx", "pianoS": ["@Snd"]})", "has no sound"},
    {"a playable piano",
     R"({"name": "Btn", "tag": "pop", "components": [{"type": "mesh", "generator": "button"}, {"type": "sound"}]},)",
     R"({"type": "piano", "myPart": "@Fx", "myPart1": "@Fx", "pianoS": ["@Snd"]})", ""},
    {"xylophone bar without its note", R"({"name": "Bar", "tag": "piano", "components": [{"type": "box_collider"}]},)",
     R"({"type": "xylophone", "base1": "@Snd", "myPart": "@Fx", "myPart1": "@Fx"})", "no sound of its own"},
    {"xylophone without mallets", "", R"({"type": "xylophone", "myPart": "@Fx", "myPart1": "@Fx"})",
     "base1: must name an object"},
    {"touch keyboard without clicks", "", R"({"type": "keyBoard2", "btnS": []})", "btnS: needs at least one sound"},
    {"flying keyboard without clicks", "", R"({"type": "keyBoardScript", "btnS": []})", "btnS: needs at least one sound"},
    {"flying key without a body", "", R"({"type": "keyBoardScript", "btnS": ["@Snd"]})", "no rigid body"},
    {"switcher without keyboards", "", R"({"type": "keySelection", "keyboard": []})", "keyboard: must not be empty"},
    {"music buttons with one look", R"({"name": "B", "components": [{"type": "mesh"}, {"type": "box_collider"}]},)",
     R"({"type": "musicButton", "objMat": ["mint"], "sounds": ["@Snd"], "obj": ["@B"]})", "at least 2 entries"},
    {"music buttons with a look the palette lacks",
     R"({"name": "B", "components": [{"type": "mesh"}, {"type": "box_collider"}]},)",
     R"({"type": "musicButton", "objMat": ["mint", "noSuchLook"], "sounds": ["@Snd"], "obj": ["@B"]})", "objMat/1"},
    {"music buttons without tunes", R"({"name": "B", "components": [{"type": "mesh"}, {"type": "box_collider"}]},)",
     R"({"type": "musicButton", "objMat": ["mint", "sky"], "sounds": [], "obj": ["@B"]})", "sounds: needs at least one"},
    {"music button that is not drawn", R"({"name": "B", "components": [{"type": "box_collider"}]},)",
     R"({"type": "musicButton", "objMat": ["mint", "sky"], "sounds": ["@Snd"], "obj": ["@B"]})", "has no mesh"},
    {"bell without a body", "", R"({"type": "BellScript"})", "Belll: must name an object"},
    {"bell without its manager", "", R"({"type": "BellScript", "Belll": "@Snd"})", "BellManager"},
    {"a bell that rings", R"({"name": "BellManager", "components": [{"type": "sound", "clip": "bell"}]},)",
     R"({"type": "BellScript", "Belll": "@Snd"})", ""},
};

TEST(MusicToyFiles, ASceneTheToyCannotPlayIsRefusedAtLoad) {
    for (const Case& c : kCases) {
        // The toy's keys (for the flying keyboard) are its children.
        const std::string scene = std::string(R"({"objects": [
            {"name": "Snd", "components": [{"type": "sound", "clip": "click"}]},
            {"name": "Fx", "components": [{"type": "particles", "playOnStart": false}]},)") +
                                  c.objects + R"(
            {"name": "Toy", "behaviours": [)" + c.toy + R"(], "children": [
              {"name": "Key", "tag": "keyboard", "components": [{"type": "box_collider"}]}]}]})";
        if (!*c.fault) {
            EXPECT_NO_THROW(Harness::json(scene)) << c.name;
            continue;
        }
        // A plain try block is used because the text of the error is examined, not just its type.
        // An exception of another type leaves the loop and fails the test.
        try {
            Harness::json(scene);
            // Reached when nothing was thrown. The failure is recorded without stopping, so the
            // remaining rows still run.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fault), std::string::npos) << c.name << ": " << what;
            // The object's index is left out because it shifts with the row: the toy is object 2
            // when there are no extra objects and object 3 when there is one.
            EXPECT_NE(what.find("/behaviours/0"), std::string::npos) << c.name << ": " << what;
        }
    }
}

}  // namespace
