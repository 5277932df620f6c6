/*
 * Serves the game's own ads through two interfaces, named placements and ad objects, with one ad
 * on screen at a time. A show goes through open(), which fills current_, opens the panel and
 * suspends the engine; update() then counts the ad's time and calls finish(), which undoes this
 * and queues the outcome. Results are queued with defer() and run at the end of update(), so they
 * reach the game outside its own calls. The panel's tick drives update(), which is why
 * initialising already makes the panel, before any ad is shown.
 */
#include "platform/services/LocalAdvertisingService.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceConfig.h"

namespace quellix::platform {

// --- the ad objects of the network interface ------------------------------------------------

class LocalAdvertisingService::HouseInterstitial : public InterstitialAd,
                                                   public std::enable_shared_from_this<HouseInterstitial> {
public:
    // The service keeps only weak references to its ads, so the game's shared pointer is what
    // keeps one alive. If the service goes first it sets `service` to null, and load() and show()
    // then do nothing.
    HouseInterstitial(LocalAdvertisingService& s, std::string unit) : service(&s), adUnit(std::move(unit)) {}
    void load() override {
        if (!service || destroyed) return;
        if (!service->networkInitialized_) {
            // The queued call holds a shared pointer, so the ad survives until the report even if
            // the game lets go of it at once. `destroyed` is tested on delivery because destroy()
            // may come in between.
            service->defer([self = shared_from_this()] {
                if (self->onAdFailedToLoad && !self->destroyed) self->onAdFailedToLoad("the ad network is not initialised");
            });
            return;
        }
        // This only marks the ad; update() counts untilLoaded down and then sets `loaded`. Calling
        // load() again during the wait starts the wait over, and calling it on a loaded ad makes
        // that ad unready until the new wait ends.
        loading = true;
        loaded = false;
        untilLoaded = service->settings_.loadSeconds;
    }
    bool isLoaded() const override { return loaded && !destroyed; }
    void show() override {
        // An interstitial that cannot be shown simply does not open; the network has no
        // callback for it.
        if (!service || destroyed || !loaded) return;
        if (service->settings_.failure == Failure::Show) {
            service->engine_.log().write("house ads: this build is set to fail every show");
            return;
        }
        // The ad is used up only if it opened. With another ad on screen open() returns false, and
        // this one stays loaded for a later show().
        if (service->open(Kind::Interstitial, true, adUnit, weak_from_this())) loaded = false;
    }
    // This is final: nothing clears `destroyed`, so later load() and show() calls do nothing. An
    // ad destroyed while on screen still runs its time, and finish() closes the panel and resumes
    // the engine, but onAdClosed is not called.
    void destroy() override {
        destroyed = true;
        onAdLoaded = nullptr;
        onAdFailedToLoad = nullptr;
        onAdOpening = nullptr;
        onAdClosed = nullptr;
        onAdLeavingApplication = nullptr;
    }

    LocalAdvertisingService* service;
    std::string adUnit;
    bool loading = false, loaded = false, destroyed = false;
    float untilLoaded = 0.f;
};

// Works as HouseInterstitial does, but has no destroy(), and while the service exists a show()
// that cannot open is reported through onAdFailedToShow.
class LocalAdvertisingService::HouseRewarded : public RewardedAd, public std::enable_shared_from_this<HouseRewarded> {
public:
    HouseRewarded(LocalAdvertisingService& s, std::string unit) : service(&s), adUnit(std::move(unit)) {}
    void load() override {
        if (!service) return;
        if (!service->networkInitialized_) {
            service->defer([self = shared_from_this()] {
                if (self->onAdFailedToLoad) self->onAdFailedToLoad("the ad network is not initialised");
            });
            return;
        }
        loading = true;
        loaded = false;
        untilLoaded = service->settings_.loadSeconds;
    }
    bool isLoaded() const override { return loaded; }
    void show() override {
        if (!service) return;
        auto self = shared_from_this();
        if (!loaded) {
            service->defer([self] {
                if (self->onAdFailedToShow) self->onAdFailedToShow("the ad is not loaded");
            });
            return;
        }
        if (service->settings_.failure == Failure::Show) {
            service->defer([self] {
                if (self->onAdFailedToShow) self->onAdFailedToShow("the house ad could not be shown");
            });
            return;
        }
        // open() refuses only while another ad is active. `loaded` is then left alone, so the same
        // ad can be shown later without a new load().
        if (service->open(Kind::Rewarded, true, adUnit, weak_from_this())) {
            loaded = false;
        } else {
            service->defer([self] {
                if (self->onAdFailedToShow) self->onAdFailedToShow("another ad is showing");
            });
        }
    }

    LocalAdvertisingService* service;
    std::string adUnit;
    bool loading = false, loaded = false;
    float untilLoaded = 0.f;
};

// --- settings --------------------------------------------------------------------------------

LocalAdvertisingService::Settings LocalAdvertisingService::Settings::fromConfig(const ServiceConfig& c, Log& log) {
    Settings s;
    s.loadSeconds = static_cast<float>(c.getDouble("ads.house.load_seconds", s.loadSeconds, &log));
    s.interstitialSeconds = static_cast<float>(c.getDouble("ads.house.interstitial_seconds", s.interstitialSeconds, &log));
    s.skipAfterSeconds = static_cast<float>(c.getDouble("ads.house.skip_after_seconds", s.skipAfterSeconds, &log));
    s.rewardedSeconds = static_cast<float>(c.getDouble("ads.house.rewarded_seconds", s.rewardedSeconds, &log));
    const std::string failure = c.getString("ads.house.fail", "none");
    if (failure == "load") s.failure = Failure::Load;
    else if (failure == "show") s.failure = Failure::Show;
    else if (failure != "none" && !failure.empty())
        log.writeParts("services: \"ads.house.fail\" is \"", failure, "\"; it is none, load or show; none is used");
    s.interstitialPlacement = c.getString("ads.house.interstitial_placement");
    s.rewardType = c.getString("ads.house.reward_type");
    s.rewardAmount = c.getDouble("ads.house.reward_amount", s.rewardAmount, &log);
    // The test is written as !(v >= 0) because NaN fails every comparison and so is caught as
    // well. Negative, NaN and infinite times become 0, which means at once: no loading wait, an ad
    // that may be skipped immediately, or one that ends as watched on its first update().
    for (float* v : {&s.loadSeconds, &s.interstitialSeconds, &s.skipAfterSeconds, &s.rewardedSeconds})
        if (!(*v >= 0.f) || !std::isfinite(*v)) *v = 0.f;
    return s;
}

// --- the service ----------------------------------------------------------------------------

LocalAdvertisingService::LocalAdvertisingService(Engine& engine, Settings settings)
    : engine_(engine), settings_(std::move(settings)) {}

// Ads and the panel can outlive the service, since the game may still hold ads and the panel sits
// on a scene object. Both point back here, so the links are cut; otherwise a later load(), show()
// or frame would use a dead service.
LocalAdvertisingService::~LocalAdvertisingService() {
    for (auto& w : interstitials_)
        if (auto p = w.lock()) p->service = nullptr;
    for (auto& w : rewardeds_)
        if (auto p = w.lock()) p->service = nullptr;
    if (HouseAdPanel* p = panel_.get()) p->tick = nullptr;
}

// Makes the panel once and hooks its frame step to update(). The object is kept across scene
// loads, because the timers, the queued callbacks and an ad in progress would stop with it.
void LocalAdvertisingService::ensurePanel() {
    if (root_) return;
    GameObject* root = engine_.createObject("HouseAds");
    engine_.keepAcrossLoads(root);
    root_ = root;
    panel_ = root->addComponent<HouseAdPanel>();
    panel_->tick = [this](float dt) { update(dt); };
    panel_->headsetAim = headsetAim_;
}

// The aim may be set before or after the panel exists: the stored copy is for ensurePanel() to
// hand on, the direct assignment for a panel already there.
void LocalAdvertisingService::setHeadsetAim(HouseAdPanel::Aim aim) {
    headsetAim_ = std::move(aim);
    if (HouseAdPanel* p = panel_.get()) p->headsetAim = headsetAim_;
}

void LocalAdvertisingService::initialize(const std::string& gameId, bool testMode) {
    ensurePanel();
    if (initialized_) return;  // a second client's start changes nothing, as with a network
    gameId_ = gameId;
    initialized_ = true;
    // One wait covers all placements. update() counts it down, and finish() starts it again after
    // a show.
    untilLoaded_ = settings_.loadSeconds;
    loadReported_ = false;
    engine_.log().writeParts("house ads: ready to serve placements", testMode ? " (test ads)" : "");
}

void LocalAdvertisingService::initializeNetwork(const std::string& applicationId) {
    ensurePanel();
    applicationId_ = applicationId;
    networkInitialized_ = true;
}

bool LocalAdvertisingService::isInterstitial(const std::string& placementId) const {
    return placementId.empty() || placementId == settings_.interstitialPlacement;
}

// All placements share one timer and one screen, so the answer depends on the service's state and
// not on the name. The name is noted so that update() can pass it to onAdsReady(). With
// loadSeconds at 1.5 this turns true in the frame where the counted time reaches 1.5 seconds.
bool LocalAdvertisingService::isReady(const std::string& placementId) const {
    placementsAsked_.insert(placementId);
    return initialized_ && settings_.failure != Failure::Load && untilLoaded_ <= 0.f && !current_.active;
}

void LocalAdvertisingService::show(const std::string& placementId) { show(placementId, nullptr); }

void LocalAdvertisingService::show(const std::string& placementId, std::function<void(ShowResult)> onFinish) {
    const std::string placement = placementId;
    // Queues the failure instead of reporting it here, so show() returns before the game hears of
    // it. The name and onFinish are copied, as the caller's may be gone by then. The listener is
    // read on delivery, so one set or removed in the meantime counts.
    auto failed = [this, placement, onFinish](const std::string& message) {
        defer([this, placement, message, onFinish] {
            if (onFinish) onFinish(ShowResult::Failed);
            if (!listener_) return;
            listener_->onAdsError(message);
            listener_->onAdsFinished(placement, ShowResult::Failed);
        });
    };
    if (!initialized_) return failed("the ad service is not initialised");
    if (settings_.failure == Failure::Show) return failed("the house ad could not be shown");
    if (!isReady(placementId)) return failed("no ad is ready for \"" + placementId + "\"");
    const Kind kind = isInterstitial(placementId) ? Kind::Interstitial : Kind::Rewarded;
    if (!open(kind, false, placementId, {})) return failed("another ad is showing");
    // This must follow open(), which replaces the whole of current_ and would wipe the callback.
    // The start notice queued next comes before the finish notice, because both go through the
    // same queue.
    current_.onFinish = std::move(onFinish);
    defer([this, placement] {
        if (listener_) listener_->onAdsStarted(placement);
    });
}

std::shared_ptr<InterstitialAd> LocalAdvertisingService::createInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<HouseInterstitial>(*this, adUnitId);
    interstitials_.push_back(ad);
    return ad;
}

std::shared_ptr<RewardedAd> LocalAdvertisingService::createRewarded(const std::string& adUnitId) {
    auto ad = std::make_shared<HouseRewarded>(*this, adUnitId);
    rewardeds_.push_back(ad);
    return ad;
}

bool LocalAdvertisingService::open(Kind kind, bool network, const std::string& placement, std::weak_ptr<void> handle) {
    if (current_.active) return false;
    ensurePanel();
    current_ = Current{};
    current_.active = true;
    current_.kind = kind;
    current_.network = network;
    current_.placement = placement;
    // Held weakly and without its type: dropping the ad object does not end the show, and `kind`
    // tells finish() which class to cast it back to.
    current_.handle = std::move(handle);
    current_.length = kind == Kind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    ++shown_;
    if (network) {
        if (auto p = std::static_pointer_cast<HouseInterstitial>(current_.handle.lock()); p && kind == Kind::Interstitial)
            defer([p] {
                if (p->onAdOpening && !p->destroyed) p->onAdOpening();
            });
        if (auto p = std::static_pointer_cast<HouseRewarded>(current_.handle.lock()); p && kind == Kind::Rewarded)
            defer([p] {
                if (p->onAdOpening) p->onAdOpening();
            });
    }
    if (HouseAdPanel* p = panel_.get()) {
        HouseAdCreative ad;
        // Creatives take turns: with three of them, successive shows use 0, 1, 2 and 0 again. With
        // none set, the ad keeps the defaults of HouseAdCreative, an accent color and no text.
        if (!creatives_.empty()) ad = creatives_[nextCreative_++ % creatives_.size()];
        p->open(ad, kind == Kind::Rewarded ? "REWARDED AD" : "AD");
    }
    engine_.setSuspended(true);
    refreshPanel();  // the first status line, so the panel never shows a stale one
    return true;
}

void LocalAdvertisingService::refreshPanel() {
    HouseAdPanel* p = panel_.get();
    if (!p || !current_.active) return;
    const float left = current_.length - current_.elapsed;
    const bool rewarded = current_.kind == Kind::Rewarded;
    // A rewarded ad may be closed at any time, as leaving early costs the reward; an interstitial
    // has to run skipAfterSeconds first. update() applies the same rule, so the two must be
    // changed together.
    const bool closable = rewarded || current_.elapsed >= settings_.skipAfterSeconds;
    // Rounded up, so the count does not reach 0 while time is left. For an interstitial of 8
    // seconds with a skip after 5, 2.3 seconds in gives "Skip in 3" (2.7 rounded up), and at 5
    // seconds it becomes "Ends in 3".
    const int secs = static_cast<int>(std::ceil(left));
    std::string countdown, button;
    if (rewarded) {
        countdown = "Reward in " + std::to_string(secs);
        button = "CLOSE (NO REWARD)";
    } else {
        const int skipIn = static_cast<int>(std::ceil(settings_.skipAfterSeconds - current_.elapsed));
        countdown = closable ? "Ends in " + std::to_string(secs) : "Skip in " + std::to_string(skipIn);
        button = "SKIP";
    }
    p->setStatus(countdown, current_.length > 0.f ? left / current_.length : 0.f, closable, button);
}

// Only leaves a request with the panel. update() picks it up while an ad is on screen, so the rule
// on when an ad may be closed still holds.
void LocalAdvertisingService::pressClose() {
    if (HouseAdPanel* p = panel_.get()) p->requestClose();
}

void LocalAdvertisingService::finish(bool watched) {
    // Copied out and cleared first, so that by the time the queued callbacks run no ad is active
    // and they may open another.
    const Current done = current_;
    current_ = Current{};
    if (HouseAdPanel* p = panel_.get()) p->close();
    engine_.setSuspended(false);
    // The next ad is fetched, as a network does after a show.
    untilLoaded_ = settings_.loadSeconds;
    // If the game has dropped its ad object, lock() gives nothing and the show ends without a
    // callback.
    if (done.network) {
        if (done.kind == Kind::Rewarded) {
            if (auto p = std::static_pointer_cast<HouseRewarded>(done.handle.lock())) {
                // Taken now, so a change made through settings() before delivery does not alter
                // this reward.
                const std::string type = settings_.rewardType;
                const double amount = settings_.rewardAmount;
                defer([p, watched, type, amount] {
                    if (watched && p->onUserEarnedReward) p->onUserEarnedReward(type, amount);
                    // A copy: the handler may well replace this ad, and its own callbacks with it.
                    if (auto closed = p->onAdClosed) closed();
                });
            }
        } else if (auto p = std::static_pointer_cast<HouseInterstitial>(done.handle.lock())) {
            defer([p] {
                if (auto closed = p->onAdClosed; closed && !p->destroyed) closed();
            });
        }
        return;
    }
    const ShowResult result = watched ? ShowResult::Finished : ShowResult::Skipped;
    const std::string placement = done.placement;
    defer([this, placement, result, onFinish = done.onFinish] {
        if (onFinish) onFinish(result);
        if (listener_) listener_->onAdsFinished(placement, result);
    });
}

// The order matters: loads first, then the ad on screen, then the queued callbacks. A load or an
// ad that ends in this frame is therefore reported in the same frame.
void LocalAdvertisingService::update(float dt) {
    // Loading.
    if (initialized_ && untilLoaded_ > 0.f) untilLoaded_ -= dt;
    // The report waits while an ad is on screen, when isReady() would still answer no.
    if (initialized_ && untilLoaded_ <= 0.f && !loadReported_ && !current_.active) {
        loadReported_ = true;
        if (settings_.failure == Failure::Load) {
            defer([this] {
                if (listener_) listener_->onAdsError("no house ad could be loaded");
            });
        } else {
            // A copy, because a listener may call isReady() from onAdsReady() and so add to
            // placementsAsked_ during the loop.
            std::set<std::string> names = placementsAsked_;
            names.insert(settings_.interstitialPlacement);
            defer([this, names] {
                for (const std::string& n : names)
                    if (listener_) listener_->onAdsReady(n);
            });
        }
    }
    // Loads that end here only queue their callbacks. No game code runs inside the loop, so
    // createInterstitial() cannot change the vector while it is being walked.
    for (auto& w : interstitials_)
        if (auto p = w.lock(); p && p->loading && !p->destroyed && (p->untilLoaded -= dt) <= 0.f) {
            p->loading = false;
            if (settings_.failure == Failure::Load) {
                defer([p] {
                    if (p->onAdFailedToLoad && !p->destroyed) p->onAdFailedToLoad("no fill");
                });
            } else {
                p->loaded = true;
                defer([p] {
                    if (p->onAdLoaded && !p->destroyed) p->onAdLoaded();
                });
            }
        }
    for (auto& w : rewardeds_)
        if (auto p = w.lock(); p && p->loading && (p->untilLoaded -= dt) <= 0.f) {
            p->loading = false;
            if (settings_.failure == Failure::Load) {
                defer([p] {
                    if (p->onAdFailedToLoad) p->onAdFailedToLoad("no fill");
                });
            } else {
                p->loaded = true;
                defer([p] {
                    if (p->onAdLoaded) p->onAdLoaded();
                });
            }
        }
    // An ad the game has let go of leaves an expired weak pointer behind; without this the lists
    // would grow with each ad made.
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    std::erase_if(rewardeds_, [](const auto& w) { return w.expired(); });

    // The ad on screen.
    if (current_.active) {
        current_.elapsed += dt;
        HouseAdPanel* p = panel_.get();
        const bool closable = current_.kind == Kind::Rewarded || current_.elapsed >= settings_.skipAfterSeconds;
        // The end is tested before the button, so a close asked for in the last frame still counts
        // as watched. takeCloseRequest() stands before `closable`, so a press that came too early
        // is used up instead of closing the ad later.
        if (current_.elapsed >= current_.length) finish(true);
        else if (p && p->takeCloseRequest() && closable) finish(false);
        else refreshPanel();
    }

    // Callbacks, in the order they became due; those a callback makes wait for the next frame.
    std::size_t n = due_.size();
    while (n-- > 0 && !due_.empty()) {
        // Taken off the queue before it runs, because the callback may queue more and so change
        // due_.
        auto fn = std::move(due_.front());
        due_.pop_front();
        fn();
    }
}

}  // namespace quellix::platform
