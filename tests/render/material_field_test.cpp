// Materials held in a behaviour's fields: resolved against the scene's palette
// when the scene loads, and put on a renderer as they are.
#include <gtest/gtest.h>

#include "engine/behaviour/behaviour.hpp"
#include "engine/core/error.hpp"
#include "engine/render/material_field.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Holds materials both as a list and as a single field, so that both overloads of
// resolveMaterialFields are exercised.
class Looks : public Behaviour {
    FB_BEHAVIOUR(Looks)
public:
    std::vector<MaterialField> looks;
    MaterialField one;
    Ref<MeshRenderer> target;
    // The last argument is the field's JSON key; it has to match the name registered below,
    // because load errors point to it, as in /behaviours/0/looks/1.
    void onLoaded() override {
        resolveMaterialFields(*this, looks, "looks");
        resolveMaterialFields(*this, one, "one");
    }
    // at() throws on an index past the end of the list.
    void wear(int i) { target->setMaterial(looks.at(static_cast<std::size_t>(i))); }
};
FB_DESCRIBE(Looks) {
    d.field("looks", &Looks::looks).field("one", &Looks::one).field("target", &Looks::target);
    d.method("wear", &Looks::wear);
}

std::string sceneWith(const std::string& looks, const std::string& one = "\"white\"") {
    // The arguments are spliced in as raw JSON, so a string must bring its own quotes. The entry
    // "dim" replaces the colour of "lit" and inherits its roughness of 0.2.
    return R"({"materials": {"lit": {"color": "#ff0000", "roughness": 0.2}, "dim": {"base": "lit", "color": "#330000"}},
      "objects": [
        {"name": "Box", "components": [{"type": "mesh", "material": "white"}]},
        {"name": "Toy", "behaviours": [{"type": "Looks", "target": "@Box", "one": )" + one + R"(, "looks": )" + looks +
           "}]}]}";
}

TEST(MaterialField, NamesResolveAgainstTheScenePaletteAndGoOnTheRenderer) {
    auto h = Harness::json(sceneWith(R"(["lit", "dim", {"base": "sky", "roughness": 0.9}, "mint"])"));
    h->frames(1);
    auto& box = h->component<MeshRenderer>("Box");
    // A copy, since the renderer's colour changes below.
    const Color white = box.color();
    h->call("Looks", "wear", 0);
    h->frames(1);
    EXPECT_NEAR(box.color().r, 1.0f, 1e-3);
    EXPECT_NEAR(box.color().g, 0.0f, 1e-3);
    EXPECT_NEAR(box.material().roughness, 0.2f, 1e-5);
    h->call("Looks", "wear", 1);
    h->frames(1);
    EXPECT_NEAR(box.material().roughness, 0.2f, 1e-5) << "built on the scene's own entry";
    // The colour #330000 has a red of 51 / 255 = 0.2.
    EXPECT_LT(box.color().r, 0.5f);
    h->call("Looks", "wear", 2);
    h->frames(1);
    EXPECT_NEAR(box.material().roughness, 0.9f, 1e-5);
    EXPECT_NE(box.color(), white);
}

TEST(MaterialField, ABadEntryIsRefusedAtLoadWithItsPath) {
    struct Case {
        std::string looks, one, path;
    };
    // Each case spoils one entry. List indices count from zero, and a fault inside an inline
    // material adds the key to the path.
    const Case cases[] = {
        {R"(["lit", "nope"])", "\"white\"", "/behaviours/0/looks/1"},
        {R"(["lit", {"base": "lit", "roughness": 3}])", "\"white\"", "/behaviours/0/looks/1/roughness"},
        {R"(["lit"])", "42", "/behaviours/0/one"},
        {R"(["lit"])", "\"missing\"", "/behaviours/0/one"},
    };
    for (const Case& c : cases) {
        try {
            Harness::json(sceneWith(c.looks, c.one));
            ADD_FAILURE() << c.looks << " " << c.one;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
