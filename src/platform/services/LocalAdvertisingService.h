#pragma once
// The advertising service of builds without an ad network: a house ad that "plays" for
// a configurable time and then reports it was watched to the end. With a duration of 0
// the result is reported in the next update, which is what headless runs use.
#include <string>

#include "platform/services/AdvertisingService.h"

namespace quellix::platform {

class LocalAdvertisingService : public AdvertisingService {
public:
    explicit LocalAdvertisingService(float showSeconds = 0.f) : showSeconds_(showSeconds) {}

    void setListener(AdvertisingListener* listener) override { listener_ = listener; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) const override;
    void show() override { show("video"); }
    void show(const std::string& placementId) override;
    void update(float dt) override;

    bool showing() const { return showing_; }
    const std::string& showingPlacement() const { return placement_; }
    int shownCount() const { return shown_; }
    const std::string& gameId() const { return gameId_; }

private:
    AdvertisingListener* listener_ = nullptr;
    std::string gameId_;
    std::string placement_;
    float showSeconds_;
    float elapsed_ = 0.f;
    bool initialized_ = false;
    bool showing_ = false;
    bool started_ = false;
    int shown_ = 0;
};

}  // namespace quellix::platform
