#pragma once
// A diagnostic panel for rewarded ads: ShowAd waits for the placement to be ready,
// shows it and writes each step and the result into its text. It grants nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/services/AdvertisingService.h"

namespace quellix {

namespace platform {
class UIText;
class GameObject;
}  // namespace platform

class csRewardedAdsPlacement : public platform::Component {
public:
    std::string gameId;
    std::string placementId = "rewardedVideo";
    platform::Handle<platform::UIText> info;
    platform::Handle<platform::GameObject> rewardButton;

    void ShowAd();
    void AdFinished(platform::ShowResult result);
    const std::string& text() const { return text_; }

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine WaitForAd();
    void append(const std::string& s);
    std::string text_;
};

}  // namespace quellix
