/*
 * Checks when the engine calls a behaviour's enable, start, update and disable hooks, by comparing
 * an ordered journal of the calls with the expected list. A test makes a Journal, loads Hooks
 * behaviours from JSON, runs frames and reads the lines. The Journal has to be declared before the
 * harness: enable hooks already run while the scene loads, and since locals die in reverse order,
 * hooks run during teardown still find it alive.
 */
#include <gtest/gtest.h>

#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// Points at the lines of the Journal now alive; while it is null, note() drops what it is told.
std::vector<std::string>* journal = nullptr;

// Writes every hook it receives into the journal as "name:hook@frame".
class Hooks : public Behaviour {
    FB_BEHAVIOUR(Hooks)
public:
    std::string label = "?";
    bool addSiblingInUpdate = false;
    void note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what + "@" + std::to_string(engine().frameCount()));
    }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (addSiblingInUpdate) {
            // Cleared before the add, so one request adds one sibling however many updates follow.
            // The sibling's own flag starts false, so it adds none itself.
            addSiblingInUpdate = false;
            auto* b = object().add<Hooks>();
            b->label = label + "+";
        }
    }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
};

FB_DESCRIBE(Hooks) { d.field("label", &Hooks::label); }

struct Journal {
    std::vector<std::string> lines;
    Journal() { journal = &lines; }
    ~Journal() { journal = nullptr; }
};

}  // namespace

TEST(Lifecycle, EnableAtLoadStartBeforeFirstFrameInSceneOrder) {
    Journal j;
    auto h = Harness::json(R"({"objects": [
        {"name": "A", "behaviours": [{"type": "Hooks", "label": "a"}]},
        {"name": "B", "behaviours": [{"type": "Hooks", "label": "b"}]}]})");
    h->frames(2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:enable@0", "b:enable@0", "a:start@0", "b:start@0", "a:update@0",
                                                 "b:update@0", "a:update@1", "b:update@1"}));
}

TEST(Lifecycle, BehaviourAddedDuringFrameHooksStartsNextFrame) {
    Journal j;
    auto h = Harness::json(R"({"objects": [{"name": "A", "behaviours": [{"type": "Hooks", "label": "a"}]}]})");
    h->object("A").get<Hooks>()->addSiblingInUpdate = true;
    h->frames(2);
    // The enable hook runs inside add<>(), before the caller has set any field.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:enable@0", "a:start@0", "a:update@0", "?:enable@0",
                                                 "a+:start@1", "a:update@1", "a+:update@1"}));
}

TEST(Lifecycle, DeactivationAndDestructionRunDisableHooks) {
    Journal j;
    auto h = Harness::json(R"({"objects": [{"name": "P", "children": [
        {"name": "C", "behaviours": [{"type": "Hooks", "label": "c"}]}]}]})");
    h->frames(1);
    // Drops the enable, start and update of frame 0, so the list below holds only what the later
    // steps cause.
    j.lines.clear();
    h->object("P").setActive(false);
    h->frames(1);
    h->object("P").setActive(true);
    // Destruction waits for the end of the next frame: c still updates in frame 2 and then gets
    // its disable hook. No second start appears, because start already ran in frame 0.
    h->scene().destroy(&h->object("P"));
    h->frames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c:disable@0", "c:enable@1", "c:update@2", "c:disable@2"}));
}

TEST(Lifecycle, DisabledBehaviourStartsWhenFirstEnabled) {
    Journal j;
    auto h = Harness::json(R"({"objects": [{"name": "A", "behaviours": [{"type": "Hooks", "label": "a", "enabled": false}]}]})");
    h->frames(2);
    EXPECT_TRUE(j.lines.empty());
    // The enable hook runs at once, while the count still stands at 1; start waits for the next
    // frame, number 2.
    h->object("A").get<Hooks>()->setEnabled(true);
    h->frames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:enable@1", "a:start@2", "a:update@2"}));
}

TEST(Lifecycle, ARemovedBehaviourGetsNoMoreHooksInThatFrame) {
    Journal j;
    auto h = Harness::json(R"({"objects": [{"name": "A", "behaviours": [{"type": "Hooks", "label": "a"}]},
                                           {"name": "B", "behaviours": [{"type": "Hooks", "label": "b"}]}]})");
    h->frames(1);
    j.lines.clear();
    // Removed before B's frame hook of the next frame would run: B is skipped, then goes at the frame's end.
    h->object("B").removeComponent(h->object("B").get<Hooks>());
    EXPECT_NE(h->object("B").get<Hooks>(), nullptr);  // still there until the frame ends
    h->frames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:update@1", "b:disable@1"}));
    EXPECT_EQ(h->object("B").get<Hooks>(), nullptr);
}
