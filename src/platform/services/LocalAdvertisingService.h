#pragma once
// The house-ad service: the game's own ads, served the way a real ad network serves its
// own, behind both advertising interfaces (a game id with named placements, and an
// application id with ad-unit ids).
//
// - Placements and ad objects become ready a short time after initialising or loading
//   (loadSeconds), and again after each ad that was shown, as a network fetches its next.
// - A show puts the full-view HouseAdPanel in front of the player and suspends the engine
//   (Engine::setSuspended): the game waits beneath until the ad closes.
// - An interstitial runs interstitialSeconds and may be closed after skipAfterSeconds.
//   A rewarded ad runs rewardedSeconds with a visible countdown and reports Finished (or
//   the earned reward) only when watched to the end; closing it early reports Skipped.
//   The default placement (show()) and `interstitialPlacement` are interstitials, every
//   other placement is rewarded.
// - `failure` makes every load fail, or every show fail, so each failure road of a client
//   can be seen: the service then reports errors through the same callbacks a network
//   would.
// Every callback is delivered from update(), which the panel calls once a frame on the
// main thread; none arrives inside a call the game made.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/services/AdNetworkService.h"
#include "platform/services/AdvertisingService.h"
#include "platform/services/HouseAdPanel.h"

namespace quellix::platform {

class Engine;
class GameObject;
class Log;
class ServiceConfig;

class LocalAdvertisingService : public AdvertisingService, public AdNetworkService {
public:
    enum class Failure { None, Load, Show };
    struct Settings {
        float loadSeconds = 1.5f;
        float interstitialSeconds = 8.f;
        float skipAfterSeconds = 5.f;
        float rewardedSeconds = 15.f;
        Failure failure = Failure::None;
        std::string interstitialPlacement;
        std::string rewardType;
        double rewardAmount = 1.0;
        // Reads the "ads.house.*" keys; a bad value keeps the default with a log line.
        static Settings fromConfig(const ServiceConfig& config, Log& log);
    };

    LocalAdvertisingService(Engine& engine, Settings settings);
    ~LocalAdvertisingService() override;

    // What the panel shows, in turn.
    void setCreatives(std::vector<HouseAdCreative> creatives) { creatives_ = std::move(creatives); }
    // Where the panel stands in a headset (HouseAdPanel::headsetAim).
    void setHeadsetAim(HouseAdPanel::Aim aim);

    // --- game id and placements ---------------------------------------------------------
    void setListener(AdvertisingListener* listener) override { listener_ = listener; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) const override;
    void show() override { show(settings_.interstitialPlacement); }
    void show(const std::string& placementId) override;
    void show(const std::string& placementId, std::function<void(ShowResult)> onFinish) override;
    bool isShowAdContent(const std::string& placementId) const override { return !placementId.empty(); }

    // --- application id and ad units ----------------------------------------------------
    void initializeNetwork(const std::string& applicationId) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

    // The frame step: timers, the panel, and the callbacks that are due.
    void update(float dt) override;

    bool showing() const { return current_.active; }
    const std::string& showingPlacement() const { return current_.placement; }
    int shownCount() const { return shown_; }
    const std::string& gameId() const { return gameId_; }
    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }
    // The panel (null before the first frame's object exists or after the engine went).
    HouseAdPanel* panel() const { return panel_.get(); }
    // What a click on the panel's close button does.
    void pressClose();

    class HouseInterstitial;
    class HouseRewarded;

private:
    enum class Kind { Interstitial, Rewarded };
    struct Current {
        bool active = false;
        Kind kind = Kind::Interstitial;
        bool network = false;
        std::string placement;
        std::weak_ptr<void> handle;  // the ad object of a network show
        float elapsed = 0.f, length = 0.f;
        std::function<void(ShowResult)> onFinish;
    };

    void defer(std::function<void()> fn) { due_.push_back(std::move(fn)); }
    bool open(Kind kind, bool network, const std::string& placement, std::weak_ptr<void> handle);
    void finish(bool watched);
    void refreshPanel();
    void ensurePanel();
    bool isInterstitial(const std::string& placementId) const;

    Engine& engine_;
    Settings settings_;
    AdvertisingListener* listener_ = nullptr;
    std::string gameId_, applicationId_;
    bool initialized_ = false, networkInitialized_ = false;
    float untilLoaded_ = 0.f;
    bool loadReported_ = false;
    mutable std::set<std::string> placementsAsked_;
    std::vector<std::weak_ptr<HouseInterstitial>> interstitials_;
    std::vector<std::weak_ptr<HouseRewarded>> rewardeds_;
    std::deque<std::function<void()>> due_;
    std::vector<HouseAdCreative> creatives_;
    HouseAdPanel::Aim headsetAim_;
    std::size_t nextCreative_ = 0;
    Current current_;
    int shown_ = 0;
    Handle<GameObject> root_;
    Handle<HouseAdPanel> panel_;
};

}  // namespace quellix::platform
