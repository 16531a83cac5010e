// The pick-and-drag family: the shared press / drag / release procedure and
// each member's guide, driven through the pointer as a player would.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/camera.hpp"
#include "mechanics/PickAndDrag.hpp"
#include "mechanics/drag_knife.hpp"
#include "tests/support/harness.hpp"
#include "toys/gadgets/lockScene.hpp"

using namespace fb;
using fb::test::Harness;
using game::lockScene;
using nlohmann::json;

namespace {

json vec(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

json camera() {
    return {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "camera"}, {"fov", 50}}}}};
}

json draggable(const std::string& name, const std::string& member, const Vec3& local) {
    return {{"name", name},
            {"position", vec(local)},
            {"components", {{{"type", "box_collider"}, {"size", {0.4, 0.4, 0.4}}}}},
            {"behaviours", {{{"type", member}}}}};
}

// A rig turned so that the guide's sliding axis and local x both lie in the
// screen plane (the drag can only move an object at the depth it was picked
// at), placed so that the object starts 20 units in front of the camera.
json rig(const Vec3& euler, const Vec3& start, json children) {
    const Vec3 parent = Vec3(0, 0, -20) - quatFromEuler(euler) * start;
    return {{"name", "Rig"}, {"position", vec(parent)}, {"rotation", vec(euler)}, {"children", std::move(children)}};
}

std::unique_ptr<Harness> open(json objects) {
    return Harness::json(json{{"objects", std::move(objects)}}.dump());
}

// The pointer position that shows a local point of the rig's frame.
Vec2 pointerAt(Harness& h, const Vec3& local) {
    const Vec3 world = h.object("Rig").transform().transformPoint(local);
    const Vec3 s = h.scene().mainCamera()->worldToScreenPoint(world);
    return {s.x, s.y};
}

json fieldsOf(Harness& h, const std::string& path, const std::string& type) {
    const json dump = h.dump();
    for (auto& o : dump["objects"])
        if (o["path"] == path)
            for (auto& b : o["behaviours"])
                if (b["type"] == type) return b["fields"];
    return nullptr;
}

void expectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 2e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 2e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 2e-3f) << what;
}

const Vec3 kFlat{0, 0, 0};     // guides that slide along local x or y
const Vec3 kLying{90, 0, 0};   // guides that slide along local z: local z points down the screen

struct GuideCase {
    const char* label;
    const char* member;
    const char* name;  // the dragged object's name
    Vec3 euler;        // the rig's turn
    Vec3 start;        // local position when pressed
    Vec3 dragTo;       // local position the pointer asks for
    Vec3 expected;     // where the guide leaves it
    bool inserts = false;  // the key reached the keyhole
};

class Guide : public testing::TestWithParam<GuideCase> {};

TEST_P(Guide, HoldsTheDraggedObjectOnItsLine) {
    const GuideCase& c = GetParam();
    lockScene::insertkey = false;
    auto h = open({camera(), rig(c.euler, c.start, {draggable(c.name, c.member, c.start)})});
    const std::string path = std::string("Rig/") + c.name;
    h->frames(1);
    h->mouseDown(path);
    h->frames(1);
    expectNear(h->object(path).transform().localPosition(), c.start, "a press alone moves nothing");

    h->mouseMove(pointerAt(*h, c.dragTo));
    h->frames(1);
    expectNear(h->object(path).transform().localPosition(), c.expected, "after the move");
    EXPECT_EQ(lockScene::insertkey, c.inserts);

    // Nothing brings it back: it stays where the guide left it.
    h->mouseUp();
    h->frames(1);
    h->mouseMove(pointerAt(*h, c.start));
    h->frames(3);
    expectNear(h->object(path).transform().localPosition(), c.expected, "after the release");
    EXPECT_EQ(fieldsOf(*h, path, c.member)["isMouseDrag"], false);
}

INSTANTIATE_TEST_SUITE_P(
    Members, Guide,
    testing::Values(
        // The key slides along z from -9.06 to -7.3 on x 0, y 8.93.
        GuideCase{"KeyInside", "drag_key", "key", kLying, {0, 8.93f, -8.5f}, {0, 8.93f, -8.0f}, {0, 8.93f, -8.0f}},
        GuideCase{"KeyBelow", "drag_key", "key", kLying, {0, 8.93f, -8.5f}, {0, 8.93f, -10}, {0, 8.93f, -9.06f}},
        GuideCase{"KeyAbove", "drag_key", "key", kLying, {0, 8.93f, -8.5f}, {0, 8.93f, -6.5f}, {0, 8.93f, -7.3f},
                  true},
        GuideCase{"KeySideways", "drag_key", "key", kLying, {0, 8.93f, -8.5f}, {1.5f, 8.93f, -8.2f},
                  {0, 8.93f, -8.2f}},
        // The soap knife slides along y from -2.1 to 2.39 on x 1.34, z 8.23.
        GuideCase{"KnifeInside", "drag_knife", "knife", kFlat, {1.34f, 0, 8.23f}, {1.34f, 1.5f, 8.23f},
                  {1.34f, 1.5f, 8.23f}},
        GuideCase{"KnifeBelow", "drag_knife", "knife", kFlat, {1.34f, 0, 8.23f}, {1.34f, -4, 8.23f},
                  {1.34f, -2.1f, 8.23f}},
        GuideCase{"KnifeAbove", "drag_knife", "knife", kFlat, {1.34f, 0, 8.23f}, {1.34f, 4, 8.23f},
                  {1.34f, 2.39f, 8.23f}},
        GuideCase{"KnifeSideways", "drag_knife", "knife", kFlat, {1.34f, 0, 8.23f}, {-1, 1, 8.23f},
                  {1.34f, 1, 8.23f}},
        // The blade slides along y from -5.02 to 4.8 on x 0, z 0.
        GuideCase{"BladeInside", "drag_blade", "blade", kFlat, {0, 0, 0}, {0, -3, 0}, {0, -3, 0}},
        GuideCase{"BladeBelow", "drag_blade", "blade", kFlat, {0, 0, 0}, {0, -6, 0}, {0, -5.02f, 0}},
        GuideCase{"BladeAbove", "drag_blade", "blade", kFlat, {0, 0, 0}, {0, 6, 0}, {0, 4.8f, 0}},
        GuideCase{"BladeSideways", "drag_blade", "blade", kFlat, {0, 0, 0}, {2, 2, 0}, {0, 2, 0}},
        // The pipe knife slides along z from 10.8 to 14.29508 on x 0, y 3.791172.
        GuideCase{"PipeKnifeInside", "drag_blade2", "knife", kLying, {0, 3.791172f, 12}, {0, 3.791172f, 13.5f},
                  {0, 3.791172f, 13.5f}},
        GuideCase{"PipeKnifeBelow", "drag_blade2", "knife", kLying, {0, 3.791172f, 12}, {0, 3.791172f, 9},
                  {0, 3.791172f, 10.8f}},
        GuideCase{"PipeKnifeAbove", "drag_blade2", "knife", kLying, {0, 3.791172f, 12}, {0, 3.791172f, 16},
                  {0, 3.791172f, 14.29508f}},
        GuideCase{"PipeKnifeSideways", "drag_blade2", "knife", kLying, {0, 3.791172f, 12}, {-2, 3.791172f, 11},
                  {0, 3.791172f, 11}},
        // The first ball slides along x from -0.78 to 0.67 at y 1, z -7.65, whatever its name.
        GuideCase{"BallInside", "drag_ball", "ball", kFlat, {0, 1, -7.65f}, {0.5f, 1, -7.65f}, {0.5f, 1, -7.65f}},
        GuideCase{"BallBelow", "drag_ball", "ball", kFlat, {0, 1, -7.65f}, {-2, 1, -7.65f}, {-0.78f, 1, -7.65f}},
        GuideCase{"BallAbove", "drag_ball", "ball", kFlat, {0, 1, -7.65f}, {2, 1, -7.65f}, {0.67f, 1, -7.65f}},
        GuideCase{"BallSideways", "drag_ball", "marble", kFlat, {0, 1, -7.65f}, {0.3f, 2.5f, -7.65f},
                  {0.3f, 1, -7.65f}},
        // The second ball: x from -2.18 to 2.2, and always back to y -2.02, z -0.65 (the end
        // stops' own y and z never outlast the frame).
        GuideCase{"Ball2Inside", "drag_ball2", "ball", kFlat, {0, -2.02f, -0.65f}, {1.5f, -2.02f, -0.65f},
                  {1.5f, -2.02f, -0.65f}},
        GuideCase{"Ball2Below", "drag_ball2", "ball", kFlat, {0, -2.02f, -0.65f}, {-3, -2.02f, -0.65f},
                  {-2.18f, -2.02f, -0.65f}},
        GuideCase{"Ball2Above", "drag_ball2", "ball", kFlat, {0, -2.02f, -0.65f}, {3, -2.02f, -0.65f},
                  {2.2f, -2.02f, -0.65f}},
        GuideCase{"Ball2Sideways", "drag_ball2", "marble", kFlat, {0, -2.02f, -0.65f}, {-1, 0.5f, -0.65f},
                  {-1, -2.02f, -0.65f}},
        // A guided member on an object of another name drags it but guides nothing.
        GuideCase{"BladeOfAnotherNameIsFree", "drag_blade", "saw", kFlat, {0, 0, 0}, {2, 7, 0}, {2, 7, 0}},
        GuideCase{"KnifeOfAnotherNameIsFree", "drag_knife", "knife2", kFlat, {1.34f, 0, 8.23f}, {-1, 4, 8.23f},
                  {-1, 4, 8.23f}}),
    [](const testing::TestParamInfo<GuideCase>& i) { return std::string(i.param.label); });

// The knife of the soap toy, 20 units in front of the camera, on its line.
json knifeRig(json extra = json::array()) {
    json children = {draggable("knife", "drag_knife", {1.34f, 0, 8.23f})};
    for (auto& e : extra) children.push_back(e);
    return rig(kFlat, {1.34f, 0, 8.23f}, children);
}

TEST(Drag, PressAndReleaseInOneFrameMoveNothing) {
    // Placed off its line: a drag that lived through the frame would snap it back onto it.
    auto h = open({camera(), rig(kFlat, {3, 0, 8.23f}, {draggable("knife", "drag_knife", {3, 0, 8.23f})})});
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->mouseUp();
    h->frames(1);
    EXPECT_EQ(h->object("Rig/knife").transform().localPosition(), Vec3(3, 0, 8.23f));
    const json f = fieldsOf(*h, "Rig/knife", "drag_knife");
    EXPECT_EQ(f["target"], "@Rig/knife");  // it was picked ...
    EXPECT_EQ(f["isMouseDrag"], false);    // ... and let go in the same frame
    h->mouseMove(pointerAt(*h, {3, 2, 8.23f}));
    h->frames(2);
    EXPECT_EQ(h->object("Rig/knife").transform().localPosition(), Vec3(3, 0, 8.23f));
}

TEST(Drag, AColliderInFrontTakesThePressAndNothingIsDragged) {
    // A plate between the camera and the knife, and a plate behind it.
    json front = {{"name", "Plate"},
                  {"position", {1.34, 0, 12}},
                  {"components", {{{"type", "box_collider"}, {"size", {3, 3, 0.1}}}}}};
    json behind = {{"name", "Board"},
                   {"position", {1.34, 0, 4}},
                   {"components", {{{"type", "box_collider"}, {"size", {3, 3, 0.1}}}}}};
    auto h = open({camera(), knifeRig({front, behind})});
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->frames(1);
    const json f = fieldsOf(*h, "Rig/knife", "drag_knife");
    EXPECT_EQ(f["target"], "@Rig/Plate");
    EXPECT_EQ(f["isMouseDrag"], false);
    h->mouseMove(pointerAt(*h, {1.34f, 1.5f, 8.23f}));
    h->frames(2);
    EXPECT_EQ(h->object("Rig/knife").transform().localPosition(), Vec3(1.34f, 0, 8.23f));

    // Without the plate the same press picks the knife (the board behind does not matter).
    h->mouseUp();
    h->frames(1);
    h->scene().destroy(&h->object("Rig/Plate"));
    h->mouseMove(pointerAt(*h, {1.34f, 0, 8.23f}));
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->frames(1);
    EXPECT_EQ(fieldsOf(*h, "Rig/knife", "drag_knife")["isMouseDrag"], true);
}

TEST(Drag, ThePickIsTheTouchedColliderNotTheBodyItRidesOn) {
    // The knife rides on a carriage with a kinematic body; the press picks the knife itself.
    json knife = draggable("knife", "drag_knife", {1.34f, 0, 8.23f});
    json carriage = rig(kFlat, {1.34f, 0, 8.23f}, {knife});
    carriage["components"] = {{{"type", "rigid_body"}, {"kinematic", true}}};
    auto h = open({camera(), carriage});
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->frames(1);
    const json f = fieldsOf(*h, "Rig/knife", "drag_knife");
    EXPECT_EQ(f["target"], "@Rig/knife");
    EXPECT_EQ(f["isMouseDrag"], true);
}

TEST(Drag, APressOnNothingForgetsTheLastTarget) {
    auto h = open({camera(), knifeRig()});
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->frames(1);
    h->mouseUp();
    h->frames(1);
    EXPECT_EQ(fieldsOf(*h, "Rig/knife", "drag_knife")["target"], "@Rig/knife");
    h->mouseDown(Vec2(10, 10));
    h->frames(1);
    const json f = fieldsOf(*h, "Rig/knife", "drag_knife");
    EXPECT_EQ(f["target"], nullptr);
    EXPECT_EQ(f["isMouseDrag"], false);
}

TEST(Drag, TheGripPointStaysUnderTheFinger) {
    // Pressed near the knife's edge, not at its centre: the knife keeps that offset.
    auto h = open({camera(), knifeRig()});
    h->frames(1);
    const Vec2 centre = h->screenPoint("Rig/knife");
    const Vec2 edge = pointerAt(*h, {1.34f, 0.15f, 8.23f});
    h->mouseDown(edge);
    h->frames(1);
    h->mouseMove(edge + (pointerAt(*h, {1.34f, 1, 8.23f}) - centre));
    h->frames(1);
    expectNear(h->object("Rig/knife").transform().localPosition(), {1.34f, 1, 8.23f}, "moved by the finger's travel");
    const json f = fieldsOf(*h, "Rig/knife", "drag_knife");
    EXPECT_NEAR(f["screenPosition"][2].get<float>(), 20, 1e-3);  // the depth it was picked at
    EXPECT_NEAR(f["offset"][1].get<float>(), -0.15f, 2e-3);
}

TEST(Drag, TheKeyRaisesInsertkeyAtTheInnerEndAndNeverClearsIt) {
    lockScene::insertkey = false;
    auto h = open({camera(), rig(kLying, {0, 8.93f, -8.5f}, {draggable("key", "drag_key", {0, 8.93f, -8.5f})})});
    h->frames(1);
    h->mouseDown("Rig/key");
    h->frames(1);
    h->mouseMove(pointerAt(*h, {0, 8.93f, -7.4f}));
    h->frames(1);
    EXPECT_FALSE(lockScene::insertkey) << "short of the end";
    h->mouseMove(pointerAt(*h, {0, 8.93f, -7.0f}));
    h->frames(1);
    EXPECT_TRUE(lockScene::insertkey) << "in the frame it passes -7.3";
    EXPECT_EQ(h->dump()["statics"]["lockScene.insertkey"], true);

    // Back out along the slot and let go: the drag leaves it raised.
    h->mouseMove(pointerAt(*h, {0, 8.93f, -8.8f}));
    h->frames(1);
    h->mouseUp();
    h->frames(1);
    EXPECT_TRUE(lockScene::insertkey);

    // The lock clears it; a key held past the end raises it again on the next frame of the drag.
    h->mouseDown("Rig/key");
    h->frames(1);
    h->mouseMove(pointerAt(*h, {0, 8.93f, -6.0f}));
    h->frames(1);
    lockScene::insertkey = false;
    h->frames(1);
    EXPECT_TRUE(lockScene::insertkey);
}

TEST(Drag, RemovingTheBehaviourMidDragLeavesTheObjectWhereItIs) {
    auto h = open({camera(), knifeRig()});
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->frames(1);
    h->mouseMove(pointerAt(*h, {1.34f, 1.2f, 8.23f}));
    h->frames(1);
    Object& knife = h->object("Rig/knife");
    // The engine takes a removed component away at the end of the frame.
    knife.removeComponent(knife.get<game::drag_knife>());
    h->frames(1);
    h->mouseMove(pointerAt(*h, {1.34f, -1.5f, 8.23f}));
    h->frames(3);
    EXPECT_EQ(knife.get<game::drag_knife>(), nullptr);
    expectNear(knife.transform().localPosition(), {1.34f, 1.2f, 8.23f}, "where the drag left it");

    // A fresh behaviour starts with no drag under way: the finger still down does not take it.
    knife.add<game::drag_knife>();
    h->mouseMove(pointerAt(*h, {1.34f, 2, 8.23f}));
    h->frames(2);
    expectNear(knife.transform().localPosition(), {1.34f, 1.2f, 8.23f}, "a fresh behaviour waits for a press");
    EXPECT_EQ(fieldsOf(*h, "Rig/knife", "drag_knife")["isMouseDrag"], false);
}

TEST(Drag, ATargetDestroyedUnderTheFingerMovesNothingAndGuidesNothingUntilTheRelease) {
    // The behaviour sits on one object and drags another of the same name: a
    // "knife" handle with the behaviour, and a "knife" blade that the finger picks.
    json handle = {{"name", "knife"}, {"position", {1.34, 0, 8.23}}, {"behaviours", {{{"type", "drag_knife"}}}}};
    json blade = {{"name", "knife"},
                  {"position", {1.34, -1, 8.23}},
                  {"components", {{{"type", "box_collider"}, {"size", {0.4, 0.4, 0.4}}}}}};
    auto h = open({camera(), rig(kFlat, {1.34f, 0, 8.23f}, {handle, blade})});
    h->frames(1);
    Object& handleObj = h->object("Rig").transform().child(0).object();
    Object& bladeObj = h->object("Rig").transform().child(1).object();
    const auto* drag = handleObj.get<game::drag_knife>();
    h->mouseDown(pointerAt(*h, {1.34f, -1, 8.23f}));
    h->frames(1);
    ASSERT_TRUE(drag->dragging());
    ASSERT_EQ(drag->picked(), &bladeObj);
    h->scene().destroy(&bladeObj);
    h->frames(1);
    ASSERT_EQ(h->object("Rig").transform().childCount(), 1u);

    // Put the handle off its line: a guide would snap it back.
    handleObj.transform().setLocalPosition({-1, 0.5f, 8.23f});
    h->mouseMove(pointerAt(*h, {1.34f, 2, 8.23f}));
    h->frames(2);
    EXPECT_EQ(handleObj.transform().localPosition(), Vec3(-1, 0.5f, 8.23f));
    EXPECT_TRUE(drag->dragging()) << "the drag lasts until the release";
    EXPECT_EQ(drag->picked(), nullptr);
    h->mouseUp();
    h->frames(1);
    EXPECT_FALSE(drag->dragging());
}

TEST(Drag, TheNameTestComparesNamesSoTwinsBothDragThePickedOne) {
    // Two knives of one name, each with its own drag_knife; the second starts off its line.
    json picked = draggable("knife", "drag_knife", {1.34f, 0, 8.23f});
    json twin = draggable("knife", "drag_knife", {-1.5f, -1.5f, 8.23f});
    auto h = open({camera(), rig(kFlat, {1.34f, 0, 8.23f}, {picked, twin})});
    h->frames(1);
    Object& a = h->object("Rig").transform().child(0).object();
    Object& b = h->object("Rig").transform().child(1).object();
    const auto* dragA = a.get<game::drag_knife>();
    const auto* dragB = b.get<game::drag_knife>();
    h->mouseDown(pointerAt(*h, {1.34f, 0, 8.23f}));
    h->frames(1);
    EXPECT_TRUE(dragA->dragging());
    EXPECT_TRUE(dragB->dragging());
    EXPECT_EQ(dragA->picked(), &a);
    EXPECT_EQ(dragB->picked(), &a);
    // Each guide acts on its own object: the untouched twin is pulled onto its line.
    expectNear(b.transform().localPosition(), {1.34f, -1.5f, 8.23f}, "the twin, guided");

    // Sideways: the picked knife's own behaviour puts it back on the line, but the
    // twin's behaviour, later in the scene, moves it after that and guides only the twin.
    h->mouseMove(pointerAt(*h, {0, 1, 8.23f}));
    h->frames(1);
    expectNear(a.transform().localPosition(), {0, 1, 8.23f}, "the picked knife, last moved by the twin's drag");
    expectNear(b.transform().localPosition(), {1.34f, -1.5f, 8.23f}, "the twin stays on its line");
}

}  // namespace

namespace {

TEST(Drag, ADragEndedByTheToyHoldsTillTheNextPress) {
    auto h = open({camera(), knifeRig()});
    h->frames(1);
    Object& knife = h->object("Rig/knife");
    auto* drag = knife.get<game::drag_knife>();
    h->mouseDown("Rig/knife");
    h->frames(1);
    h->mouseMove(pointerAt(*h, {1.34f, 1, 8.23f}));
    h->frames(1);
    ASSERT_TRUE(drag->dragging());

    // The finger stays down and keeps moving: the object no longer follows it.
    drag->endDrag();
    h->mouseMove(pointerAt(*h, {1.34f, -1.5f, 8.23f}));
    h->frames(2);
    EXPECT_FALSE(drag->dragging());
    expectNear(knife.transform().localPosition(), {1.34f, 1, 8.23f}, "where the toy ended the drag");

    // Lift and press again: the next drag starts from there.
    h->mouseUp();
    h->frames(1);
    h->mouseDown("Rig/knife");
    h->frames(1);
    h->mouseMove(pointerAt(*h, {1.34f, -1.5f, 8.23f}));
    h->frames(1);
    EXPECT_TRUE(drag->dragging());
    expectNear(knife.transform().localPosition(), {1.34f, -1.5f, 8.23f}, "a fresh press drags again");
}

}  // namespace
