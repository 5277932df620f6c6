#pragma once
// The menu's three real-time clocks and its two crediting operations.
//
//   power regeneration  below 5 power, one power back for every full 30 minutes since
//                       the last regeneration (at most 5 at once, never above 5);
//   rewarded-ad timer   the rewarded advertisement is offered once an hour;
//   bonus-level timer   the meteor-belt bonus level is offered once an hour.
//
// Each compares the local clock with its stamp in the store, so time spent outside the
// menu, or with the game closed, counts too. The menu controller owns this component
// and drives it from its own frame step (PowerReturn every frame, DailyReward while
// useAdReward, BonusLevel while useBonusLevel) and from its handlers of dAddPower,
// dAddJewelry and dBtn_Ad_Finished: this component runs no frame callbacks and attaches
// to no event itself, so the controller decides the order.
//
// The panels and texts are the controller's scene objects, handed over when the scene
// is built; any of them may be missing (headless tests), and the timers still run.
#include <string>

#include "menu/PlayerProgress.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/scene/UIText.h"

namespace quellix {

class csMenuTimers : public platform::Component {
public:
    static constexpr int kPowerPeriod = 1800;  // seconds per regained power
    static constexpr int kPowerMax = 5;        // regeneration stops here
    static constexpr int kMostPowerAtOnce = 5;
    static constexpr int kRewardPeriod = 3600;  // rewarded ad and bonus level

    csMenuTimers() { disableCallbacks(); }

    // --- scene wiring (the menu controller's objects) ------------------------------
    platform::Handle<platform::UIText> txtPower, txtPowerAdd, txtGainPower_Time;
    platform::Handle<platform::UIText> txtJewelry, txtJewelryAdd;
    platform::Handle<platform::UIText> txtAdReward_Time, txtBonus_Time;
    platform::Handle<platform::GameObject> Power_grp, Jewelry_grp;  // with animations
    platform::Handle<platform::GameObject> AD_Reward_grp, Bonus_grp;

    // --- state, read by the menu controller's hit dispatch and departure ------------
    bool AD_Reward_ON = false;  // the "AD_Reward" button acts
    bool BonusLevel_ON = false; // the "BonusLevel" button acts
    bool useAdReward = false;
    bool useBonusLevel = true;
    // Set by the arrival sequences when they end: the timer panels may show from then.
    bool can_show_daily_ui = false, show_daily_ui = false;
    bool can_show_bonus_ui = false, show_bonus_ui = false;
    // Set by the departure sequence: the timer panels are no longer updated or shown.
    bool play_level_pressed = false;

    // --- frame steps ------------------------------------------------------------------
    // The menu's timer step in its order: PowerReturn, then DailyReward while
    // useAdReward, then BonusLevel while useBonusLevel.
    void frameStep();
    void PowerReturn();
    void DailyReward();
    void BonusLevel();

    // --- crediting --------------------------------------------------------------------
    // Nothing while power is unlimited; otherwise adds value (no upper limit).
    void add_Power(int value);
    void add_Jewelry(int value);
    // A rewarded advertisement watched to its end: one power, unlimited or not.
    void AdFinished(int reward);

    // Restarts the rewarded-ad / bonus countdown from now (their buttons were pressed).
    void restampAdReward();
    void restampBonusLevel();

    // --- panels -----------------------------------------------------------------------
    void Show_DailyReward_UI();
    void Hide_DailyReward_UI();
    void Show_Bonus_UI();
    void Hide_Bonus_UI();

    // Countdown texts: "29:05" (minutes and seconds of the span, hours dropped) and
    // "0:59:58" (hours without days, minutes, seconds). Components keep the span's sign.
    static std::string minutesSeconds(long long seconds);
    static std::string hoursMinutesSeconds(long long seconds);

private:
    // One hourly offer: shows its panel, sets its flag and its text.
    void hourlyOffer(const PlayerProgress::StampKeys& keys, bool can_show, bool shown, void (csMenuTimers::*show)(),
                     bool& on, const platform::Handle<platform::UIText>& text, const char* readyText);
    void showPower(int power);
};

}  // namespace quellix
