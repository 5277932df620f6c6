/*
 * Decides anew in each frame whether the rewarded-ad button can be used, and sets its collider and
 * color to match. The two show events only set adShown, which nothing in this class clears again;
 * Update combines it with the readiness that csVideoAds publishes.
 */
#include "services/csReward_Button.h"

#include "model/LevelShared.h"
#include "platform/physics/Collider.h"
#include "platform/scene/UIImage.h"
#include "services/csVideoAds.h"

namespace quellix {

void csReward_Button::Start() {
    // "White" is the button's own look; gray is that look dimmed and drained of color.
    if (rimg) own_ = rimg->color();
}

void csReward_Button::OnEnable() {
    whileEnabled(LevelShared::dBtn_Show_Ad.connect<&csReward_Button::OnAdShow>(this));
    whileEnabled(LevelShared::dBtn_Show_Rewarded_Ad.connect<&csReward_Button::OnAdShow>(this));
}

void csReward_Button::OnAdShow() { adShown = true; }

void csReward_Button::Update() {
    // Null until the ad client's Start has run, which counts as not ready.
    const csVideoAds* ads = csVideoAds::instance.get();
    clickable_ = !adShown && ads && ads->reward_ad_ready;
    if (colider) colider->setEnabled(clickable_);
    if (rimg) {
        // The mean of the three channels times 0.6: (0.9, 0.3, 0.3) has the mean 0.5 and becomes
        // gray 0.3. Alpha is kept.
        const float g = (own_.r + own_.g + own_.b) / 3.f * 0.6f;
        rimg->setColor(clickable_ ? own_ : platform::Color(g, g, g, own_.a));
    }
}

}  // namespace quellix
