#pragma once
// An ad network addressed by an application id and one ad-unit id per ad: the game makes
// an ad object for a unit, loads it ahead of time and shows it when it is loaded.
#include <memory>
#include <string>

#include "platform/services/InterstitialAd.h"
#include "platform/services/RewardedAd.h"

namespace quellix::platform {

class AdNetworkService {
public:
    virtual ~AdNetworkService() = default;
    virtual void initializeNetwork(const std::string& applicationId) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
};

}  // namespace quellix::platform
