/*
 * Checks how a MeshInstance derives positions and normals from a shared rest mesh, either by blend
 * weights or by positions written over it, and how smooth normals and seam welds are computed.
 * Most tests use a four-vertex quad with two blend shapes, small enough to work out by hand.
 * Setting a weight only marks a change; reading positions or normals does the work, so the tests
 * on caching depend on the order of sets and reads.
 */
#include "engine/render/mesh_instance.hpp"

#include <gtest/gtest.h>

#include "engine/render/procedural_shapes.hpp"

namespace fb {
namespace {

// Two triangles; shape "lift" raises vertex 2 by one unit along z and tips its
// normal, shape "shift" (sparse) moves vertex 3 along x.
MeshPtr twoShapeQuad() {
    MeshData m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m.normals = std::vector<Vec3>(4, Vec3(0, 0, 1));
    m.indices = {0, 1, 2, 0, 2, 3};
    // With no index list a shape has one delta per vertex, while "shift" names vertex 3 alone. At
    // full weight the normal of vertex 2 becomes (0, 0, 1) + (1, 0, -1) = (1, 0, 0).
    BlendShape lift{"lift", {}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {1, 0, -1}, {0, 0, 0}}};
    BlendShape shift{"shift", {3}, {{2, 0, 0}}, {}};
    m.blendShapes = {lift, shift};
    checkMeshConsistency(m);
    return std::make_shared<const MeshData>(std::move(m));
}

// A weight of 100 applies the whole delta, here one unit of z.
struct WeightCase {
    float weight;
    float expectedZ;  // of vertex 2
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << "weight " << c.weight; }

class BlendWeights : public testing::TestWithParam<WeightCase> {};

TEST_P(BlendWeights, ScaleTheDeltaOnTheHundredScaleWithoutClamping) {
    MeshInstance inst(twoShapeQuad());
    inst.setBlendWeight(0, GetParam().weight);
    // Weights outside 0 to 100 carry on in a straight line: 109 gives 1.09 and -5 gives -0.05.
    EXPECT_FLOAT_EQ(inst.positions()[2].z, GetParam().expectedZ);
    EXPECT_EQ(inst.positions()[0], Vec3(0, 0, 0));
    EXPECT_NEAR(glm::length(inst.normals()[2]), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Morph, BlendWeights,
                         testing::Values(WeightCase{0, 0}, WeightCase{50, 0.5f}, WeightCase{100, 1},
                                         WeightCase{109, 1.09f}, WeightCase{-5, -0.05f}));

TEST(MeshInstance, WeightZeroGivesTheRestMeshItself) {
    auto mesh = twoShapeQuad();
    MeshInstance inst(mesh);
    // Compares addresses, not values: with all weights at zero the instance hands out the rest
    // mesh's own array and copies nothing.
    EXPECT_EQ(inst.positions().data(), mesh->positions.data());
    inst.setBlendWeight(0, 30);
    EXPECT_NE(inst.positions().data(), mesh->positions.data());
    inst.setBlendWeight(0, 0);
    EXPECT_EQ(inst.positions().data(), mesh->positions.data());
    EXPECT_EQ(inst.normals()[2], Vec3(0, 0, 1));
}

TEST(MeshInstance, NormalDeltasFollowTheWeightAndAreRenormalised) {
    MeshInstance inst(twoShapeQuad());
    inst.setBlendWeight(0, 100);
    EXPECT_NEAR(glm::distance(inst.normals()[2], glm::normalize(Vec3(1, 0, 0))), 0.0f, 1e-6f);
    inst.setBlendWeight(0, 50);
    // The raw sum at half weight is (0.5, 0, 0.5), about 0.71 long, so it has to be scaled back to
    // unit length.
    EXPECT_NEAR(glm::distance(inst.normals()[2], glm::normalize(Vec3(0.5f, 0, 0.5f))), 0.0f, 1e-6f);
}

TEST(MeshInstance, SparseAndFullShapesAddUp) {
    MeshInstance inst(twoShapeQuad());
    inst.setBlendWeight(1, 25);
    inst.setBlendWeight(0, 100);
    // A quarter of the sparse shape's 2 units moves vertex 3 from x = 0 to 0.5; the other shape
    // has a zero delta there.
    EXPECT_EQ(inst.positions()[3], Vec3(0.5f, 1, 0));
    EXPECT_EQ(inst.positions()[2], Vec3(1, 1, 1));
    EXPECT_EQ(inst.normals()[3], Vec3(0, 0, 1)) << "a shape without normal deltas leaves normals alone";
}

TEST(MeshInstance, RecomputesOnlyWhenAWeightChanges) {
    MeshInstance inst(twoShapeQuad());
    inst.positions();
    EXPECT_EQ(inst.updateCount(), 0u) << "the rest mesh needs no work";

    inst.setBlendWeight(0, 40);
    // Taken after the set and before the reads, so the later comparison shows that neither reading
    // nor setting an equal weight moves the revision.
    const auto rev = inst.revision();
    inst.positions();
    inst.normals();
    inst.positions();
    // Three reads, of positions and normals alike, share one computation.
    EXPECT_EQ(inst.updateCount(), 1u);

    inst.setBlendWeight(0, 40);  // same value, every frame
    inst.positions();
    EXPECT_EQ(inst.updateCount(), 1u);
    EXPECT_EQ(inst.revision(), rev);

    inst.setBlendWeight(0, 41);
    EXPECT_NE(inst.revision(), rev);
    inst.positions();
    EXPECT_EQ(inst.updateCount(), 2u);
}

TEST(MeshInstance, RewrittenSphereRecomputesSeamlessNormals) {
    auto sphere = std::make_shared<const MeshData>(makeSphere(1.0f, 24, 12));
    MeshInstance inst(sphere);
    // Squash it the way a pressed slime would be; the seam column and the
    // poles must still agree with their twins.
    std::vector<Vec3> squashed(sphere->positions);
    for (Vec3& p : squashed) p.y *= 0.5f;
    inst.setPositions(squashed);
    const auto normals = inst.normals();
    for (std::size_t i = 0; i < squashed.size(); ++i) {
        ASSERT_NEAR(glm::length(normals[i]), 1.0f, 1e-5f);
        // The weld table gives each vertex its representative twin. Equality is exact, because
        // even a slight difference would show as a line along the seam.
        ASSERT_EQ(normals[i], normals[sphere->weld[i]]) << "vertex " << i << " parts from its twin";
        // A squashed sphere's normal points along (x, 4y, z): the ellipsoid's gradient.
        const Vec3 ideal = glm::normalize(Vec3(squashed[i].x, 4 * squashed[i].y, squashed[i].z));
        ASSERT_GT(glm::dot(normals[i], ideal), 0.99f) << "vertex " << i;
    }
    int seamTwins = 0;
    // Counts vertices welded to another one. Without any, the twin check above would compare each
    // normal with itself and prove nothing.
    for (std::size_t i = 0; i < squashed.size(); ++i) seamTwins += sphere->weld[i] != i;
    EXPECT_GT(seamTwins, 24) << "the fixture should have a seam and poles";
}

TEST(MeshInstance, RewrittenPositionsWinOverWeightsUntilReset) {
    MeshInstance inst(twoShapeQuad());
    inst.setBlendWeight(0, 100);
    std::vector<Vec3> moved = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    inst.setPositions(moved);
    EXPECT_EQ(inst.positions()[2], Vec3(2, 2, 0));
    EXPECT_EQ(inst.normals()[2], Vec3(0, 0, 1));
    // The weight is remembered although it does not show while rewritten positions are in place.
    inst.setBlendWeight(0, 50);
    EXPECT_EQ(inst.positions()[2], Vec3(2, 2, 0));
    inst.resetToRest();
    // Resetting drops the rewritten positions but not the weights: vertex 2 is at z = 0.5 from the
    // weight of 50, not at rest.
    EXPECT_EQ(inst.positions()[2], Vec3(1, 1, 0.5f));
}

TEST(MeshInstance, RejectsPositionsOfTheWrongLength) {
    MeshInstance inst(twoShapeQuad());
    std::vector<Vec3> three(3);
    EXPECT_THROW(inst.setPositions(three), std::invalid_argument);
    // The quad has two shapes, so index 7 does not exist.
    EXPECT_THROW(inst.setBlendWeight(7, 1), std::out_of_range);
}

TEST(SmoothNormals, WeighTrianglesByArea) {
    // Vertex 0 is shared by a big triangle facing +z and a small one facing +x.
    const std::vector<Vec3> p = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, -1}, {0, 1, 0}};
    const std::vector<std::uint32_t> idx = {0, 1, 2, 0, 3, 4};
    std::vector<Vec3> n(5);
    computeSmoothNormals(p, idx, {}, n);
    // The triangles have areas 8 and 0.5, so the sum is 8 parts of +z and half a part of +x. Equal
    // weights would give a normal at 45° instead.
    EXPECT_NEAR(glm::distance(n[0], glm::normalize(Vec3(0.5f, 0, 8))), 0.0f, 1e-6f);
    EXPECT_EQ(n[1], Vec3(0, 0, 1));
}

TEST(SmoothNormals, WeldedTwinsShareTheSumAndLooseVerticesDoNot) {
    // Two triangles folded along the y axis; the fold's vertices are duplicated.
    const std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    const std::vector<std::uint32_t> idx = {0, 1, 2, 3, 4, 5};
    std::vector<Vec3> split(6), welded(6);
    computeSmoothNormals(p, idx, {}, split);
    EXPECT_EQ(split[0], Vec3(0, 0, 1));
    EXPECT_EQ(split[3], Vec3(1, 0, 0));
    // Each entry names the vertex to share with: 3 joins 0 and 5 joins 2, while 1 and 4 stand
    // alone.
    const std::vector<std::uint32_t> weld = {0, 1, 2, 0, 4, 2};
    computeSmoothNormals(p, idx, weld, welded);
    EXPECT_EQ(welded[0], welded[3]);
    EXPECT_EQ(welded[2], welded[5]);
    EXPECT_EQ(welded[4], Vec3(1, 0, 0));
    // Both triangles have area 0.5, so the fold's normal lies midway between +z and +x.
    EXPECT_NEAR(glm::distance(welded[0], glm::normalize(Vec3(1, 0, 1))), 0.0f, 1e-6f);
}

TEST(SeamWelds, FindsSplitVerticesButKeepsHardEdges) {
    MeshData m;
    // Vertex 2 sits at -0.0, which must count as the same place as 0.0, so it welds to vertex 0.
    // Vertex 3 is at the same point with a different normal, a hard edge, and keeps its own index.
    m.positions = {{0, 0, 0}, {1, 0, 0}, {-0.0f, 0, 0}, {0, 0, 0}};
    m.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(findSeamWelds(m), (std::vector<std::uint32_t>{0, 1, 0, 3}));
}

}  // namespace
}  // namespace fb
