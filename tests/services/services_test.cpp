#include "engine/services/services.hpp"

#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(Services, RecordingSetIsCompleteAndFreshEachTime) {
    Services a = Services::recording();
    ASSERT_TRUE(a.prefs && a.haptics && a.adverts && a.links);
    EXPECT_NE(dynamic_cast<RecordingHaptics*>(a.haptics.get()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingAdverts*>(a.adverts.get()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingLinks*>(a.links.get()), nullptr);

    // Tests rely on starting from nothing: no shared store, no file behind it.
    a.prefs->setInt("removeAds", 1);
    Services b = Services::recording();
    EXPECT_FALSE(b.prefs->hasKey("removeAds"));
    EXPECT_NE(a.prefs, b.prefs);
}

}  // namespace
}  // namespace fb
