/*
 * Checks the scene's object lifetime and lookups, the transform's parenting and change flag, and
 * the cloning of object trees. Each test loads a small JSON scene through the harness and steps it
 * by whole frames where timing matters. The clone tests use a small behaviour whose described
 * fields can be filled from the JSON, with references written as paths after an @ sign.
 */
#include <gtest/gtest.h>

#include "engine/io/scene_builder.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// Holds references for the clone tests.
class Holder : public Behaviour {
    FB_BEHAVIOUR(Holder)
public:
    Ref<Object> inside, outside;
    std::vector<Ref<Object>> many;
    int runtimeCount = 0;
};
FB_DESCRIBE(Holder) {
    // Described fields are what a clone receives, with references remapped on the way.
    d.field("inside", &Holder::inside).field("outside", &Holder::outside).field("many", &Holder::many);
    // Registered as state, so a clone starts with the member's initial value instead of the
    // original's.
    d.state("runtimeCount", &Holder::runtimeCount);
}

bool near(const Vec3& a, const Vec3& b) { return glm::distance(a, b) < 1e-4f; }

}  // namespace

TEST(Scene, DestroyIsDeferredToTheEndOfTheFrame) {
    auto h = Harness::json(R"({"objects": [{"name": "P", "children": [{"name": "A"}, {"name": "B"}]}]})");
    Object& p = h->object("P");
    // Held through a Ref because the object is gone after the frame, when a plain pointer could no
    // longer be tested.
    Ref<Object> a(&h->object("P/A"));
    h->scene().destroy(a.get());
    EXPECT_EQ(p.transform().childCount(), 2u);  // still a child until the frame ends
    EXPECT_TRUE(a);
    EXPECT_TRUE(a->destroyPending());
    h->frames(1);
    EXPECT_EQ(p.transform().childCount(), 1u);
    EXPECT_FALSE(a);  // the handle reads null once it is gone
    EXPECT_EQ(h->count("destroy"), 1u);
}

TEST(Scene, DestroyAfterDelay) {
    auto h = Harness::json(R"({"objects": [{"name": "A"}]})", {.dt = 0.1f});
    Ref<Object> a(&h->object("A"));
    // The object is due at 0.25, so the frame at 0.2 must keep it and the one at 0.3 is the first
    // that may remove it.
    h->scene().destroy(a.get(), 0.25f);
    h->frames(3);  // t = 0, 0.1, 0.2
    EXPECT_TRUE(a);
    h->frames(1);  // t = 0.3
    EXPECT_FALSE(a);
}

TEST(Scene, FindSeesActiveObjectsOnlyAndReportsAbsence) {
    auto h = Harness::json(R"({"objects": [
        {"name": "Off", "active": false, "tag": "pipe", "children": [{"name": "Hidden", "tag": "knife"}]},
        {"name": "On", "tag": "pipe"}]})");
    Scene& s = h->scene();
    EXPECT_EQ(s.find("Hidden"), nullptr);
    EXPECT_EQ(s.find("Nobody"), nullptr);
    // Hidden is not switched off itself; its inactive parent is enough to keep it from being
    // found.
    EXPECT_EQ(s.findWithTag("knife"), nullptr);
    ASSERT_NE(s.findWithTag("pipe"), nullptr);
    EXPECT_EQ(s.findWithTag("pipe")->name(), "On");
    EXPECT_EQ(s.findAllWithTag("pipe").size(), 1u);
    EXPECT_NE(s.findPath("Off/Hidden"), nullptr);  // paths reach inactive objects (scene data references)
}

TEST(Transform, ReparentKeepsWorldPlacement) {
    auto h = Harness::json(R"({"objects": [
        {"name": "P", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
        {"name": "C", "position": [5, 0, 0], "rotation": [10, 20, 30]}]})");
    Transform& c = h->object("C").transform();
    const Vec3 pos = c.position();
    const Quat rot = c.rotation();
    // With true the world placement is kept and the local values are worked out anew. The parent's
    // scale of 2 is undone by a local scale of one half.
    c.setParent(&h->object("P").transform(), true);
    EXPECT_TRUE(near(c.position(), pos));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_GT(std::abs(glm::dot(c.rotation(), rot)), 0.99999f);
    EXPECT_TRUE(near(c.lossyScale(), Vec3(1)));
    EXPECT_TRUE(near(c.localPosition(), Vec3(1.5f, -1, 2)));  // (4,-2,-3) turned back by -90 about Y, halved
    // With false the local values stay as they are, so without a parent the former local position
    // becomes the world position.
    c.setParent(nullptr, false);
    EXPECT_TRUE(near(c.position(), Vec3(1.5f, -1, 2)));
}

TEST(Transform, ChangedFlagIsSetOnEveryAssignment) {
    auto h = Harness::json(R"({"objects": [{"name": "A"}]})");
    Transform& t = h->object("A").transform();
    EXPECT_FALSE(t.hasChanged());
    t.setLocalPosition(t.localPosition());  // the same value still counts
    EXPECT_TRUE(t.hasChanged());
    // Cleared by hand before each further setter; otherwise the flag left by the previous one
    // would hide a setter that fails to raise it.
    t.setHasChanged(false);
    t.setEulerAngles({0, 10, 0});
    EXPECT_TRUE(t.hasChanged());
    t.setHasChanged(false);
    t.setLocalScale(Vec3(2));
    EXPECT_TRUE(t.hasChanged());
}

TEST(Clone, RemapsReferencesInsideAndKeepsThoseOutside) {
    auto h = Harness::json(R"({"objects": [
        {"name": "Target"},
        {"name": "T", "position": [1, 0, 0], "children": [
            {"name": "Part", "position": [0, 1, 0]},
            {"name": "Brain", "behaviours": [{"type": "Holder", "inside": "@T/Part", "outside": "@Target",
                                               "many": ["@T/Part", "@Target", null]}]}]}]})");
    Object& original = h->object("T");
    original.get<Holder>();
    // A value other than the default, so that the zero found in the clone shows the state was left
    // behind.
    original.transform().child(1).object().get<Holder>()->runtimeCount = 7;
    h->frames(1);
    // A behaviour clones the object, as a toy clones its templates.
    Holder* brain = h->object("T/Brain").get<Holder>();
    Object* copy = brain->instantiate(original, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    Holder* copied = copy->transform().child(1).object().get<Holder>();
    ASSERT_NE(copied, nullptr);
    // The reference pointed at the original's Part and must now point at the clone's own Part,
    // while Target, outside the cloned tree, stays shared.
    EXPECT_EQ(copied->inside.get(), &copy->transform().child(0).object());
    EXPECT_EQ(copied->outside.get(), &h->object("Target"));
    ASSERT_EQ(copied->many.size(), 3u);
    EXPECT_EQ(copied->many[0].get(), &copy->transform().child(0).object());
    EXPECT_EQ(copied->many[1].get(), &h->object("Target"));
    // A null entry keeps its place in the list, so the later positions and the size do not shift.
    EXPECT_EQ(copied->many[2].get(), nullptr);
    EXPECT_EQ(copied->runtimeCount, 0);  // run-time state is not copied
    // The clone's root is put at (10, 0, 0) without a turn, and Part keeps its local offset (0, 1,
    // 0).
    EXPECT_TRUE(near(copy->transform().child(0).position(), Vec3(10, 1, 0)));
    EXPECT_EQ(h->count("clone"), 1u);
}

TEST(Clone, CopyOfAnInactiveObjectIsInactive) {
    auto h = Harness::json(R"({"objects": [{"name": "Proto", "active": false,
        "behaviours": [{"type": "Holder"}]}, {"name": "Spawner", "behaviours": [{"type": "Holder"}]}]})");
    Holder* spawner = h->object("Spawner").get<Holder>();
    Object* copy = spawner->instantiate(h->object("Proto"));
    EXPECT_FALSE(copy->activeInHierarchy());
}
