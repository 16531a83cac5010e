#pragma once
// Adverts. On desktop they are offline "house" cards that the UI draws: no
// network, no tracking. The front reports requests to the event log.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fb {

class AdvertsBackend {
public:
    virtual ~AdvertsBackend() = default;
    virtual void showInterstitial() = 0;
    virtual void removeBanner() = 0;
    // Whether the banner advert is up. It is until it has been removed.
    virtual bool bannerShowing() const { return true; }
    // `done` is called later on the main thread (from update()) with true when
    // the video was watched to its end.
    virtual void showRewarded(std::function<void(bool watched)> done) = 0;
    // Advances card timers; called once a frame with the game time.
    virtual void update(double /*now*/) {}
};

// The desktop house cards. An interstitial card can be closed once it has been
// shown for 2 s; a rewarded card reports watched after 5 s, or not watched when
// it is closed before that. A new request replaces the card on screen (a
// replaced rewarded card answers not watched). Answers are given from update()
// only, in the order they arose.
class HouseAdverts : public AdvertsBackend {
public:
    enum class Card { None, Interstitial, Rewarded };
    struct Shown {
        Card card = Card::None;
        double openedAt = -1;   // game time at the first update after the request
    };

    void showInterstitial() override;
    void removeBanner() override { bannerRemoved_ = true; }
    bool bannerShowing() const override { return !bannerRemoved_; }
    void showRewarded(std::function<void(bool)> done) override;
    void update(double now) override;

    const Shown& shown() const { return shown_; }
    bool bannerRemoved() const { return bannerRemoved_; }
    // Seconds the card has been up (0 before its first update).
    double shownFor() const { return shown_.openedAt < 0 ? 0 : lastNow_ - shown_.openedAt; }
    bool canClose() const;
    // The close button: refused (false) while an interstitial is younger than 2 s.
    bool close();

private:
    Shown shown_;
    bool bannerRemoved_ = false;
    void answerRewarded(bool watched);
    void replaceCard(Card card);

    double lastNow_ = 0;
    std::function<void(bool)> rewardedDone_;
    std::vector<std::pair<std::function<void(bool)>, bool>> answers_;  // due at the next update
};

// For tests: records requests; a rewarded request answers `rewardedResult` at the next update.
class RecordingAdverts : public AdvertsBackend {
public:
    void showInterstitial() override { ++interstitials; }
    void removeBanner() override { ++bannerRemovals; }
    bool bannerShowing() const override { return bannerRemovals == 0; }
    void showRewarded(std::function<void(bool)> done) override { pending.push_back(std::move(done)); ++rewardedRequests; }
    void update(double) override;
    int interstitials = 0, bannerRemovals = 0, rewardedRequests = 0;
    bool rewardedResult = true;
    bool answerAutomatically = true;
    std::vector<std::function<void(bool)>> pending;
};

// Reports every request and every rewarded answer to the event log. The game's
// callback runs from update() on the main thread, whenever and on whatever
// thread the backend answered, and at most once per request.
class Adverts {
public:
    using Emit = std::function<void(const char* kind, nlohmann::json fields)>;
    Adverts(std::shared_ptr<AdvertsBackend> backend, Emit emit) : backend_(std::move(backend)), emit_(std::move(emit)) {}
    void showInterstitial();
    void removeBanner();
    void showRewarded(std::function<void(bool watched)> done);
    void update(double now);
    AdvertsBackend& backend() { return *backend_; }

private:
    // Answers that reached the front and wait for the next update.
    struct Inbox {
        std::mutex lock;
        std::vector<std::pair<std::function<void(bool)>, bool>> answers;
    };
    std::shared_ptr<AdvertsBackend> backend_;
    Emit emit_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

}  // namespace fb
