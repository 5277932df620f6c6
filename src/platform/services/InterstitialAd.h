#pragma once
// One interstitial of an ad network (AdNetworkService): made for an ad-unit id, loaded
// once, shown once. Callbacks arrive on the main thread from the frame loop, never inside
// load() or show(); an unset callback is skipped.
#include <functional>
#include <string>

namespace quellix::platform {

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    // An empty request: the network picks the ad.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // Frees the ad; no callback arrives after it.
    virtual void destroy() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;
};

}  // namespace quellix::platform
