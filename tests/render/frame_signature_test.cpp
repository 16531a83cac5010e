/*
 * Checks that a frame's signature repeats for equal frames and differs once something visible
 * changes. A small frame with one mesh, one billboard and one screen quad serves as the baseline;
 * each case alters a single property of a fresh copy and compares signatures. A last test edits
 * geometry behind an unchanged pointer.
 */
#include "engine/render/frame_signature.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace fb {
namespace {

// Two calls must give frames with equal signatures, so everything set here has to be the same on
// each call.
RenderList aFrame() {
    RenderList l;
    l.camera = RenderCamera::lookAt({0, 1, 5}, {0, 0, 0}, {0, 1, 0}, 40, 0.5f);
    DrawItem& d = l.items.emplace_back();
    // Static so that each call shares one mesh object. A new mesh per call would count as another
    // mesh, as the case of that name below shows, and the baseline would never equal itself.
    static const MeshPtr mesh = std::make_shared<const MeshData>();
    d.mesh = mesh;
    d.model = glm::translate(Mat4(1), Vec3(0.5f, 0, 0));
    l.billboards.push_back({{0, 1, 0}, 0.1f, {1, 1, 1, 1}, 0});
    ScreenQuad& q = l.screenQuads.emplace_back();
    q.min = {10, 10}, q.max = {100, 60};
    return l;
}

TEST(FrameSignature, SameForTheSameFrameAndChangedByAnythingItShows) {
    EXPECT_EQ(frameSignature(aFrame()), frameSignature(aFrame()));
    // This mesh is default-made like the one in aFrame(), so the signature has to tell meshes
    // apart by more than their contents.
    auto mesh = std::make_shared<const MeshData>();
    auto picture = std::make_shared<const Image>(2, 2);
    auto instance = std::make_shared<MeshInstance>(mesh);
    struct Case {
        const char* what;
        std::function<void(RenderList&)> change;
    };
    // A property that starts to affect the picture needs a line here. The new value must differ
    // from what aFrame() or the defaults give, or the case fails without a real fault in the
    // signature.
    const std::vector<Case> cases = {
        {"camera", [](RenderList& l) { l.camera.view[3][0] += 0.01f; }},
        {"light", [](RenderList& l) { l.light.direction.x += 0.1f; }},
        {"shadows", [](RenderList& l) { l.light.shadows = false; }},
        {"ambient", [](RenderList& l) { l.ambient.intensity = 0.6f; }},
        {"backdrop", [](RenderList& l) { l.backdrop.top.r = 0.5f; }},
        {"a mesh moves", [](RenderList& l) { l.items[0].model[3][1] += 0.001f; }},
        {"another mesh", [&](RenderList& l) { l.items[0].mesh = mesh; }},
        {"material colour", [](RenderList& l) { l.items[0].material.baseColor.g = 0.5f; }},
        {"material picture", [&](RenderList& l) { l.items[0].material.texture = picture; }},
        {"casts no shadow", [](RenderList& l) { l.items[0].material.castsShadow = false; }},
        {"one more mesh", [](RenderList& l) { l.items.push_back(l.items[0]); }},
        {"own geometry", [&](RenderList& l) { l.items[0].instance = instance; }},
        {"a particle", [](RenderList& l) { l.billboards[0].color.a = 0.5f; }},
        {"no particles", [](RenderList& l) { l.billboards.clear(); }},
        {"a quad moves", [](RenderList& l) { l.screenQuads[0].min.x = 11; }},
        {"a quad fills", [](RenderList& l) { l.screenQuads[0].fillAmount = 0.5f; }},
        {"a quad's picture", [&](RenderList& l) { l.screenQuads[0].texture = picture; }},
        {"a quad turns", [](RenderList& l) { l.screenQuads[0].rotation = 5; }},
    };
    for (const Case& c : cases) {
        // Starting afresh keeps changes from piling up, so a property the signature misses cannot
        // hide behind an earlier one.
        RenderList l = aFrame();
        c.change(l);
        EXPECT_NE(frameSignature(l), frameSignature(aFrame())) << c.what;
    }
}

TEST(FrameSignature, AnEditOfAnObjectsOwnGeometryChangesIt) {
    auto instance = std::make_shared<MeshInstance>(std::make_shared<const MeshData>());
    RenderList l = aFrame();
    l.items[0].instance = instance;
    const std::uint64_t before = frameSignature(l);
    // Taking a signature must not alter it, or the difference checked below would prove nothing.
    EXPECT_EQ(frameSignature(l), before);
    // The list still holds the same instance pointer, so identity alone could not reveal this
    // edit; the signature has to take in something that the edit itself changes.
    instance->setPositions({});
    EXPECT_NE(frameSignature(l), before);
}

}  // namespace
}  // namespace fb
