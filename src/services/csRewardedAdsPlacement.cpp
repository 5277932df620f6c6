/*
 * Runs a rewarded placement by hand and logs its progress on screen. ShowAd starts WaitForAd,
 * which asks once a frame whether the placement is ready and then shows it with a callback that
 * ends in AdFinished. Each step adds to the same text, which is not cleared between runs.
 */
#include "services/csRewardedAdsPlacement.h"

#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/scene/UIText.h"
#include "platform/services/ServiceConfig.h"

namespace quellix {

void csRewardedAdsPlacement::Awake() {
    if (auto* s = engine().services(); s && s->config) {
        gameId = s->config->getString("ads.game_id", gameId);
        placementId = s->config->getString("ads.rewarded_placement", placementId);
    }
}

void csRewardedAdsPlacement::Start() {
    // The second argument is the test mode, fixed to on here, whereas csVideoAds takes it from the
    // configuration.
    if (auto* s = engine().services(); s && s->ads) s->ads->initialize(gameId, true);
}

void csRewardedAdsPlacement::append(const std::string& s) {
    // The text is collected here and not in the label, so text() is complete even when no label is
    // set.
    text_ += s;
    if (info) info->setText(text_);
}

void csRewardedAdsPlacement::ShowAd() {
    append("\n ShowAd()");
    startRoutine(WaitForAd());
}

platform::Routine csRewardedAdsPlacement::WaitForAd() {
    append("\n WaitForAd()");
    auto* s = engine().services();
    platform::AdvertisingService* ads = s ? s->ads : nullptr;
    if (!ads) co_return;
    while (!ads->isReady(placementId)) co_await platform::next_frame();
    if (ads->isShowAdContent(placementId)) {
        platform::Handle<csRewardedAdsPlacement> self(this);
        ads->show(placementId, [self](platform::ShowResult r) {
            if (csRewardedAdsPlacement* p = self.get()) p->AdFinished(r);
        });
    }
}

void csRewardedAdsPlacement::AdFinished(platform::ShowResult result) {
    // Indexed by the numeric value of ShowResult, so the names must keep the order of that enum
    // and a new value needs a name here.
    static const char* const kNames[] = {"Failed", "Skipped", "Finished"};
    append(std::string("\n ") + kNames[static_cast<int>(result)]);
    if (result == platform::ShowResult::Finished) append("\n AD REWARD");
}

}  // namespace quellix
