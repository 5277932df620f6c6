#pragma once
// One rewarded ad of an ad network (AdNetworkService): made for an ad-unit id, loaded
// once, shown once. The reward is earned only when the ad was watched to the end, and is
// reported before the ad closes. Callbacks arrive on the main thread from the frame loop,
// never inside load() or show(); an unset callback is skipped.
#include <functional>
#include <string>

namespace quellix::platform {

class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void(const std::string& message)> onAdFailedToShow;
    std::function<void(const std::string& type, double amount)> onUserEarnedReward;
    std::function<void()> onAdClosed;
};

}  // namespace quellix::platform
