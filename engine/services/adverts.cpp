#include "engine/services/adverts.hpp"

namespace fb {

namespace {

// Game time is a sum of frame times, so 120 frames of 1/60 s may land a hair
// under 2 s; a card should not need a 121st frame for that.
constexpr double kTimeSlack = 1e-6;
constexpr double kInterstitialCloseAfter = 2.0;
constexpr double kRewardedWatchedAfter = 5.0;

}  // namespace

// ---------------------------------------------------------------- house cards

void HouseAdverts::answerRewarded(bool watched) {
    if (rewardedDone_) answers_.emplace_back(std::move(rewardedDone_), watched);
    rewardedDone_ = nullptr;
}

void HouseAdverts::replaceCard(Card card) {
    if (shown_.card == Card::Rewarded) answerRewarded(false);
    shown_ = Shown{card, -1};
}

void HouseAdverts::showInterstitial() { replaceCard(Card::Interstitial); }

void HouseAdverts::showRewarded(std::function<void(bool)> done) {
    replaceCard(Card::Rewarded);
    rewardedDone_ = std::move(done);
}

void HouseAdverts::update(double now) {
    lastNow_ = now;
    if (shown_.card != Card::None && shown_.openedAt < 0) shown_.openedAt = now;
    if (shown_.card == Card::Rewarded && shownFor() + kTimeSlack >= kRewardedWatchedAfter) {
        answerRewarded(true);
        shown_ = Shown{};
    }
    // Taken out first: an answer may well ask for the next card.
    auto due = std::move(answers_);
    answers_.clear();
    for (auto& [done, watched] : due) done(watched);
}

bool HouseAdverts::canClose() const {
    switch (shown_.card) {
        case Card::None: return false;
        case Card::Interstitial: return shown_.openedAt >= 0 && shownFor() + kTimeSlack >= kInterstitialCloseAfter;
        case Card::Rewarded: return true;  // leaving early is the player's right; it just earns nothing
    }
    return false;
}

bool HouseAdverts::close() {
    if (!canClose()) return false;
    if (shown_.card == Card::Rewarded) answerRewarded(false);
    shown_ = Shown{};
    return true;
}

// ---------------------------------------------------------------- recording double

void RecordingAdverts::update(double) {
    if (!answerAutomatically) return;
    auto due = std::move(pending);
    pending.clear();
    for (auto& done : due) done(rewardedResult);
}

// ---------------------------------------------------------------- front

void Adverts::showInterstitial() {
    if (emit_) emit_("ad.interstitial", nlohmann::json::object());
    backend_->showInterstitial();
}

void Adverts::removeBanner() {
    if (emit_) emit_("ad.banner.remove", nlohmann::json::object());
    backend_->removeBanner();
}

void Adverts::showRewarded(std::function<void(bool watched)> done) {
    if (emit_) emit_("ad.rewarded", nlohmann::json::object());
    // The backend's answer only lands in the inbox; update() hands it to the
    // game. A platform SDK may answer on its own thread, or twice.
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<Inbox> inbox = inbox_;
    backend_->showRewarded([inbox, answered, done = std::move(done)](bool watched) mutable {
        auto box = inbox.lock();
        if (!box) return;
        std::lock_guard<std::mutex> hold(box->lock);
        if (*answered) return;
        *answered = true;
        box->answers.emplace_back(std::move(done), watched);
    });
}

void Adverts::update(double now) {
    backend_->update(now);
    std::vector<std::pair<std::function<void(bool)>, bool>> due;
    {
        std::lock_guard<std::mutex> hold(inbox_->lock);
        due.swap(inbox_->answers);
    }
    for (auto& [done, watched] : due) {
        if (emit_) emit_("ad.rewarded.result", {{"watched", watched}});
        if (done) done(watched);
    }
}

}  // namespace fb
