/*
 * Checks generated meshes by their geometry: one parameterised suite runs over the names in the
 * generator registry, and two table-driven suites cover the resulting bounds and the refused
 * parameters. Several checks lean on pointIds, which merges vertices at equal positions, so that
 * closedSurfaceFault can follow edges across seams where vertices are doubled. The plane gets its
 * own branch in several tests because it is an open sheet without volume. One test adds a
 * generator to the registry, which outlives the test body, so a repeated run must cope with
 * finding it there.
 */
#include "engine/render/procedural_mesh.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/error.hpp"
#include "engine/render/mesh_instance.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace fb {
namespace {

using json = nlohmann::json;

// Vertices that share a position count as one point of the surface.
std::vector<std::uint32_t> pointIds(const MeshData& m) {
    std::map<std::tuple<float, float, float>, std::uint32_t> ids;
    std::vector<std::uint32_t> out;
    for (const Vec3& p : m.positions) {
        // ids.size() is read before the insertion, so new points are numbered 0, 1, 2 in order of
        // first appearance, while a known position keeps its entry and gets that number back.
        // Positions must match exactly: two seam vertices that differ in the last bit count as two
        // points and show up as a crack.
        auto [it, inserted] = ids.emplace(std::make_tuple(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f),
                                          static_cast<std::uint32_t>(ids.size()));
        out.push_back(it->second);
    }
    return out;
}

// Every edge of a closed, consistently wound surface is walked once in each
// direction. Returns a description of the first edge that breaks that.
std::string closedSurfaceFault(const MeshData& m) {
    const auto id = pointIds(m);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            // The % 3 leads the last corner back to the first, so a triangle on points 7, 8, 9
            // yields the edges 7-8, 8-9 and 9-7. The index count must be a multiple of 3, or this
            // reads past the end.
            const std::uint32_t a = id[m.indices[t + k]], b = id[m.indices[t + (k + 1) % 3]];
            // An edge from a point to itself is its own reverse and would pass the search below,
            // so it has to be caught here.
            if (a == b) return "degenerate triangle " + std::to_string(t / 3);
            ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        // A count of 2 means that neighbours are wound against each other or that more than two
        // triangles meet at the edge. With a count of 1 and no reverse, a single triangle uses the
        // edge. An empty mesh has no edges and passes.
        if (count != 1) return "edge walked " + std::to_string(count) + " times the same way";
        if (!directed.count({edge.second, edge.first})) return "open edge (a crack or a hole)";
    }
    return "";
}

// Positive for a closed surface whose triangles face outwards.
double signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::dvec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                         c = m.positions[m.indices[t + 2]];
        // Each triangle spans a tetrahedron with the origin, counted as negative when the triangle
        // faces the origin. On a closed surface the surplus cancels, so the sum does not depend on
        // where the origin lies. The corners (1,0,0), (0,1,0), (0,0,1) give 1/6.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// The average runs over vertices, not over area, so a point with doubled vertices weighs more. The
// mesh must have at least one vertex because the sum is divided by their number.
Vec3 centroid(const MeshData& m) {
    Vec3 c(0);
    for (const Vec3& p : m.positions) c += p;
    return c / float(m.positions.size());
}

class EveryGenerator : public testing::TestWithParam<std::string> {};

TEST_P(EveryGenerator, DefaultMeshIsConsistentWithUnitOutwardNormals) {
    const MeshData m = makeProceduralMesh(GetParam(), json::object());
    ASSERT_NO_THROW(checkMeshConsistency(m));
    ASSERT_GT(m.triangleCount(), 8u);
    ASSERT_EQ(m.uvs.size(), m.vertexCount());

    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

    if (GetParam() == "plane") {
        for (const Vec3& n : m.normals) ASSERT_EQ(n, Vec3(0, 1, 0));
    }
    // In a flat sheet the offsets from the centroid are at right angles to the normals and would
    // add up to zero. Moving the reference point one unit below the plane makes each product 1.
    const Vec3 c = centroid(m) - (GetParam() == "plane" ? Vec3(0, 1, 0) : Vec3(0));
    double outward = 0;
    // Only the average has to be positive, since a torus has normals on its inner side that point
    // towards the centroid. With ring radius R and tube radius r the product is R cos(a) + r,
    // which averages to r around the tube.
    for (std::size_t i = 0; i < m.vertexCount(); ++i) outward += glm::dot(m.positions[i] - c, m.normals[i]);
    EXPECT_GT(outward / m.vertexCount(), 0.0);

    // Counter-clockwise front faces agree with the vertex normals.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const std::uint32_t a = m.indices[t], b = m.indices[t + 1], cc = m.indices[t + 2];
        // The cross product points to the side from which a, b, c run counter-clockwise, and its
        // length is twice the area, so zero length means a collapsed triangle.
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[cc] - m.positions[a]);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
        const Vec3 avg = m.normals[a] + m.normals[b] + m.normals[cc];
        ASSERT_GT(glm::dot(face, avg), 0.0f) << "triangle " << t / 3 << " is wound against its normals";
    }
}

TEST_P(EveryGenerator, SurfaceIsClosedWhereItShouldBe) {
    const MeshData m = makeProceduralMesh(GetParam(), json::object());
    if (GetParam() == "plane") {
        // The border edges of the sheet have a triangle on one side only, so a fault is expected.
        // This also shows that the check can fail.
        EXPECT_NE(closedSurfaceFault(m), "");
        return;
    }
    EXPECT_EQ(closedSurfaceFault(m), "");
    // A mesh turned inside out is still consistently wound and passes the edge check; only the
    // sign of the volume tells the two apart.
    EXPECT_GT(signedVolume(m), 0.0);
}

TEST_P(EveryGenerator, CoincidentVerticesShareANormalUnlessTheEdgeIsMeantToBeHard) {
    // A seam that was split for texture coordinates but not welded shows up as
    // two normals that are close but not equal.
    const MeshData m = makeProceduralMesh(GetParam(), json::object());
    const auto id = pointIds(m);
    std::map<std::uint32_t, std::vector<std::uint32_t>> byPoint;
    for (std::uint32_t i = 0; i < m.vertexCount(); ++i) byPoint[id[i]].push_back(i);
    for (const auto& [point, verts] : byPoint) {
        // A pointed tip is meant to keep one normal per triangle around it.
        if (GetParam() == "cone" && verts.size() > 4 && m.positions[verts[0]].y > 0) {
            // A vertex whose weld entry is its own index is not joined to another one, so the
            // triangles around the tip keep separate normals.
            for (std::uint32_t v : verts) EXPECT_EQ(m.weld[v], v);
            continue;
        }
        for (std::size_t a = 0; a < verts.size(); ++a)
            for (std::size_t b = a + 1; b < verts.size(); ++b) {
                const float d = glm::dot(m.normals[verts[a]], m.normals[verts[b]]);
                const bool same = m.normals[verts[a]] == m.normals[verts[b]];
                // Normals at one point must be bit for bit equal or at least about 18 degrees
                // apart, as cos 18° is roughly 0.95. Anything between is taken for a seam that was
                // smoothed separately on its two sides.
                EXPECT_TRUE(same || d < 0.95f) << "vertices " << verts[a] << " and " << verts[b]
                                               << " meet at an unwelded seam (dot " << d << ")";
            }
    }
}

TEST_P(EveryGenerator, DeclaredBlendShapesExistAndMorphToTheirOwnSmoothNormals) {
    const MeshGeneratorInfo* info = findMeshGenerator(GetParam());
    ASSERT_NE(info, nullptr);
    auto mesh = std::make_shared<const MeshData>(makeProceduralMesh(GetParam(), json::object()));
    ASSERT_EQ(mesh->blendShapes.size(), info->blendShapes.size());
    for (std::size_t s = 0; s < info->blendShapes.size(); ++s) {
        EXPECT_EQ(mesh->blendShapes[s].name, info->blendShapes[s]);
        // A fresh instance for each shape keeps the weight of the previous one from mixing into
        // this result.
        MeshInstance inst(mesh);
        inst.setBlendWeight(s, 100);
        const std::vector<Vec3> target(inst.positions().begin(), inst.positions().end());
        std::vector<Vec3> expected(target.size());
        // The weld table of the base mesh is reused, so vertices that shared a normal before the
        // morph must share one after it too.
        computeSmoothNormals(target, mesh->indices, mesh->weld, expected);
        const auto normals = inst.normals();
        for (std::size_t i = 0; i < target.size(); ++i)
            ASSERT_LT(glm::distance(normals[i], expected[i]), 1e-3f) << "vertex " << i;
        // The morphed shape is still a closed surface.
        MeshData morphed = *mesh;
        morphed.positions = target;
        // The indices are unchanged, so a fault here means that doubled vertices were moved by
        // different amounts and the seam tore open.
        if (GetParam() != "plane") EXPECT_EQ(closedSurfaceFault(morphed), "");
    }
}

std::vector<std::string> generatorNames() {
    std::vector<std::string> names;
    for (const MeshGeneratorInfo& g : meshGenerators()) names.push_back(g.name);
    return names;
}

// GoogleTest collects the names before it runs a test body, so a generator registered inside a
// test is not covered here. The names become part of the test names and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Meshes, EveryGenerator, testing::ValuesIn(generatorNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(MeshGenerators, TheBasicShapesAreListed) {
    const std::vector<std::string> list = generatorNames();
    const std::set<std::string> names(list.begin(), list.end());
    for (const char* n : {"rounded_box", "sphere", "cylinder", "capsule", "torus", "cone", "plane"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST(MeshGenerators, GameContentRegistersItsOwnShapesOnce) {
    MeshGenerator wedge{{"test_wedge", "a test shape", {mesh_params::positive("size", 1, "side")}, {}},
                        nullptr,
                        [](const MeshParams& p) { return makeCone(p.number("size"), p.number("size"), 3, true); }};
    if (!findMeshGenerator("test_wedge")) registerMeshGenerator(wedge);  // a repeated run finds it there
    ASSERT_NE(findMeshGenerator("test_wedge"), nullptr);
    // The cone is centred on the origin, so with size 2 its tip lies at y = 1.
    EXPECT_EQ(makeProceduralMesh("test_wedge", {{"size", 2}}).bounds().max.y, 1.0f);
    EXPECT_THROW(validateMeshParams("test_wedge", {{"sise", 2}}), LoadError);
    // The name is taken by now, whether this run or an earlier one registered it, so a second
    // registration must throw.
    EXPECT_THROW(registerMeshGenerator(wedge), std::logic_error);
}

TEST(MeshGenerators, OpenVariantsAreReallyOpen) {
    EXPECT_NE(closedSurfaceFault(makeProceduralMesh("cylinder", {{"caps", false}})), "");
    EXPECT_NE(closedSurfaceFault(makeProceduralMesh("cone", {{"cap", false}})), "");
    // The counterpart to the open shapes: a radius of 0 gives sharp edges, yet the faces must
    // still join without a gap.
    EXPECT_EQ(closedSurfaceFault(makeProceduralMesh("rounded_box", {{"radius", 0}})), "");
}

struct SizeCase {
    std::string generator;
    // In the tables below, the json library turns a brace list made up of pairs that start with a
    // string into an object, and other lists such as {4, 2} into an array.
    json params;
    Vec3 min, max;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.generator << " " << c.params.dump(); }

class GeneratorSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(GeneratorSizes, ParametersShapeTheBounds) {
    const SizeCase& c = GetParam();
    const Bounds b = makeProceduralMesh(c.generator, c.params).bounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.min[k], c.min[k], 1e-4f) << c.generator << " axis " << k;
        EXPECT_NEAR(b.max[k], c.max[k], 1e-4f) << c.generator << " axis " << k;
    }
}

// The expected bounds are half the size on either side of the origin. A capsule's height includes
// its round ends, so height 3 reaches 1.5, and a torus reaches 1 + 0.25 = 1.25 sideways. A single
// number for size applies to each axis the shape has. The sphere with 4 segments and 2 rings still
// touches its full radius on the three axes.
INSTANTIATE_TEST_SUITE_P(
    Meshes, GeneratorSizes,
    testing::Values(SizeCase{"rounded_box", {{"size", {2, 1, 0.5}}, {"radius", 0.2}}, {-1, -0.5, -0.25}, {1, 0.5, 0.25}},
                    SizeCase{"rounded_box", {{"size", 3}, {"radius", 0}}, Vec3(-1.5f), Vec3(1.5f)},
                    SizeCase{"sphere", {{"radius", 2}, {"segments", 4}, {"rings", 2}}, Vec3(-2), Vec3(2)},
                    SizeCase{"cylinder", {{"radius", 1}, {"height", 3}}, {-1, -1.5, -1}, {1, 1.5, 1}},
                    SizeCase{"capsule", {{"radius", 0.5}, {"height", 3}}, {-0.5, -1.5, -0.5}, {0.5, 1.5, 0.5}},
                    SizeCase{"torus", {{"major_radius", 1}, {"minor_radius", 0.25}, {"sides", 4}}, {-1.25, -0.25, -1.25},
                             {1.25, 0.25, 1.25}},
                    SizeCase{"cone", {{"radius", 0.3}, {"height", 2}}, {-0.3, -1, -0.3}, {0.3, 1, 0.3}},
                    SizeCase{"plane", {{"size", {4, 2}}}, {-2, 0, -1}, {2, 0, 1}},
                    SizeCase{"plane", {{"size", 3}}, {-1.5, 0, -1.5}, {1.5, 0, 1.5}}));

TEST(MeshGenerators, SegmentCountsChangeTheTessellation) {
    const auto coarse = makeProceduralMesh("sphere", {{"segments", 8}, {"rings", 4}});
    const auto fine = makeProceduralMesh("sphere", {{"segments", 64}, {"rings", 32}});
    // A grid of 8 by 4 cells has two triangles per cell, 64 in all, but the cells at the two poles
    // have only one, which takes away 16 and leaves 48.
    EXPECT_EQ(coarse.triangleCount(), 8u * 4 * 2 - 2 * 8);
    EXPECT_EQ(fine.triangleCount(), 64u * 32 * 2 - 2 * 64);
    for (const Vec3& p : fine.positions) ASSERT_NEAR(glm::length(p), 0.5f, 1e-5f);
}

// ----- faults ----------------------------------------------------------------

struct BadParams {
    std::string name;
    std::string generator;
    json params;
    // The quotes belong to the searched text, so "radius" is not found inside "minor_radius".
    std::string mustMention;
};

void PrintTo(const BadParams& c, std::ostream* os) { *os << c.generator << " " << c.params.dump(); }

class MeshParamFaults : public testing::TestWithParam<BadParams> {};

TEST_P(MeshParamFaults, AreLoadErrorsNamingTheFault) {
    const BadParams& c = GetParam();
    try {
        validateMeshParams(c.generator, c.params);
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(e.fault().find(c.mustMention), std::string::npos) << e.fault();
        EXPECT_FALSE(e.placed()) << "the generator knows no file";
        EXPECT_EQ(e.jsonPath(), "");
    }
    // Building a mesh must refuse the same input without a separate validation call before it.
    EXPECT_THROW(makeProceduralMesh(c.generator, c.params), LoadError);
}

// RadiusTooLargeForBox judges two values together: a side of 1 leaves room for a radius of 0.5 at
// most, and 0.6 is more.
INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshParamFaults,
    testing::Values(BadParams{"UnknownGenerator", "spehre", json::object(), "\"spehre\""},
                    BadParams{"UnknownParameter", "sphere", {{"radios", 1}}, "\"radios\""},
                    BadParams{"StringForNumber", "sphere", {{"radius", "big"}}, "\"radius\""},
                    BadParams{"NegativeRadius", "cylinder", {{"radius", -1}}, "\"radius\""},
                    BadParams{"ZeroRadius", "sphere", {{"radius", 0}}, "\"radius\""},
                    BadParams{"TooFewSegments", "sphere", {{"segments", 2}}, "\"segments\""},
                    BadParams{"FractionalSegments", "torus", {{"segments", 3.5}}, "\"segments\""},
                    BadParams{"HugeSegments", "plane", {{"subdivisions", 100000}}, "\"subdivisions\""},
                    BadParams{"BoolAsNumber", "cylinder", {{"caps", 1}}, "\"caps\""},
                    BadParams{"ShortVector", "rounded_box", {{"size", {1, 2}}}, "\"size\""},
                    BadParams{"VectorOfStrings", "rounded_box", {{"size", {"a", "b", "c"}}}, "\"size\""},
                    BadParams{"RadiusTooLargeForBox", "rounded_box", {{"size", 1}, {"radius", 0.6}}, "\"radius\""},
                    BadParams{"TubeThickerThanTorus", "torus", {{"minor_radius", 0.6}}, "\"minor_radius\""},
                    BadParams{"ShortCapsule", "capsule", {{"height", 0.3}}, "\"height\""},
                    BadParams{"ParamsNotAnObject", "sphere", json::array({1, 2}), "object"}),
    [](const testing::TestParamInfo<BadParams>& i) { return i.param.name; });

TEST(MeshParams, DefaultsApplyWithNullOrEmptyParamsAndWholeFloatsCountAsIntegers) {
    EXPECT_EQ(makeProceduralMesh("sphere", nullptr).positions, makeProceduralMesh("sphere", json::object()).positions);
    EXPECT_EQ(makeProceduralMesh("sphere", {{"segments", 8.0}}).positions,
              makeProceduralMesh("sphere", {{"segments", 8}}).positions);
}

}  // namespace
}  // namespace fb
