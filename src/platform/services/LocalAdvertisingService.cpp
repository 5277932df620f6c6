#include "platform/services/LocalAdvertisingService.h"

namespace quellix::platform {

void LocalAdvertisingService::initialize(const std::string& gameId, bool) {
    gameId_ = gameId;
    initialized_ = true;
}

bool LocalAdvertisingService::isReady(const std::string&) const { return initialized_ && !showing_; }

void LocalAdvertisingService::show(const std::string& placementId) {
    if (!initialized_ || showing_) {
        // A real service answers a show it cannot serve with an error callback.
        if (listener_) listener_->onAdsError(initialized_ ? "an ad is already showing" : "not initialized");
        return;
    }
    placement_ = placementId;
    showing_ = true;
    started_ = false;
    elapsed_ = 0.f;
    ++shown_;
}

void LocalAdvertisingService::update(float dt) {
    if (!showing_) return;
    if (!started_) {
        started_ = true;
        if (listener_) listener_->onAdsStarted(placement_);
    }
    elapsed_ += dt;
    if (elapsed_ < showSeconds_) return;
    showing_ = false;
    const std::string placement = placement_;
    if (listener_) listener_->onAdsFinished(placement, ShowResult::Finished);
}

}  // namespace quellix::platform
