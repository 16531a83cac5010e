// Bindings are checked against the behaviour's method table while the scene
// loads; a mistake is a load error naming the file and the JSON path.
#include "engine/ui/ui_binding.hpp"

#include "engine/core/error.hpp"
#include "engine/ui/ui_button.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

// One mistaken component and the error it must cause. The stream operator makes a failing case
// print its path and fault text, which tells the cases apart in the test output.
struct BadBinding {
    const char* component;  // the UI component with its binding, spliced into a small scene
    const char* path;       // where the error must point
    const char* says;       // part of the fault
    friend std::ostream& operator<<(std::ostream& os, const BadBinding& b) { return os << b.path << ": " << b.says; }
};

// Builds the scene text around one component. The component follows the rect, so it has index 1,
// on child 0 of the third root object; that is why the expected paths begin with
// /objects/2/children/0/components/1. A new object ahead of Canvas, or a component ahead of the
// rect, would shift them all. Probe carries the behaviour the bindings name, while Plain exists
// without it, for the case where the target is found but the behaviour is not. The argument must
// be a complete JSON object.
std::string sceneWith(const std::string& component) {
    return R"({"objects": [
      {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
      {"name": "Plain"},
      {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "B", "components": [{"type": "rect"}, )" +
           component + R"(]}]}]})";
}

// Takes the scene helpers from UITest and one BadBinding per run from the parameter interface.
class BindingErrorTest : public UITest, public ::testing::WithParamInterface<BadBinding> {};

// The JSON path is compared whole but the fault only by substring, so the wording around the
// expected part may change freely while the place it points to may not.
TEST_P(BindingErrorTest, NamesTheJsonPath) {
    const BadBinding& bad = GetParam();
    try {
        // The text is parsed before the builder sees it, so each case must be well-formed JSON and
        // wrong only in meaning. A syntax error would throw the JSON library's own exception,
        // which the LoadError handler below does not catch.
        fb::SceneBuilder(engine(), nullptr).buildScene(nlohmann::json::parse(sceneWith(bad.component)), "menu.json", "t", -1);
        // Reached only when the bad scene loaded without an exception.
        FAIL() << "loaded: " << bad.component;
    } catch (const fb::LoadError& e) {
        EXPECT_EQ(e.file(), "menu.json");
        EXPECT_EQ(e.jsonPath(), bad.path) << e.what();
        EXPECT_NE(e.fault().find(bad.says), std::string::npos) << e.what();
    }
}


// A wrong key is reported at that key, a missing one at the object that lacks it: a bad "arg"
// gives .../onClick/arg, but an absent "arg" or "target" gives .../onClick. A single binding adds
// no index to the path, while a list does, so the misspelt behaviour in the second entry is found
// at .../onClick/1/behaviour. A slider or dial supplies the value itself, so there the method's
// parameter type is checked and an "arg" is refused. The last three cases hold no binding: two bad
// sprite names and a slider whose maximum lies below its minimum.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BindingErrorTest,
    ::testing::Values(
        BadBinding{R"({"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "pong"}})",
                   "/objects/2/children/0/components/1/onClick/method", "has no method \"pong\""},
        BadBinding{R"({"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "pick", "arg": "three"}})",
                   "/objects/2/children/0/components/1/onClick/arg", "takes an int"},
        BadBinding{R"({"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "go", "arg": 1.5}})",
                   "/objects/2/children/0/components/1/onClick/arg", "takes a string"},
        BadBinding{R"({"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "pick"}})",
                   "/objects/2/children/0/components/1/onClick", "give it as \"arg\""},
        BadBinding{R"({"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping", "arg": 1}})",
                   "/objects/2/children/0/components/1/onClick/arg", "takes no argument"},
        BadBinding{R"({"type": "button", "onClick": [{"target": "@Probe", "behaviour": "uiProbe", "method": "ping"},
                                                     {"target": "@Probe", "behaviour": "uiProbee", "method": "ping"}]})",
                   "/objects/2/children/0/components/1/onClick/1/behaviour", "no behaviour class \"uiProbee\""},
        BadBinding{R"({"type": "button", "onClick": {"target": "@Plain", "behaviour": "uiProbe", "method": "ping"}})",
                   "/objects/2/children/0/components/1/onClick/target", "has no uiProbe"},
        BadBinding{R"({"type": "button", "onClick": {"target": "@Nobody", "behaviour": "uiProbe", "method": "ping"}})",
                   "/objects/2/children/0/components/1/onClick/target", "names no object"},
        BadBinding{R"({"type": "button", "onClick": {"behaviour": "uiProbe", "method": "ping"}})",
                   "/objects/2/children/0/components/1/onClick", "needs \"target\""},
        BadBinding{R"({"type": "slider", "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "go"}})",
                   "/objects/2/children/0/components/1/onValueChanged/method", "takes a string"},
        BadBinding{R"({"type": "slider", "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "level", "arg": 2}})",
                   "/objects/2/children/0/components/1/onValueChanged/arg", "takes no \"arg\""},
        BadBinding{R"({"type": "dial", "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "flag"}})",
                   "/objects/2/children/0/components/1/onValueChanged/method", "takes a bool"},
        BadBinding{R"({"type": "image", "sprite": "icon/homme"})", "/objects/2/children/0/components/1/sprite", "no icon"},
        BadBinding{R"({"type": "image", "sprite": "../secret"})", "/objects/2/children/0/components/1/sprite", "not a sprite name"},
        BadBinding{R"({"type": "slider", "minValue": 5, "maxValue": 1})", "/objects/2/children/0/components/1", "maxValue"}));

// One button holds a binding for each argument kind: none, int, string, float and bool. The 3
// given to "level" is written as a whole number and must still be accepted for the float.
TEST_F(UITest, AGoodBindingOfEveryArgumentKindLoads) {
    load(sceneWith(R"({"type": "button", "onClick": [
        {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"},
        {"target": "@Probe", "behaviour": "uiProbe", "method": "pick", "arg": 2},
        {"target": "@Probe", "behaviour": "uiProbe", "method": "go", "arg": "menu"},
        {"target": "@Probe", "behaviour": "uiProbe", "method": "level", "arg": 3},
        {"target": "@Probe", "behaviour": "uiProbe", "method": "flag", "arg": true}]})"));
    // Fires the bindings directly, with no pointer input or frame in between, so only loading and
    // calling are tested.
    object("Canvas/B").get<fb::UIButton>()->invokeClick();
    // The probe logs "level" without its number and keeps the number in values, hence the separate
    // check below.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"ping", "pick 2", "go menu", "level", "flag on"}));
    EXPECT_EQ(probe().values, std::vector<float>{3});
}

// The target is written as a name in the scene, yet after cloning it has to mean the Bar inside
// the copied subtree.
TEST_F(UITest, ABindingInsideATemplateCopyCallsTheCopy) {
    // A cloned button whose target is cloned with it calls the copy, not the original.
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "Bar", "behaviours": [{"type": "uiProbe"}], "children": [
          {"name": "B", "components": [{"type": "rect"}, {"type": "button",
             "onClick": {"target": "@Bar", "behaviour": "uiProbe", "method": "ping"}}]}]}]}]})");
    fb::Object& bar = object("Canvas/Bar");
    fb::Object* copy = fb::SceneBuilder(engine(), nullptr)
                           .clone(*engine().scene(), bar, fb::Placement{std::nullopt, std::nullopt, &object("Canvas")});
    // The button is reached through the copy's own first child, so the click cannot land on the
    // original button by a path lookup.
    copy->transform().child(0).object().get<fb::UIButton>()->invokeClick();
    // Both counts matter: a binding that called the copy and the original alike would pass the
    // first check and fail the second.
    EXPECT_EQ(copy->get<uiProbe>()->calls.size(), 1u);
    EXPECT_TRUE(bar.get<uiProbe>()->calls.empty());
}

}  // namespace
}  // namespace fb::test
