/*
 * Checks adverts at three levels: the house cards, the recording double, and the front that wraps
 * either of them or another backend. Time enters only through update(), so the tests choose each
 * moment themselves. A request is made first, later updates open and time the card, and a rewarded
 * answer is delivered from inside update(). The front adds an event for each request and for each
 * result it delivers.
 */
#include "engine/services/adverts.hpp"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fb {
namespace {

using Card = HouseAdverts::Card;

// Collects rewarded answers and notes whether each came from inside update().
struct Answers {
    std::vector<bool> watched;
    bool inUpdate = false;
    int outsideUpdate = 0;
    // The returned callback keeps a pointer to this object, so the object must outlive any request
    // that holds it.
    std::function<void(bool)> callback() {
        return [this](bool w) {
            watched.push_back(w);
            if (!inUpdate) ++outsideUpdate;
        };
    }
};

struct HouseFixture : ::testing::Test {
    HouseAdverts house;
    Answers answers;
    // Raises the flag just for the duration of the call, which lets the callback tell an answer
    // given here from one given inside close() or a request.
    void update(double t) {
        answers.inUpdate = true;
        house.update(t);
        answers.inUpdate = false;
    }
    // Runs after each test of the fixture, so the rule is checked even where a test does not
    // mention it.
    void TearDown() override { EXPECT_EQ(answers.outsideUpdate, 0) << "a rewarded answer came outside update()"; }
};

TEST_F(HouseFixture, InterstitialClosesOnlyAfterTwoSecondsOnScreen) {
    update(10.0);
    house.showInterstitial();
    EXPECT_EQ(house.shown().card, Card::Interstitial);
    EXPECT_FALSE(house.canClose());  // not up yet: its time starts at the next update
    EXPECT_FALSE(house.close());

    update(10.5);  // first update after the request: the card goes up now
    // The clock starts at 10.5, when the card goes up, and not at 10.0, when the request was made.
    // Hence 12.4 is 1.9 seconds in and 12.5 is exactly 2.
    EXPECT_EQ(house.shown().openedAt, 10.5);
    update(12.4);
    EXPECT_NEAR(house.shownFor(), 1.9, 1e-9);
    EXPECT_FALSE(house.canClose());
    EXPECT_FALSE(house.close());
    EXPECT_EQ(house.shown().card, Card::Interstitial);

    update(12.5);
    EXPECT_TRUE(house.canClose());
    EXPECT_TRUE(house.close());
    EXPECT_EQ(house.shown().card, Card::None);
    EXPECT_FALSE(house.canClose());
    // With no card up, close() has nothing to do and reports false.
    EXPECT_FALSE(house.close());
}

TEST_F(HouseFixture, InterstitialStaysUntilClosed) {
    house.showInterstitial();
    update(0);
    update(100);
    EXPECT_EQ(house.shown().card, Card::Interstitial);
    EXPECT_TRUE(house.close());
}

TEST_F(HouseFixture, TwoSecondsOfSixtiethFramesAreEnough) {
    house.showInterstitial();
    double t = 0;
    update(t);
    // After 119 steps about 1.983 seconds have passed. The 120th step should reach 2, but adding
    // 1/60 repeatedly gathers rounding error, so the limit must tolerate a sum that falls a hair
    // short.
    for (int i = 0; i < 119; ++i) update(t += 1.0 / 60);
    EXPECT_FALSE(house.canClose());
    update(t += 1.0 / 60);
    EXPECT_TRUE(house.canClose());
}

TEST_F(HouseFixture, RewardedIsWatchedAtFiveSecondsAndClosesItself) {
    house.showRewarded(answers.callback());
    update(1.0);
    // The card went up at 1.0, so this is 4.9 seconds in and the next update is exactly 5.
    update(5.9);
    EXPECT_TRUE(answers.watched.empty());
    EXPECT_EQ(house.shown().card, Card::Rewarded);
    update(6.0);
    EXPECT_EQ(answers.watched, std::vector<bool>{true});
    EXPECT_EQ(house.shown().card, Card::None);
    update(20.0);
    // The answer is given once; later updates must not repeat it.
    EXPECT_EQ(answers.watched.size(), 1u);
}

TEST_F(HouseFixture, RewardedClosedEarlyIsNotWatchedAndAnswersAtTheNextUpdate) {
    house.showRewarded(answers.callback());
    update(0);
    update(3.0);
    EXPECT_TRUE(house.canClose());
    // Closing takes the card away at once but leaves the answer for the next update, so game code
    // is never called from inside close().
    EXPECT_TRUE(house.close());
    EXPECT_EQ(house.shown().card, Card::None);
    EXPECT_TRUE(answers.watched.empty()) << "answered from inside close()";
    update(3.1);
    EXPECT_EQ(answers.watched, std::vector<bool>{false});
    update(10.0);
    EXPECT_EQ(answers.watched, std::vector<bool>{false});
}

TEST_F(HouseFixture, NewRequestReplacesTheCardAndAReplacedRewardedCardAnswersFalseFirst) {
    Answers second;
    house.showRewarded(answers.callback());
    update(0);
    update(4.0);
    house.showRewarded([&](bool w) { second.watched.push_back(w); });
    // -1 marks a card that has been requested but not yet put up.
    EXPECT_EQ(house.shown().openedAt, -1);  // the new card's time starts afresh
    // This update does two things: it answers false for the replaced card and puts the new one up
    // at 4.5. The new card is therefore still unwatched at 9.4 and watched at 9.5.
    update(4.5);
    EXPECT_EQ(answers.watched, std::vector<bool>{false});
    update(9.4);
    EXPECT_TRUE(second.watched.empty());
    update(9.5);
    EXPECT_EQ(second.watched, std::vector<bool>{true});
    EXPECT_EQ(answers.watched, std::vector<bool>{false});

    house.showRewarded(answers.callback());
    update(10);
    house.showInterstitial();  // an interstitial replaces a rewarded card too
    EXPECT_EQ(house.shown().card, Card::Interstitial);
    update(10.1);
    // The replaced card was up for a moment only, yet its request still gets its one answer.
    EXPECT_EQ(answers.watched, (std::vector<bool>{false, false}));
}

TEST_F(HouseFixture, AnswerMayAskForTheNextCard) {
    bool asked = false;
    house.showRewarded([&](bool w) {
        answers.callback()(w);
        if (!asked) {
            asked = true;
            // This request is made while update() is still delivering an answer, so finishing the
            // old card must not wipe out the new one.
            house.showRewarded(answers.callback());
        }
    });
    update(0);
    update(5);
    EXPECT_EQ(answers.watched, std::vector<bool>{true});
    EXPECT_EQ(house.shown().card, Card::Rewarded);
    // The second card was requested at 5 but goes up here at 6, so its five seconds end at 11.
    update(6);
    update(11);
    EXPECT_EQ(answers.watched, (std::vector<bool>{true, true}));
}

TEST_F(HouseFixture, BannerRemovalIsRemembered) {
    EXPECT_FALSE(house.bannerRemoved());
    house.removeBanner();
    EXPECT_TRUE(house.bannerRemoved());
    // Removing the banner is a lasting setting and puts no card on the screen.
    EXPECT_EQ(house.shown().card, Card::None);
}

// ---------------------------------------------------------------- recording double

TEST(RecordingAdverts, AnswersPendingRequestsAtUpdateWhenAskedTo) {
    RecordingAdverts rec;
    std::vector<bool> got;
    // The double's automatic answer is whatever is set here, so a test can choose the outcome
    // before the update.
    rec.rewardedResult = false;
    rec.showRewarded([&](bool w) { got.push_back(w); });
    EXPECT_TRUE(got.empty());
    rec.update(0);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_TRUE(rec.pending.empty());

    // From now on update() leaves requests in the pending list, where a test can call them at a
    // time of its choosing.
    rec.answerAutomatically = false;
    rec.showRewarded([&](bool w) { got.push_back(w); });
    rec.update(1);
    EXPECT_EQ(got.size(), 1u);
    ASSERT_EQ(rec.pending.size(), 1u);
    rec.pending[0](true);  // a test answers by hand
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    EXPECT_EQ(rec.rewardedRequests, 2);
}

// ---------------------------------------------------------------- front

struct FrontFixture : ::testing::Test {
    std::vector<nlohmann::json> events;
    // Puts the event's kind into its fields, so that each event can be compared as a single JSON
    // object. It captures the fixture, which outlives the fronts made in the tests.
    Adverts::Emit emit = [this](const char* kind, nlohmann::json fields) {
        fields["ev"] = kind;
        events.push_back(fields);
    };
};

TEST_F(FrontFixture, ReportsEveryRequestAndForwardsIt) {
    auto rec = std::make_shared<RecordingAdverts>();
    Adverts ads(rec, emit);
    ads.showInterstitial();
    ads.removeBanner();
    std::vector<bool> got;
    ads.showRewarded([&](bool w) {
        got.push_back(w);
        // The result is in the log before the game reacts to it.
        EXPECT_EQ(events.back(), nlohmann::json::parse(R"({"ev": "ad.rewarded.result", "watched": true})"));
    });
    EXPECT_EQ(rec->interstitials, 1);
    EXPECT_EQ(rec->bannerRemovals, 1);
    EXPECT_EQ(rec->rewardedRequests, 1);
    EXPECT_TRUE(got.empty());
    // One update of the front is enough: it has to pass the time on to the backend and deliver the
    // answer that comes back within the same call.
    ads.update(0.1);
    EXPECT_EQ(got, std::vector<bool>{true});
    const auto expected = nlohmann::json::parse(R"([
        {"ev": "ad.interstitial"}, {"ev": "ad.banner.remove"}, {"ev": "ad.rewarded"},
        {"ev": "ad.rewarded.result", "watched": true}])");
    // The whole log is compared in order: requests are reported as they are made, the result only
    // at the update.
    EXPECT_EQ(nlohmann::json(events), expected);
}

TEST_F(FrontFixture, ReportsANotWatchedResult) {
    auto rec = std::make_shared<RecordingAdverts>();
    rec->rewardedResult = false;
    Adverts ads(rec, emit);
    std::vector<bool> got;
    ads.showRewarded([&](bool w) { got.push_back(w); });
    ads.update(0);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(events.back(), nlohmann::json::parse(R"({"ev": "ad.rewarded.result", "watched": false})"));
}

// A platform SDK may answer at once, on its own thread, or more than once.
class UnrulyBackend : public AdvertsBackend {
public:
    void showInterstitial() override {}
    void removeBanner() override {}
    void showRewarded(std::function<void(bool)> done) override {
        done(true);  // synchronously, inside the request
        done(false);  // and again
        // Joining makes the test repeatable: all three answers have arrived before the request
        // returns.
        std::thread([done] { done(true); }).join();  // and from another thread
    }
};

TEST_F(FrontFixture, CallbackRunsOnceAndOnlyFromUpdateWhateverTheBackendDoes) {
    Adverts ads(std::make_shared<UnrulyBackend>(), emit);
    std::vector<bool> got;
    bool inUpdate = false;
    ads.showRewarded([&](bool w) {
        EXPECT_TRUE(inUpdate);
        got.push_back(w);
    });
    EXPECT_TRUE(got.empty());
    inUpdate = true;
    ads.update(0);
    ads.update(1);
    inUpdate = false;
    // The backend answered true, false and true; the first answer counts and the others are
    // dropped.
    EXPECT_EQ(got, std::vector<bool>{true});
    // One event for the request and one for the result, so the surplus answers do not reach the
    // log either.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], nlohmann::json::parse(R"({"ev": "ad.rewarded.result", "watched": true})"));
}

TEST_F(FrontFixture, HouseCardsThroughTheFront) {
    auto house = std::make_shared<HouseAdverts>();
    Adverts ads(house, emit);
    std::vector<bool> got;
    ads.showRewarded([&](bool w) { got.push_back(w); });
    ads.update(0);
    ads.update(2);
    // The card went up at 0, so at 2 it may just be closed. It is closed on the house object
    // directly, and the front learns of it only through the answer at its next update.
    EXPECT_TRUE(house->close());
    EXPECT_TRUE(got.empty());
    ads.update(2.02);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(events.back(), nlohmann::json::parse(R"({"ev": "ad.rewarded.result", "watched": false})"));
}

TEST_F(FrontFixture, AnswerArrivingAfterTheFrontIsGoneIsDropped) {
    auto rec = std::make_shared<RecordingAdverts>();
    bool called = false;
    {
        Adverts ads(rec, emit);
        ads.showRewarded([&](bool) { called = true; });
    }
    // The recording double is shared with the test and still holds the request after the front has
    // been destroyed.
    rec->update(0);  // the wrapped callback outlives the front; it must not touch it
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace fb
