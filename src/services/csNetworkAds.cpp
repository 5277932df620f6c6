/*
 * Keeps one interstitial and one rewarded ad in stock and orders the next one when an ad closes.
 * Awake decides which instance lives and starts the network; OnEnable then connects the show
 * events and the scene load that triggers the first requests. Without a network the client still
 * runs, but the request methods stop before creating an ad.
 */
#include "services/csNetworkAds.h"

#include <cstdio>

#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/services/AdNetworkService.h"
#include "platform/services/ServiceConfig.h"

namespace quellix {

platform::AdNetworkService* csNetworkAds::network() const {
    auto* s = engine().services();
    return s ? s->adNetwork : nullptr;
}

void csNetworkAds::Awake() {
    if (auto* s = engine().services(); s && s->config) {
        applicationId = s->config->getString("ads.app_id", applicationId);
        interstitialUnitId = s->config->getString("ads.interstitial_unit", interstitialUnitId);
        rewardedUnitId = s->config->getString("ads.rewarded_unit", rewardedUnitId);
    }
    // Before the first frame, as the network wants its id before anything else.
    if (exist) {
        // Leaves before live_ is set, so this copy neither connects to the events in OnEnable nor
        // resets exist when it is destroyed.
        engine().destroy(&gameObject());
        return;
    }
    exist = true;
    live_ = true;
    // Only an object at the root is kept across loads on its own; one with a parent stays or goes
    // with that parent.
    if (!gameObject().parent()) engine().keepAcrossLoads(&gameObject());
    if (auto* n = network()) n->initializeNetwork(applicationId);
    else engine().log().write("ads: no ad network; no ad is shown");
}

void csNetworkAds::OnEnable() {
    // Depends on Awake having run first. If a copy connected as well, one show event would be
    // handled twice.
    if (!live_) return;
    whileEnabled(LevelShared::dBtn_Show_Ad.connect<&csNetworkAds::ShowInterstitial>(this));
    whileEnabled(LevelShared::dBtn_Show_Rewarded_Ad.connect<&csNetworkAds::ShowRewardedAd>(this));
    whileEnabled(engine().scenes().sceneLoaded.connect<&csNetworkAds::OnSceneLoaded>(this));
}

void csNetworkAds::OnDestroy() {
    if (!live_) return;
    if (interstitial) interstitial->destroy();
    interstitial.reset();
    rewardedAd.reset();
    exist = false;
}

void csNetworkAds::OnSceneLoaded(const std::string& name, int) {
    // Other scenes order nothing. Each load of the level scene replaces both ads, even those that
    // were loaded and not shown.
    if (name != "GameScene") return;
    RequestInterstitial();
    RequestRewardedAd();
}

void csNetworkAds::RequestInterstitial() {
    platform::Log& log = engine().log();
    log.write("RequestInterstitial()");
    // The old ad is destroyed before the pointer is dropped, so this client holds at most one
    // interstitial. With no network the pointer stays null, which ShowInterstitial checks.
    if (interstitial) interstitial->destroy();
    interstitial.reset();
    auto* n = network();
    if (!n) return;
    interstitial = n->createInterstitial(interstitialUnitId);
    // The handlers are set before load is called, so no event of the loading can arrive without
    // one. They hold the log by reference.
    interstitial->onAdLoaded = [&log] { log.write("HandleAdLoaded event received"); };
    interstitial->onAdFailedToLoad = [&log](const std::string& m) { log.writeParts("Interstitial failed to load: ", m); };
    interstitial->onAdOpening = [&log] { log.write("HandleAdOpened event received"); };
    // Closing starts the next round: a new ad object is created, given the same handlers and
    // loaded, ready for the next show event.
    interstitial->onAdClosed = [this, &log] {
        log.write("HandleAdClosed event received");
        RequestInterstitial();
    };
    interstitial->onAdLeavingApplication = [&log] { log.write("HandleAdLeavingApplication event received"); };
    interstitial->load();
}

void csNetworkAds::RequestRewardedAd() {
    platform::Log& log = engine().log();
    log.write("RequestRewardedAd()");
    auto* n = network();
    if (!n) return;
    // The assignment releases this client's share of the previous rewarded ad; there is no
    // explicit destroy as for the interstitial.
    rewardedAd = n->createRewarded(rewardedUnitId);
    rewardedAd->onAdLoaded = [&log] { log.write("HandleRewardedAdLoaded event received"); };
    rewardedAd->onAdFailedToLoad = [&log](const std::string& m) {
        log.writeParts("HandleRewardedAdFailedToLoad event received with message: ", m);
    };
    rewardedAd->onAdOpening = [&log] { log.write("HandleRewardedAdOpening event received"); };
    rewardedAd->onAdFailedToShow = [&log](const std::string& m) {
        log.writeParts("HandleRewardedAdFailedToShow event received with message: ", m);
    };
    rewardedAd->onAdClosed = [this, &log] {
        log.write("HandleRewardedAdClosed event received");
        RequestRewardedAd();
    };
    rewardedAd->onUserEarnedReward = [&log](const std::string& type, double amount) {
        char buf[64];
        // %g drops trailing zeros, so an amount of 10.0 is logged as 10 and 0.5 as 0.5.
        std::snprintf(buf, sizeof buf, "%g", amount);
        log.writeParts("HandleRewardedAdRewarded event received for ", buf, " ", type);
        // The payout hangs on this event and not on onAdClosed, so closing alone pays nothing. The
        // value raised is 1 whatever amount the network reports.
        LevelShared::dBtn_Ad_Finished.raise(1);
    };
    rewardedAd->load();
}

void csNetworkAds::ShowInterstitial() {
    engine().log().write("ShowInterstitial()");
    // A request that comes before loading is done is dropped, not queued; the game simply goes on
    // without an ad.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void csNetworkAds::ShowRewardedAd() {
    engine().log().write("ShowRewardedAd()");
    if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

}  // namespace quellix
