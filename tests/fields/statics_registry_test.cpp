// Class statics outlive scenes; resetAll() puts back the values the process began with.
#include <gtest/gtest.h>

#include "engine/fields/class_info.hpp"
#include "shell/Home.hpp"
#include "toys/cutting/cutting.hpp"

namespace fb::test {
namespace {

// The game's own statics: a test registering one of its own would show in every state dump of this
// binary (and the monkey's dump is compared with the game's).
TEST(StaticsRegistry, DumpsTheStaticsAndResetsThemToTheirFirstValues) {
    game::cutting::countObj = 99;
    game::Home::isVibrate = true;
    json dump = StaticsRegistry::instance().dump();
    EXPECT_EQ(dump["cutting.countObj"], 99);
    EXPECT_EQ(dump["Home.isVibrate"], true);

    StaticsRegistry::instance().resetAll();
    EXPECT_EQ(game::cutting::countObj, 0);
    EXPECT_FALSE(game::Home::isVibrate);
    EXPECT_EQ(StaticsRegistry::instance().dump()["cutting.countObj"], 0);
}

}  // namespace
}  // namespace fb::test
