#include "engine/services/adverts.hpp"

namespace fb {

void Adverts::showInterstitial() {
    emit_("ad.interstitial", nlohmann::json::object());
    backend_->showInterstitial();
}

void Adverts::removeBanner() {
    emit_("ad.banner.remove", nlohmann::json::object());
    backend_->removeBanner();
}

void Adverts::showRewarded(std::function<void(bool)> done) {
    emit_("ad.rewarded", nlohmann::json::object());
    auto emit = emit_;
    backend_->showRewarded([emit, done = std::move(done)](bool watched) {
        emit("ad.rewarded.result", {{"watched", watched}});
        if (done) done(watched);
    });
}

void RecordingAdverts::update(double) {
    if (!answerAutomatically) return;
    auto answer = std::move(pending);
    pending.clear();
    for (auto& done : answer) done(rewardedResult);
}

}  // namespace fb

namespace fb {

void HouseAdverts::showInterstitial() { shown_ = {Card::Interstitial, -1}; }

void HouseAdverts::showRewarded(std::function<void(bool)> done) {
    if (rewardedDone_) {
        auto previous = std::move(rewardedDone_);
        previous(false);
    }
    rewardedDone_ = std::move(done);
    shown_ = {Card::Rewarded, -1};
}

void HouseAdverts::update(double now) {
    lastNow_ = now;
    if (shown_.card != Card::None && shown_.openedAt < 0) shown_.openedAt = now;
    if (shown_.card == Card::Rewarded && shownFor() + 1e-9 >= 5.0) {
        shown_ = {};
        if (auto done = std::move(rewardedDone_)) done(true);
    }
}

bool HouseAdverts::canClose() const {
    return shown_.card == Card::Rewarded || (shown_.card == Card::Interstitial && shownFor() + 1e-9 >= 2.0);
}

bool HouseAdverts::close() {
    if (!canClose()) return false;
    const bool rewarded = shown_.card == Card::Rewarded;
    shown_ = {};
    if (rewarded)
        if (auto done = std::move(rewardedDone_)) done(false);
    return true;
}

}  // namespace fb
