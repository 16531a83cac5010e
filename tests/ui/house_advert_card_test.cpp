// The desktop house cards: shown over everything while the backend has one
// up, with a close button that appears when the card may be closed.
#include "engine/ui/house_advert_card.hpp"

#include "engine/services/adverts.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

// Starts from the recording services and replaces only the adverts, so the cards come from a real
// HouseAdverts while the rest stays recorded.
fb::Services houseServices() {
    fb::Services s = fb::Services::recording();
    s.adverts = std::make_shared<fb::HouseAdverts>();
    return s;
}

// The button covers the whole 1080 x 1920 canvas and calls ping on the probe, so a press that gets
// through the card at any point leaves a trace in its calls.
const char* kMenu = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
  {"name": "Canvas", "components": [{"type": "canvas", "sortOrder": 5}], "children": [
    {"name": "Play", "components": [{"type": "rect", "size": [1080, 1920]}, {"type": "image"},
      {"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}}]}]}]})";

class HouseCardTest : public UITest {
protected:
    HouseCardTest() : UITest(houseServices()) {}
    void SetUp() override { load(kMenu); }
    // The cast is unchecked and holds only because houseServices() installed a HouseAdverts as the
    // backend.
    fb::HouseAdverts& house() { return static_cast<fb::HouseAdverts&>(engine().adverts().backend()); }
    fb::HouseAdvertCard& card() { return *ui().advertCard(); }
    fb::Vec2 closeCentre() { return fb::UIRect::of(card().closeButton()->object()).screenCentre(); }
};

TEST_F(HouseCardTest, NoCardNoOverlay) {
    // The card object exists even while nothing is shown; card() relies on this, as it
    // dereferences the pointer.
    ASSERT_NE(ui().advertCard(), nullptr);
    EXPECT_FALSE(card().showing());
    EXPECT_EQ(ui().drawList().items.size(), 1u);  // the game's own image only
}

TEST_F(HouseCardTest, AnInterstitialCardClosesOnlyAfterItsWait) {
    engine().adverts().showInterstitial();
    frame();
    ASSERT_TRUE(card().showing());
    EXPECT_FALSE(card().closeButton()->object().activeInHierarchy());
    EXPECT_EQ(card().countdown()->text(), "You can close this in 2 s");
    // The card is drawn last, over the game's canvas.
    const fb::UIDrawList& list = ui().drawList();
    EXPECT_GT(list.items.size(), 5u);
    EXPECT_TRUE(list.items.back().kind == fb::UIDrawKind::Glyph || list.items.back().kind == fb::UIDrawKind::Icon);
    // Item 0 is the game's image, so the shade comes directly after it and beneath the rest of the
    // card.
    EXPECT_NEAR(list.items[1].rect.w, 1080, 1e-3f);  // the shade over the whole screen, after the game's image

    // With the frame already run this makes 126, or 2.1 s at 60 frames a second.
    frame(125);  // past 2 s
    ASSERT_TRUE(house().canClose());
    ASSERT_TRUE(card().closeButton()->object().activeInHierarchy());
    tap(closeCentre());
    EXPECT_EQ(house().shown().card, fb::HouseAdverts::Card::None);
    // The backend drops its card on the tap, and the overlay is given a frame to follow.
    frame();
    EXPECT_FALSE(card().showing());
}

TEST_F(HouseCardTest, TheCardTakesPressesOffTheGamesButtonsBeneath) {
    engine().adverts().showInterstitial();
    frame();
    // The point lies on the Play button, which would call ping if the card were not above it.
    tap({540, 300});
    EXPECT_TRUE(probe().calls.empty());
    EXPECT_TRUE(ui().isPointOverUI({540, 300}));
}

TEST_F(HouseCardTest, ClosingARewardedCardEarlyMeansNotWatched) {
    // -1 stands for no answer yet, so the 0 expected below proves that the callback ran and was
    // given false.
    int watched = -1;
    engine().adverts().showRewarded([&](bool w) { watched = w ? 1 : 0; });
    frame();
    ASSERT_TRUE(card().showing());
    EXPECT_TRUE(card().closeButton()->object().activeInHierarchy());
    EXPECT_EQ(card().countdown()->text(), "Reward in 5 s");
    // After 71 frames, about 1.2 s, some 3.8 s remain. The text rounds up, so it says 4.
    frame(70);
    EXPECT_EQ(card().countdown()->text(), "Reward in 4 s");
    tap(closeCentre());
    frame();
    EXPECT_EQ(watched, 0);
    EXPECT_FALSE(card().showing());
}

TEST_F(HouseCardTest, ARewardedCardWatchedToTheEndGoesByItself) {
    int watched = -1;
    engine().adverts().showRewarded([&](bool w) { watched = w ? 1 : 0; });
    // Five seconds and three frames to spare, with no tap, so the card has to report and close
    // unaided.
    frame(5 * 60 + 3);
    EXPECT_EQ(watched, 1);
    EXPECT_FALSE(card().showing());
}

TEST_F(HouseCardTest, TheCardStaysOutOfTheGamesScene) {
    engine().adverts().showInterstitial();
    frame();
    // The card is on screen but cannot be found by path in the game's scene, so a game's own
    // lookups do not meet it.
    EXPECT_EQ(engine().scene()->findPath("HouseAdvert"), nullptr);
}

}  // namespace
}  // namespace fb::test
