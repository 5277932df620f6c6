/*
 * Compares stored timestamps with the local clock to give back power and to offer two hourly
 * rewards, and pays power and jewelry into the stored progress. PowerReturn settles regeneration
 * and moves its own stamp. The two offers share hourlyOffer, which only reads a stamp, so an offer
 * stays ready until the matching restamp method starts the next hour. Balances are not kept in
 * this component: each method that needs one goes through its own PlayerProgress.
 */
#include "menu/csMenuTimers.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"

namespace quellix {

namespace {

using platform::LocalDateTime;

// Signed, whole seconds from stamp to now, as the 32-bit count the rules compare.
int elapsedSeconds(const LocalDateTime& stamp, const LocalDateTime& now) {
    const long long s = now.toSeconds() - stamp.toSeconds();
    // A span too long for an int is pinned to the limit instead of wrapping, so a very old stamp
    // still counts as long ago. A stamp later than now gives a negative result.
    return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

void setText(const platform::Handle<platform::UIText>& t, const std::string& s) {
    if (t) t->setText(s);
}

void playOn(const platform::Handle<platform::GameObject>& obj, const std::string& clip) {
    if (!obj) return;
    if (auto* anm = obj->getComponent<platform::Animation>()) anm->play(clip);
}

// At least `width` digits, the sign in front of them: -5 with width 2 is "-05".
std::string padded(long long v, int width) {
    char buf[32];
    // The minus is printed apart from the digits because zero padding counts it as part of the
    // width, which would turn -5 into "-5".
    std::snprintf(buf, sizeof buf, "%s%0*lld", v < 0 ? "-" : "", width, v < 0 ? -v : v);
    return buf;
}

}  // namespace

// Whole hours drop out through the second modulo: 3725 seconds gives "02:05".
std::string csMenuTimers::minutesSeconds(long long seconds) {
    // Division truncates toward zero, so every component carries the span's sign.
    return padded(seconds / 60 % 60, 2) + ":" + padded(seconds % 60, 2);
}

std::string csMenuTimers::hoursMinutesSeconds(long long seconds) {
    // Days drop out the same way: 90061 seconds, a day plus 1:01:01, gives "1:01:01".
    return padded(seconds / 3600 % 24, 1) + ":" + padded(seconds / 60 % 60, 2) + ":" + padded(seconds % 60, 2);
}

void csMenuTimers::showPower(int power) { setText(txtPower, std::to_string(power)); }

void csMenuTimers::frameStep() {
    PowerReturn();
    if (useAdReward) DailyReward();
    if (useBonusLevel) BonusLevel();
}

void csMenuTimers::PowerReturn() {
    PlayerProgress progress(engine());
    const LocalDateTime now = progress.now();
    const LocalDateTime stamp = progress.readStamp(PlayerProgress::kPowerStamp, now);
    long long elapsed = now.toSeconds() - stamp.toSeconds();
    const int s = elapsedSeconds(stamp, now);

    const int p = progress.power();
    // The comparison is strict, so 1800 seconds gives nothing yet and 1801 gives one. At 5 power
    // or more the whole block is skipped, so a balance raised above 5 by crediting is not cut
    // back.
    if (p <= kPowerMax - 1 && s > kPowerPeriod) {
        // The stamp moves to now, not to the end of the last whole period: the part of a
        // period already waited is dropped, as the player was told by the countdown.
        progress.writeStamp(PlayerProgress::kPowerStamp, now);
        // Keeps the countdown below in step with the stamp just written, so it restarts at "30:00"
        // in this same call.
        elapsed = 0;
        // Integer division counts whole periods: 4000 seconds at 2 power gives a gain of 2 and a
        // new balance of 4.
        const int gain = std::clamp(s / kPowerPeriod, 0, kMostPowerAtOnce);
        progress.setPower(std::clamp(p + gain, 0, kPowerMax));
        engine().log().writeParts("PASS: ", s, " / ADD: ", gain);
    }

    const int power = progress.power();
    showPower(power);
    if (power > kPowerMax - 1)
        setText(txtGainPower_Time, "Full");
    else
        setText(txtGainPower_Time, minutesSeconds(kPowerPeriod - elapsed));
}

void csMenuTimers::hourlyOffer(const PlayerProgress::StampKeys& keys, bool can_show, bool shown,
                               void (csMenuTimers::*show)(), bool& on,
                               const platform::Handle<platform::UIText>& text, const char* readyText) {
    // Leaving here keeps the flag and text as they were on the last update.
    if (!can_show || play_level_pressed) return;
    // The show method sets the flag that arrives here as shown, so the entry clip starts once.
    // After a hide, the next call shows the panel again unless can_show is cleared or
    // play_level_pressed is set.
    if (!shown) (this->*show)();
    PlayerProgress progress(engine());
    const LocalDateTime now = progress.now();
    const LocalDateTime stamp = progress.readStamp(keys, now);
    const int s = elapsedSeconds(stamp, now);
    // At exactly 3600 seconds the text is still the countdown, at "0:00:00"; the offer turns on
    // one second later.
    on = s > kRewardPeriod;
    if (on)
        setText(text, readyText);
    else
        setText(text, hoursMinutesSeconds(kRewardPeriod - (now.toSeconds() - stamp.toSeconds())));
}

void csMenuTimers::DailyReward() {
    hourlyOffer(PlayerProgress::kAdStamp, can_show_daily_ui, show_daily_ui, &csMenuTimers::Show_DailyReward_UI,
                AD_Reward_ON, txtAdReward_Time, "Reward AD");
}

void csMenuTimers::BonusLevel() {
    hourlyOffer(PlayerProgress::kBonusStamp, can_show_bonus_ui, show_bonus_ui, &csMenuTimers::Show_Bonus_UI,
                BonusLevel_ON, txtBonus_Time, "METEOR ALERT");
}

// AD_Reward_ON is not touched here; it goes off when DailyReward next gets past its early return
// and finds the new stamp.
void csMenuTimers::restampAdReward() {
    PlayerProgress progress(engine());
    progress.writeStamp(PlayerProgress::kAdStamp, progress.now());
}

void csMenuTimers::restampBonusLevel() {
    PlayerProgress progress(engine());
    progress.writeStamp(PlayerProgress::kBonusStamp, progress.now());
}

void csMenuTimers::add_Power(int value) {
    // Returns before the animation and text too, so nothing on screen suggests a credit.
    if (LevelShared::infinite_power) return;
    playOn(Power_grp, "power_add");
    setText(txtPowerAdd, "+ " + std::to_string(value));
    PlayerProgress progress(engine());
    progress.setPower(PlayerProgress::sum(progress.power(), value));
    showPower(progress.power());
}

void csMenuTimers::add_Jewelry(int value) {
    // play() stops whatever else the counter's animation was playing.
    playOn(Jewelry_grp, "jewelry_add");
    setText(txtJewelryAdd, "+ " + std::to_string(value));
    PlayerProgress progress(engine());
    progress.setJewelry(PlayerProgress::sum(progress.jewelry(), value));
    setText(txtJewelry, std::to_string(progress.jewelry()));
}

// The argument is ignored and the credit is fixed at one. The ad countdown is not restarted here;
// restampAdReward does that.
void csMenuTimers::AdFinished(int /*reward*/) {
    engine().log().write("AdFinished(int reward)");
    PlayerProgress progress(engine());
    progress.setPower(PlayerProgress::sum(progress.power(), 1));
    showPower(progress.power());
}

void csMenuTimers::Show_DailyReward_UI() {
    show_daily_ui = true;
    if (AD_Reward_grp) AD_Reward_grp->setActive(true);
    playOn(AD_Reward_grp, "R_ui_in");
}

void csMenuTimers::Hide_DailyReward_UI() {
    show_daily_ui = false;
    // The group stays active so that the closing clip has an object to play on.
    playOn(AD_Reward_grp, "R_ui_out");
}

void csMenuTimers::Show_Bonus_UI() {
    show_bonus_ui = true;
    if (Bonus_grp) Bonus_grp->setActive(true);
    playOn(Bonus_grp, "R_ui_in");
}

void csMenuTimers::Hide_Bonus_UI() {
    show_bonus_ui = false;
    playOn(Bonus_grp, "R_ui_out");
}

}  // namespace quellix
