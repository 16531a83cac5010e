/*
 * Builds a draw plan on the CPU from a hand-made render list and checks the sorting, batching,
 * instance data and shadow matrix it produces. The fixture supplies a camera, a fake cube geometry
 * and a lookup that hands it out, so each test adds items, adjusts them through the returned
 * reference, calls build() and reads the results from plan_. List and plan are shared fixture
 * state, so a test that builds twice also checks that the second build replaces the first.
 */
#include "engine/render/frame_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace fb {
namespace {

// Every item is a unit cube around its origin; no GPU needed.
class Plan : public ::testing::Test {
protected:
    // The vertex array name 1 belongs to no real GL object; it only has to look like geometry. The
    // 36 indices are a cube's twelve triangles. The camera sits at z = 10 looking down -z, so an
    // item at height z along that axis has depth 10 - z.
    void SetUp() override {
        cube_.vao = 1;
        cube_.indexCount = 36;
        cube_.bounds = {Vec3(-0.5f), Vec3(0.5f)};
        list_.camera = RenderCamera::lookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 45, 1);
        lookup_ = [this](const DrawItem& item) -> const GpuGeometry* { return item.mesh ? &cube_ : nullptr; };
    }

    // The reference points into list_.items, so the next add() may invalidate it when the vector
    // grows. Use it at once, or add the item to be changed later last, as the texel test does.
    DrawItem& add(Vec3 at, float alpha = 1) {
        DrawItem item;
        item.mesh = mesh_;
        item.model = glm::translate(Mat4(1), at);
        item.material.baseColor.a = alpha;
        list_.items.push_back(item);
        return list_.items.back();
    }

    // 1024 is the shadow map's side in texels; the texel test below multiplies by the same number,
    // so change both together.
    void build() { plan_.build(list_, lookup_, 1024); }

    MeshPtr mesh_ = std::make_shared<const MeshData>();
    GpuGeometry cube_;
    RenderList list_;
    FramePlan::GeometryLookup lookup_;
    FramePlan plan_;
};

// Low alpha, the transparent flag and the shadow catcher flag each send an item to the see-through
// list, the last two even at alpha 1. Added at z = 2, -3, 4 and 1, these lie at depths 8, 13, 6
// and 9, which must come out as 13, 9, 8, 6.
TEST_F(Plan, SeeThroughItemsGoLastAndFarthestFirst) {
    add({0, 0, 2}, 0.5f);
    add({0, 0, 0});
    add({0, 0, -3}, 0.5f);
    add({0, 0, 4}).material.transparent = true;
    add({0, 0, 1}).material.shadowCatcher = true;
    build();
    ASSERT_EQ(plan_.opaque.size(), 1u);
    ASSERT_EQ(plan_.transparent.size(), 4u);
    const float expected[4] = {13, 9, 8, 6};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(plan_.transparent[i].depth, expected[i], 1e-4f);
}

TEST_F(Plan, ColoursBecomeLinearAndItemsWithoutGeometryAreSkipped) {
    add({0, 0, 0}).material.baseColor = {0.5f, 1.0f, 0.0f, 1.0f};
    list_.items.push_back(DrawItem{});  // no mesh at all
    build();
    ASSERT_EQ(plan_.opaque.size(), 1u);
    // The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055)^2.4, about 0.2140, while 1 stays exactly
    // 1.
    EXPECT_NEAR(plan_.opaque[0].color.r, 0.2140f, 1e-4f);
    EXPECT_EQ(plan_.opaque[0].color.g, 1.0f);
}

TEST_F(Plan, OnlySolidShadowCastersCast) {
    add({0, 0, 0});
    add({1, 0, 0}).material.castsShadow = false;
    add({2, 0, 0}).material.shadowCatcher = true;
    add({3, 0, 0}, 0.3f);
    // See-through but still solid enough to cast, unlike the 0.3 above, so the casters are found
    // in both batch lists.
    add({4, 0, 0}, 0.8f);
    build();
    ASSERT_TRUE(plan_.shadow.active);
    EXPECT_EQ(plan_.casterCount, 2);
    std::vector<float> xs;
    // Texel 3 of an instance is the model matrix's translation column, so its x tells which item
    // was cast: 4 for the item at {4, 0, 0}. Sorting afterwards keeps the check independent of
    // batch order.
    for (const auto* batches : {&plan_.opaqueBatches, &plan_.transparentBatches})
        for (const DrawBatch& b : *batches)
            if (b.castsShadow)
                for (std::uint32_t i = 0; i < b.count; ++i)
                    xs.push_back(plan_.instanceData[(b.firstInstance + i) * FramePlan::kInstanceTexels + 3].x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 4}));
}

TEST_F(Plan, NoShadowFrameWithoutCastersOrWithShadowsOff) {
    add({0, 0, 0}).material.castsShadow = false;
    build();
    EXPECT_FALSE(plan_.shadow.active);
    list_.items.clear();
    add({0, 0, 0});
    // The cube here would cast, so only the light's switch can turn the shadow off.
    list_.light.shadows = false;
    build();
    EXPECT_FALSE(plan_.shadow.active);
    EXPECT_EQ(plan_.casterCount, 0);
}

TEST_F(Plan, AlikeOpaqueItemsShareOneInstancedDraw) {
    auto other = std::make_shared<const MeshData>();
    GpuGeometry otherCube = cube_;
    // Replaces the fixture's lookup, since batches are told apart by geometry and the default one
    // gives every mesh the same cube.
    lookup_ = [&](const DrawItem& item) -> const GpuGeometry* { return item.mesh == other ? &otherCube : &cube_; };
    auto texture = std::make_shared<const Image>(1, 1);
    for (int i = 0; i < 5; ++i) add({float(i), 0, 0}).material.roughness = 0.1f * i;  // one batch
    add({0, 1, 0}).mesh = other;                                                       // other geometry
    add({1, 1, 0}).material.texture = texture;                                         // other texture
    add({2, 1, 0}).material.castsShadow = false;                                       // not in the shadow pass
    add({3, 1, 0}).material.doubleSided = true;
    add({4, 1, 0});                                                                    // back in the first batch
    add({0, 2, 0}, 0.5f);
    add({1, 2, 0}, 0.5f);  // see-through ones stay single, in depth order
    build();
    // One shared batch of six plus four single ones, for the other mesh, the texture, the missing
    // shadow and the double sides. With the two see-through items that makes twelve instances.
    ASSERT_EQ(plan_.opaqueBatches.size(), 5u);
    std::uint32_t total = 0, largest = 0;
    for (const DrawBatch& b : plan_.opaqueBatches) {
        total += b.count;
        largest = std::max(largest, b.count);
    }
    EXPECT_EQ(total, 10u);
    EXPECT_EQ(largest, 6u);
    EXPECT_EQ(plan_.transparentBatches.size(), 2u);
    // Each instance carries its own roughness and placement.
    ASSERT_EQ(plan_.instanceData.size(), 12u * FramePlan::kInstanceTexels);
    const DrawBatch& big = *std::find_if(plan_.opaqueBatches.begin(), plan_.opaqueBatches.end(),
                                         [](const DrawBatch& b) { return b.count == 6; });
    std::vector<float> roughness;
    for (std::uint32_t i = 0; i < big.count; ++i)
        roughness.push_back(plan_.instanceData[(big.firstInstance + i) * FramePlan::kInstanceTexels + 8].x);
    // Compared exactly and in order: instances keep the order they were added in, and the last
    // one, added after the odd ones out, carries the default 0.55.
    EXPECT_EQ(roughness, (std::vector<float>{0.0f, 0.1f, 0.2f, 0.1f * 3, 0.4f, 0.55f}));
}

TEST_F(Plan, ShadowFrameHoldsEveryCaster) {
    add({-3, 0, 1});
    add({2, 1.5f, -2});
    add({0, -1, 4});
    list_.light.direction = {0.3f, -1, 0.6f};
    build();
    ASSERT_TRUE(plan_.shadow.active);
    for (const DrawItem& item : list_.items)
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of corner choose the sign of x, y and z, so 5 gives (0.5, -0.5,
            // 0.5).
            const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            const Vec4 s = plan_.shadow.shadowMatrix * (item.model * Vec4(local, 1));
            // The matrix maps straight to texture space, 0 to 1 on each axis, so a caster outside
            // that range would be clipped from the map or from its depth range.
            for (int k = 0; k < 3; ++k) {
                EXPECT_GT(s[k] / s.w, 0.0f);
                EXPECT_LT(s[k] / s.w, 1.0f);
            }
        }
}

TEST_F(Plan, ShadowFrameMovesInWholeTexels) {
    // A toy drifting by a fraction of a texel must not make the shadow map
    // sample the world at shifted positions, or its edges shimmer.
    add({0, 0, 0});
    DrawItem& mover = add({1, 0, 0});
    build();
    const Vec3 probe(0.3f, -0.2f, 0.1f);
    const Vec4 before = plan_.shadow.shadowMatrix * Vec4(probe, 1);
    mover.model = glm::translate(Mat4(1), Vec3(1.0004f, 0.0003f, 0));
    build();
    const Vec4 after = plan_.shadow.shadowMatrix * Vec4(probe, 1);
    // Only x and y lie on the texel grid; depth may shift freely. A shift of 3/1024 would count as
    // 3 texels and pass, one of 0.5/1024 would fail.
    for (int k = 0; k < 2; ++k) {
        const float texels = (after[k] - before[k]) * 1024;
        EXPECT_NEAR(texels, std::round(texels), 1e-2f);
    }
}

}  // namespace
}  // namespace fb
