#pragma once
// The menu's watch-an-ad button: it can be pointed at and clicked, and shows in its own
// colors, only while the ad client has a rewarded ad ready and no ad has been asked for
// since this scene loaded; otherwise it is gray and its collider is off.
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix {

namespace platform {
class UIImage;
class BoxCollider;
class GameObject;
}  // namespace platform

class csReward_Button : public platform::Component {
public:
    platform::Handle<platform::UIImage> rimg;
    platform::Handle<platform::BoxCollider> colider;
    platform::Handle<platform::GameObject> Reward_Button;
    bool adShown = false;

    void OnAdShow();
    bool clickable() const { return clickable_; }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    platform::Color own_{1.f, 1.f, 1.f, 1.f};
    bool clickable_ = false;
};

}  // namespace quellix
