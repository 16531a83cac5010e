// The pops of the boards.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip_recipes.hpp"
#include "tests/audio/signal_measures.hpp"

namespace fb::test {
namespace {

// Scenes name these clips; each must be there under exactly this name.
void expectClips(const std::vector<std::string>& wanted) {
    const auto& names = synthesizedClipNames();
    for (const auto& w : wanted) EXPECT_TRUE(std::binary_search(names.begin(), names.end(), w)) << w;
}

TEST(PopSounds, AreThereByName) { expectClips({"pop1", "pop2", "pop3", "pop4", "pop5", "pop6", "pop_soft"}); }

TEST(PopSounds, PopsAreDistinctFromEachOther) {
    // Each pair must differ clearly in brightness or in length: the pop-it
    // picks one at random per bubble, and twins would make that pointless.
    const std::vector<std::string> pops{"pop1", "pop2", "pop3", "pop4", "pop5", "pop6", "pop_soft"};
    std::map<std::string, std::pair<double, double>> measure;
    for (const auto& p : pops) {
        const auto clip = synthesizeClip(p);
        ASSERT_TRUE(clip.has_value());
        measure[p] = {spectralCentroid(clip->samples, clip->sampleRate), clip->length()};
    }
    for (size_t a = 0; a < pops.size(); ++a) {
        for (size_t b = a + 1; b < pops.size(); ++b) {
            const auto [ca, la] = measure[pops[a]];
            const auto [cb, lb] = measure[pops[b]];
            const double centroidRatio = std::max(ca, cb) / std::min(ca, cb);
            const double lengthRatio = std::max(la, lb) / std::min(la, lb);
            EXPECT_TRUE(centroidRatio > 1.1 || lengthRatio > 1.2)
                << pops[a] << " (" << ca << " Hz, " << la << " s) vs " << pops[b] << " (" << cb << " Hz, " << lb
                << " s)";
        }
    }
}

}  // namespace
}  // namespace fb::test
