// The padlock, the hammer, the panda, the globe, the plants and the oven.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip_recipes.hpp"

namespace fb::test {
namespace {

// Scenes name these clips; each must be there under exactly this name.
void expectClips(const std::vector<std::string>& wanted) {
    const auto& names = synthesizedClipNames();
    for (const auto& w : wanted) EXPECT_TRUE(std::binary_search(names.begin(), names.end(), w)) << w;
}

TEST(GadgetSounds, AreThereByName) {
    expectClips({"lock_click", "unlock", "knock", "hammer", "laugh", "cry", "zap_loop", "pluck", "ding"});
}

}  // namespace
}  // namespace fb::test
