#pragma once
// An advertising service addressed by a game id and named placements. Results arrive
// through the listener on the main thread, from the frame loop (never inside show()),
// as a real service's callbacks would.
#include <functional>
#include <string>

namespace quellix::platform {

enum class ShowResult { Failed, Skipped, Finished };

class AdvertisingListener {
public:
    virtual ~AdvertisingListener() = default;
    virtual void onAdsReady(const std::string& placementId) = 0;
    virtual void onAdsStarted(const std::string& placementId) = 0;
    virtual void onAdsError(const std::string& message) = 0;
    virtual void onAdsFinished(const std::string& placementId, ShowResult result) = 0;
};

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    virtual void setListener(AdvertisingListener* listener) = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    // Shows the default placement (an interstitial).
    virtual void show() = 0;
    virtual void show(const std::string& placementId) = 0;
    // A placement's content is an ad that can be shown (rather than, say, a promotion
    // the service draws itself).
    virtual bool isShowAdContent(const std::string& placementId) const = 0;
    // Shows a placement and reports its result to onFinish as well as to the listener.
    virtual void show(const std::string& placementId, std::function<void(ShowResult)> onFinish) = 0;
    // The frame step that delivers due callbacks (the service's owner runs it once a frame).
    virtual void update(float dt) = 0;
};

}  // namespace quellix::platform
