// The push button: pressing sinks the cap, never the base.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/mesh_checks.hpp"

namespace fb::test {
namespace {

// Checks the generated button mesh at rest and fully pressed: the highest point drops by the
// travel while the base vertices stay exactly put.
TEST(MusicMeshes, PressingAButtonLowersItsCapByTheTravel) {
    const Morph m = morphFully("button", {{"travel", 0.1}});
    EXPECT_NEAR(maxY(m.target), maxY(m.rest.positions) - 0.1f, 1e-4f);
    for (std::size_t i = 0; i < m.rest.vertexCount(); ++i)
        if (m.rest.positions[i].y <= 0.15f) ASSERT_EQ(m.target[i], m.rest.positions[i]) << "the base moved";
}

TEST(MusicMeshes, TheButtonStandsOnTheFloorAndRefusesACapWiderThanItsBase) {
    expectBounds("button", {}, {-0.5f, 0, -0.5f}, {0.5f, 0.15f + 0.2f + 0.03f, 0.5f});
    // The default base reaches 0.5 from the centre, as the bounds above show, so a radius of 0.6
    // overhangs it.
    expectRefused("button", {{"cap_radius", 0.6}}, "\"cap_radius\"");
}

}  // namespace
}  // namespace fb::test
