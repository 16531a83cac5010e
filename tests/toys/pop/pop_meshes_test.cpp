// The pop-it cell: popping turns the dome through the sheet.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/mesh_checks.hpp"

namespace fb::test {
namespace {

// Compares the bubble mesh at rest with its fully popped shape, index by index since both share
// one vertex order, and checks the bounds and refusals of other settings.
TEST(PopMeshes, PoppingABubbleSinksTheDomeBelowTheSheet) {
    const Morph m = morphFully("bubble");
    EXPECT_NEAR(maxY(m.rest.positions), 0.22f + 0.03f, 1e-4f);
    std::size_t apex = 0;
    for (std::size_t i = 0; i < m.rest.vertexCount(); ++i)
        if (m.rest.positions[i].y > m.rest.positions[apex].y) apex = i;
    // The apex is mirrored in the sheet's top at y = 0.03: from 0.25 at rest to -0.19.
    EXPECT_NEAR(m.target[apex].y, 0.03f - 0.22f, 1e-4f);
    // The sheet and its rim stay where they are.
    for (std::size_t i = 0; i < m.rest.vertexCount(); ++i) {
        const Vec3& p = m.rest.positions[i];
        if (glm::length(Vec2(p.x, p.z)) > 0.41f) ASSERT_EQ(m.target[i], p) << "vertex " << i;
    }
}

TEST(PopMeshes, SquareCellsFillTheirCellEdgeToEdge) {
    // The sheet lies centred on y = 0, so a thickness of 0.1 gives a bottom at -0.05, and a dome
    // of 0.3 on the top at 0.05 reaches 0.35.
    expectBounds("bubble", {{"cell_size", 1.2}, {"height", 0.3}, {"thickness", 0.1}, {"outline", "square"}},
                 {-0.6f, -0.05f, -0.6f}, {0.6f, 0.35f, 0.6f});
}

TEST(PopMeshes, ACellThatCannotHoldItsDomeIsRefused) {
    expectRefused("bubble", {{"radius", 0.5}}, "\"radius\"");
    expectRefused("bubble", {{"outline", "hexagon"}}, "\"outline\"");
}

}  // namespace
}  // namespace fb::test
