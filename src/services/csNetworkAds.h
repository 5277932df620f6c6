#pragma once
// The ad client for a network addressed by an application id and one ad-unit id per
// kind of ad. It lives for the whole run (a copy that a reloaded scene brings destroys
// itself), preloads one interstitial and one rewarded ad each time the level scene loads
// and again after an ad of that kind closes, and shows them when asked if they are
// loaded. A reward earned is paid through dBtn_Ad_Finished. No frequency rule, no rows.
// The ids come from services.cfg ("ads.app_id", "ads.interstitial_unit",
// "ads.rewarded_unit").
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/RewardedAd.h"

namespace quellix {

namespace platform {
class AdNetworkService;
}

class csNetworkAds : public platform::Component {
public:
    static inline bool exist = false;

    bool Initialized = false;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    std::shared_ptr<platform::RewardedAd> rewardedAd;

    std::string applicationId, interstitialUnitId, rewardedUnitId;

    void RequestInterstitial();
    void RequestRewardedAd();
    void ShowInterstitial();
    void ShowRewardedAd();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const std::string& name, int index);
    platform::AdNetworkService* network() const;
    bool live_ = false;
};

}  // namespace quellix
