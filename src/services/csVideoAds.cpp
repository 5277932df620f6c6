/*
 * Passes the game's show events on to the advertising service and reports requests and rewards as
 * rows. Start settles which instance lives and registers it as listener, and results come back
 * through onAdsFinished. UseRewarded ties the steps together: ShowRewardedAd sets it, it holds
 * back interstitials, and a finished ad pays only while it is set.
 */
#include "services/csVideoAds.h"

#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/SettingsStore.h"
#include "services/TelemetryRows.h"
#include "services/_insert.h"

namespace quellix {

platform::AdvertisingService* csVideoAds::service() const {
    auto* s = engine().services();
    return s ? s->ads : nullptr;
}

void csVideoAds::Awake() {
    if (auto* s = engine().services(); s && s->config) {
        const platform::ServiceConfig& c = *s->config;
        // Each present value is passed as its own default, so a missing key keeps what the field
        // held before.
        gameId = c.getString("ads.game_id", gameId);
        myPlacementId = c.getString("ads.rewarded_placement", myPlacementId);
        testMode = c.getBool("ads.test_mode", testMode, &engine().log());
        build_name = c.getString("ads.build_name", build_name);
        provider = c.getString("ads.provider", provider);
    }
}

void csVideoAds::OnEnable() {
    whileEnabled(LevelShared::dBtn_Show_Ad.connect<&csVideoAds::ShowInterstitial>(this));
    whileEnabled(LevelShared::dBtn_Show_Rewarded_Ad.connect<&csVideoAds::ShowRewardedAd>(this));
    whileEnabled(engine().scenes().sceneLoaded.connect<&csVideoAds::OnSceneLoaded>(this));
}

void csVideoAds::Start() {
    if (exist) {
        // The copy a reloaded scene brings: the first client carries on.
        engine().destroy(&gameObject());
        // Returning before live_ is set keeps this copy's OnDestroy from clearing exist, instance
        // and the listener of the first client.
        return;
    }
    exist = true;
    live_ = true;
    engine().keepAcrossLoads(&gameObject());
    instance = this;
    if (auto* ads = service()) {
        // Registered before initialize, so no event raised during the start of the service is
        // missed.
        ads->setListener(this);
        ads->initialize(gameId, testMode);
    } else {
        engine().log().write("ads: no advertising service; no ad is shown");
    }
}

void csVideoAds::Update() {
    auto* ads = service();
    // Asked for in each frame because onAdsReady does nothing; csReward_Button reads the result.
    reward_ad_ready = ads && ads->isReady(myPlacementId);
}

void csVideoAds::OnDestroy() {
    if (!live_) return;
    // The run's client is going (the engine is shutting down): the next one may start.
    if (auto* ads = service()) ads->setListener(nullptr);
    exist = false;
    instance = nullptr;
}

// Drops a rewarded request that did not finish in the old scene, so interstitials are possible
// again.
void csVideoAds::OnSceneLoaded(const std::string&, int) { UseRewarded = false; }

void csVideoAds::ShowInterstitial() {
    auto* store = engine().settings();
    games_played = store ? store->getInt("games_played") : 0;
    // With 5 games played it returns, with 6 it goes on. A missing settings store counts as 0 and
    // so also holds the ad back.
    if (games_played < 6 || UseRewarded) return;
    engine().log().write("ShowInterstitial()");
    if (auto* ads = service()) ads->show();
    SendAdRow("Interstitial", false);
}

void csVideoAds::ShowRewardedAd() {
    engine().log().write("ShowRewardedAd()");
    // Set before show, because onAdsFinished tests it and would pay nothing if the result came
    // while it was still false.
    UseRewarded = true;
    if (auto* ads = service()) ads->show(myPlacementId);
    SendAdRow("RewardedAd", false);
}

void csVideoAds::onAdsReady(const std::string&) {}
void csVideoAds::onAdsStarted(const std::string&) {}
void csVideoAds::onAdsError(const std::string&) {}

void csVideoAds::onAdsFinished(const std::string&, platform::ShowResult result) {
    // A failed or skipped ad pays nothing and leaves UseRewarded set, so interstitials stay off
    // until the next scene load or a rewarded ad that finishes.
    if (result == platform::ShowResult::Failed) {
        engine().log().write("The ad did not finish due to an error");
    } else if (result == platform::ShowResult::Finished && UseRewarded) {
        // Cleared before the reward is raised, so a second finish event does not pay again. The
        // test above also keeps a finished interstitial from paying.
        UseRewarded = false;
        LevelShared::dBtn_Ad_Finished.raise(1);
        SendAdRow("RewardedAd", true);
    }
}

void csVideoAds::SendAdRow(const std::string& type, bool rewarded) {
    platform::Engine& e = engine();
    RowValues row{{"device_id", TelemetryRows::deviceId(e)},
                  {"build_name", build_name},
                  {"device_name", TelemetryRows::deviceName(e)},
                  {"type", type},
                  {"provider", provider}};
    // A rewarded ad watched to the end leaves two rows: one from the request without this column,
    // and one from the finish with "true".
    if (rewarded) row.push_back({"rewarded", "true"});
    row.push_back({"send_time", TelemetryRows::utcNow()});
    _insert::insert(e, "QuellixAds", row);
}

}  // namespace quellix
