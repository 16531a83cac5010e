#include <gtest/gtest.h>

#include "tests/support/harness.hpp"
#include "tests/toys/pop/board_probe.hpp"

using namespace fb;
using fb::test::Harness;

// A full-screen advert card covers the toy: presses meant for the card must not
// pop the bubbles under it, and once it is closed the board answers again.
TEST(HouseCard, TheToyUnderTheCardFeelsNoPresses) {
    auto h = Harness::scene("popit", {.houseAdverts = true});
    h->frames(1);
    h->engine().adverts().showInterstitial();
    h->frames(1);
    h->fingerDown(0, fb::test::bubble("Front", 0));
    h->frames(3);
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(h->count("sound.play"), 0u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);

    h->frames(120);  // past the 2 s after which it may be closed
    ASSERT_TRUE(h->houseAdverts().close());
    h->frames(1);
    h->fingerDown(0, fb::test::bubble("Front", 0));
    h->frames(2);
    EXPECT_EQ(h->count("sound.play"), 1u);
}
