#pragma once
// The ad client for a service addressed by a game id and named placements. It lives for
// the whole run (a copy that a reloaded scene brings destroys itself), turns the game's
// show events into service calls, pays a rewarded ad watched to the end through
// dBtn_Ad_Finished, and sends a row to "QuellixAds" for each ad it asks for.
//
// Interstitials are shown only from the seventh level start on ("games_played" 6 or
// more), and never while a rewarded ad asked for in this scene has not finished.
// Ids, placement, provider and build label come from services.cfg ("ads.*").
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/services/AdvertisingService.h"

namespace quellix {

class csVideoAds : public platform::Component, public platform::AdvertisingListener {
public:
    static inline platform::Handle<csVideoAds> instance;
    static inline bool exist = false;

    std::string gameId;
    std::string myPlacementId = "rewardedVideo";
    bool testMode = false;
    bool reward_ad_ready = false;
    int games_played = 0;
    std::string build_name = "Google Store";
    std::string provider;
    bool UseRewarded = false;

    void ShowInterstitial();
    void ShowRewardedAd();

    // The service's listener.
    void onAdsReady(const std::string& placementId) override;
    void onAdsStarted(const std::string& placementId) override;
    void onAdsError(const std::string& message) override;
    void onAdsFinished(const std::string& placementId, platform::ShowResult result) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const std::string& name, int index);
    void SendAdRow(const std::string& type, bool rewarded);
    platform::AdvertisingService* service() const;
    bool live_ = false;
};

}  // namespace quellix
