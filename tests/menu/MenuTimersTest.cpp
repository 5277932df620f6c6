// Power regeneration, the rewarded-ad and bonus-level timers and the crediting
// operations, over a clock the tests move (forwards and back), never by waiting.
#include <gtest/gtest.h>

#include <string>

#include "menu/PlayerProgress.h"
#include "menu/csMenuTimers.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/services/Clock.h"
#include "platform/core/Engine.h"
#include "platform/services/ManualClock.h"
#include "platform/core/Services.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/UIText.h"

using quellix::LevelShared;
using quellix::PlayerProgress;
using quellix::csMenuTimers;
using namespace quellix::platform;

namespace {

// The moment at which the clock starts in each fixture test. Stamp ages are counted back from the
// clock, so the results don't depend on when the tests run.
constexpr LocalDateTime kNow{2019, 12, 17, 14, 5, 9};

// Wires the timers by hand, without a menu scene: text fields and panels are bare objects, the
// store lives in memory and time moves only when a test advances the clock. Tests set up values in
// the store, call a step directly and read back the store, the texts and the log.
struct MenuTimersTest : ::testing::Test {
    Engine engine;
    ManualClock clock{kNow};
    Services services;
    SettingsStore store;  // in memory
    csMenuTimers* timers = nullptr;

    void SetUp() override {
        services.clock = &clock;
        engine.setServices(&services);
        engine.setSettings(&store);
        // The flag is static and shared by all tests in the program. It must be off here because
        // add_Power does nothing while power is unlimited; TearDown turns it on again for whatever
        // runs next.
        LevelShared::infinite_power = false;
        GameObject* menu = engine.createObject("Menu");
        timers = menu->addComponent<csMenuTimers>();
        timers->txtPower = text("txtPower");
        timers->txtPowerAdd = text("txtPowerAdd");
        timers->txtGainPower_Time = text("txtGainPower_Time");
        timers->txtJewelry = text("txtJewelry");
        timers->txtJewelryAdd = text("txtJewelryAdd");
        timers->txtAdReward_Time = text("txtAdReward_Time");
        timers->txtBonus_Time = text("txtBonus_Time");
        timers->Power_grp = group("Power_grp", {"jewelry_ui_in", "power_add"});
        timers->Jewelry_grp = group("Jewelry_grp", {"jewelry_ui_in", "jewelry_add"});
        timers->AD_Reward_grp = group("AD_Reward_grp", {"R_ui_in", "R_ui_out"});
        timers->Bonus_grp = group("Bonus_grp", {"R_ui_in", "R_ui_out"});
        // Both offer panels start hidden, so finding one active later proves that the timers
        // showed it.
        timers->AD_Reward_grp->setActive(false);
        timers->Bonus_grp->setActive(false);
    }
    void TearDown() override { LevelShared::infinite_power = true; }

    UIText* text(const std::string& name) { return engine.createObject(name)->addComponent<UIText>(); }
    GameObject* group(const std::string& name, std::initializer_list<const char*> clips) {
        GameObject* g = engine.createObject(name);
        auto* anm = g->addComponent<Animation>();
        // Nothing may play by itself, otherwise a playing clip would not show that the timers
        // started it. Each clip scales over half a second, which gives it a length to be playing
        // in.
        anm->playAutomatically = false;
        for (const char* c : clips) {
            AnimationClip clip;
            clip.scale(0.f, 1.f).scale(0.5f, 1.2f);
            anm->addClip(c, clip);
        }
        return g;
    }
    static bool playing(GameObject* g, const char* clip) { return g->getComponent<Animation>()->isPlaying(clip); }

    // Writes the stamp through PlayerProgress, so it has the form the timers read. A negative age
    // puts it into the future, which is how the tests stand in for a clock that was set back.
    void stampAgo(const PlayerProgress::StampKeys& keys, long long seconds) {
        PlayerProgress(engine).writeStamp(keys, LocalDateTime::fromSeconds(clock.now().toSeconds() - seconds));
    }
    std::string stampOf(const PlayerProgress::StampKeys& keys) {
        return store.getString(keys.date) + " " + store.getString(keys.time);
    }
    // Joins date and time in the same way as stampOf, so a stored stamp can be compared with a
    // moment as one string.
    static std::string nowStamp(const LocalDateTime& t) { return Clock::formatLongDate(t) + " " + Clock::formatLongTime(t); }
};

// ---------------------------------------------------------------------------------------
// Power regeneration

TEST_F(MenuTimersTest, RegenerationCases) {
    // Power comes back only when more than 1800 seconds have passed: 1800 gives nothing, 1801
    // gives one. ADD is the number of whole periods, at most 5: 5700 / 1800 gives 3, 36000 / 1800
    // is 20 and gives 5. The new power is held between 0 and 5, so 3 + 5 becomes 5 and -3 + 1
    // becomes 0, but a value already above 5 is not lowered.
    const struct {
        const char* name;
        int power;
        long long stampAgo;  // negative: the stamp lies in the future
        int wantPower;
        const char* wantText;
        const char* wantLog;  // null: no regeneration, stamp untouched
    } cases[] = {
        {"2 power, 95 minutes", 2, 5700, 5, "Full", "PASS: 5700 / ADD: 3"},
        {"0 power, 65 minutes", 0, 3900, 2, "30:00", "PASS: 3900 / ADD: 2"},
        {"4 power, exactly 30 minutes", 4, 1800, 4, "00:00", nullptr},
        {"4 power, 30 minutes and 1 second", 4, 1801, 5, "Full", "PASS: 1801 / ADD: 1"},
        {"4 power, 25:55 ago", 4, 1555, 4, "04:05", nullptr},
        {"7 power after rewarded ads", 7, 99999, 7, "Full", nullptr},
        {"5 power, a day", 5, 86400, 5, "Full", nullptr},
        {"3 power, 10 hours", 3, 36000, 5, "Full", "PASS: 36000 / ADD: 5"},
        {"0 power, 2 days", 0, 172800, 5, "Full", "PASS: 172800 / ADD: 5"},
        {"clock set back: stamp 45 minutes ahead", 1, -2700, 1, "15:00", nullptr},
        {"clock set back: stamp 2 days ahead", 1, -172800, 1, "30:00", nullptr},
        {"power below 0 stays at 0 at least", -3, 1900, 0, "30:00", "PASS: 1900 / ADD: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setInt("power", c.power);
        stampAgo(PlayerProgress::kPowerStamp, c.stampAgo);
        // Kept so that the cases without regeneration can show the stamp unchanged. Moving it on
        // each call would restart the wait over and over, and no period would ever be completed.
        const std::string before = stampOf(PlayerProgress::kPowerStamp);
        engine.log().clear();

        timers->PowerReturn();

        EXPECT_EQ(store.getInt("power"), c.wantPower);
        EXPECT_EQ(timers->txtPower->text(), std::to_string(c.wantPower));
        EXPECT_EQ(timers->txtGainPower_Time->text(), c.wantText);
        if (c.wantLog) {
            const auto lines = engine.log().lines();
            // The whole log is compared, not searched, so the step must write this one line and
            // nothing else.
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), std::vector<std::string>{c.wantLog});
            // The new stamp is the present moment, not the old stamp plus the periods paid out. Of
            // 5700 seconds, three periods use 5400 and the other 300 are lost.
            EXPECT_EQ(stampOf(PlayerProgress::kPowerStamp), nowStamp(clock.now()));
        } else {
            EXPECT_TRUE(engine.log().lines().empty());
            EXPECT_EQ(stampOf(PlayerProgress::kPowerStamp), before);
        }
    }
}

TEST_F(MenuTimersTest, RegenerationRunsOnAsTheClockMovesAndDropsThePartPeriod) {
    store.setInt("power", 0);
    timers->PowerReturn();  // no stamp yet: it starts now
    EXPECT_EQ(stampOf(PlayerProgress::kPowerStamp), nowStamp(kNow));
    EXPECT_EQ(timers->txtGainPower_Time->text(), "30:00");

    // One second short of a period: no power yet, and 1800 - 1799 = 1 second on display.
    clock.advance(1799);
    timers->PowerReturn();
    EXPECT_EQ(store.getInt("power"), 0);
    EXPECT_EQ(timers->txtGainPower_Time->text(), "00:01");

    clock.advance(1200);  // 49:59 since the stamp: one period, and 19:59 that are dropped
    timers->PowerReturn();
    EXPECT_EQ(store.getInt("power"), 1);
    EXPECT_EQ(timers->txtGainPower_Time->text(), "30:00");

    clock.advance(-3600);  // set back an hour: nothing comes back, nothing is taken
    timers->PowerReturn();
    EXPECT_EQ(store.getInt("power"), 1);
    EXPECT_EQ(timers->txtGainPower_Time->text(), "30:00");  // 90 minutes remain; hours are not shown

    // The first 3600 seconds undo the setting back and the other 1801 make the stamp just old
    // enough for one more power, so the stamp was kept while the clock was behind.
    clock.advance(3600 + 1801);
    timers->PowerReturn();
    EXPECT_EQ(store.getInt("power"), 2);
}

TEST_F(MenuTimersTest, AfterLongAtFullPowerTheFirstLossIsRefilledAtOnce) {
    store.setInt("power", 5);
    timers->PowerReturn();
    // At full power the stamp is left where it was, so the five hours keep counting. When a power
    // is then spent, the age of 18000 seconds is worth ten periods, limited to 5, and 4 + 5 is cut
    // back to the full 5 in the same step.
    clock.advance(5 * 3600);
    timers->PowerReturn();
    EXPECT_EQ(timers->txtGainPower_Time->text(), "Full");
    store.setInt("power", 4);  // a level was started
    timers->PowerReturn();
    EXPECT_EQ(store.getInt("power"), 5);
    EXPECT_TRUE(engine.log().contains("PASS: 18000 / ADD: 5"));
}

TEST_F(MenuTimersTest, AnUnreadableRegenerationStampCountsFromNow) {
    store.setInt("power", 2);
    store.setString("dt_Date", "17.12.2019");
    store.setString("dt_Time", "14:05:09");
    // Had the stamp been understood, its two hours would be four periods and would fill the power.
    // Power staying at 2 therefore shows that the age was counted from the present moment, which
    // is also what gets written back.
    clock.advance(7200);
    timers->PowerReturn();
    EXPECT_EQ(store.getInt("power"), 2);
    EXPECT_EQ(timers->txtGainPower_Time->text(), "30:00");
    EXPECT_TRUE(engine.log().contains("Time stamp error! dt_Date"));
    EXPECT_EQ(stampOf(PlayerProgress::kPowerStamp), nowStamp(clock.now()));
}

// ---------------------------------------------------------------------------------------
// The hourly offers

TEST_F(MenuTimersTest, RewardedAdIsOfferedAfterMoreThanAnHour) {
    timers->useAdReward = true;
    timers->can_show_daily_ui = true;
    // The offer needs an age above 3600 seconds; at exactly 3600 the countdown reads zero and the
    // offer is still off. A stamp 60 seconds ahead leaves 3660 seconds, or 1:01:00. One two days
    // ahead leaves 49 hours, of which only the single hour beyond the whole days is shown.
    const struct {
        long long stampAgo;
        bool on;
        const char* text;
    } cases[] = {
        {2, false, "0:59:58"},
        {3599, false, "0:00:01"},
        {3600, false, "0:00:00"},
        {3601, true, "Reward AD"},
        {100000, true, "Reward AD"},
        {-60, false, "1:01:00"},       // clock set back a minute
        {-172800, false, "1:00:00"},   // two days back: days are not shown
    };
    // All cases run on the same component, so the step back from 100000 to -60 also checks that an
    // offer already made is withdrawn when its stamp is no longer old enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stampAgo);
        stampAgo(PlayerProgress::kAdStamp, c.stampAgo);
        timers->DailyReward();
        EXPECT_EQ(timers->AD_Reward_ON, c.on);
        EXPECT_EQ(timers->txtAdReward_Time->text(), c.text);
    }
    // The last case has no offer on, yet the panel is shown: it appears as soon as it is allowed
    // to and carries the countdown as well as the offer.
    EXPECT_TRUE(timers->show_daily_ui);
    EXPECT_TRUE(timers->AD_Reward_grp->activeSelf());
    EXPECT_TRUE(playing(timers->AD_Reward_grp.get(), "R_ui_in"));
}

TEST_F(MenuTimersTest, PressingTheOfferRestartsItsHour) {
    timers->useAdReward = true;
    timers->can_show_daily_ui = timers->can_show_bonus_ui = true;
    stampAgo(PlayerProgress::kAdStamp, 4000);
    stampAgo(PlayerProgress::kBonusStamp, 4000);
    timers->frameStep();
    ASSERT_TRUE(timers->AD_Reward_ON);
    ASSERT_TRUE(timers->BonusLevel_ON);
    EXPECT_EQ(timers->txtBonus_Time->text(), "METEOR ALERT");

    timers->restampAdReward();
    timers->restampBonusLevel();
    timers->frameStep();
    EXPECT_FALSE(timers->AD_Reward_ON);
    EXPECT_FALSE(timers->BonusLevel_ON);
    // Pressing an offer sets its stamp to the present, so the next step sees an age of 0 and the
    // full 3600 seconds. The two offers have stamps of their own and are restarted separately.
    EXPECT_EQ(timers->txtAdReward_Time->text(), "1:00:00");
    EXPECT_EQ(timers->txtBonus_Time->text(), "1:00:00");

    clock.advance(3601);
    timers->frameStep();
    EXPECT_TRUE(timers->AD_Reward_ON);
    EXPECT_TRUE(timers->BonusLevel_ON);
}

TEST_F(MenuTimersTest, OffersWaitForTheArrivalAndStopAtDeparture) {
    timers->useAdReward = true;
    stampAgo(PlayerProgress::kAdStamp, 5000);
    stampAgo(PlayerProgress::kBonusStamp, 5000);

    // Both stamps are old enough for an offer, so only the missing permission holds them back.
    // Without it the step does not even write a countdown, and the text stays empty.
    timers->frameStep();  // the arrival sequence is still running
    EXPECT_FALSE(timers->AD_Reward_ON);
    EXPECT_FALSE(timers->BonusLevel_ON);
    EXPECT_FALSE(timers->show_daily_ui);
    EXPECT_FALSE(timers->Bonus_grp->activeSelf());
    EXPECT_EQ(timers->txtBonus_Time->text(), "");

    timers->can_show_daily_ui = timers->can_show_bonus_ui = true;
    timers->frameStep();
    EXPECT_TRUE(timers->show_bonus_ui);
    EXPECT_TRUE(timers->Bonus_grp->activeSelf());
    EXPECT_TRUE(timers->BonusLevel_ON);

    // The departure hides the panels and sets play_level_pressed: nothing shows them again.
    timers->Hide_DailyReward_UI();
    timers->Hide_Bonus_UI();
    timers->play_level_pressed = true;
    // A fresh stamp would turn the offer off at the next step if the timer were still running.
    // That BonusLevel_ON and its text keep their old values shows that the timer stands still
    // after the departure.
    timers->restampBonusLevel();
    timers->frameStep();
    EXPECT_FALSE(timers->show_daily_ui);
    EXPECT_FALSE(timers->show_bonus_ui);
    EXPECT_TRUE(timers->BonusLevel_ON);  // left as it was
    EXPECT_EQ(timers->txtBonus_Time->text(), "METEOR ALERT");
}

TEST_F(MenuTimersTest, TheRewardedAdTimerIsOffUnlessTheMenuTurnsItOn) {
    ASSERT_FALSE(timers->useAdReward);
    ASSERT_TRUE(timers->useBonusLevel);
    timers->can_show_daily_ui = timers->can_show_bonus_ui = true;
    // The stamp is past the hour and the panel is permitted, which leaves useAdReward as the only
    // thing that can keep the offer away.
    stampAgo(PlayerProgress::kAdStamp, 5000);
    timers->frameStep();
    EXPECT_FALSE(timers->show_daily_ui);
    EXPECT_FALSE(timers->AD_Reward_ON);
    EXPECT_FALSE(timers->AD_Reward_grp->activeSelf());
    EXPECT_TRUE(timers->show_bonus_ui);
}

// ---------------------------------------------------------------------------------------
// Crediting

TEST_F(MenuTimersTest, PowerIsCreditedOnlyWhilePowerIsLimited) {
    store.setInt("power", 4);
    LevelShared::infinite_power = true;
    timers->add_Power(5);
    EXPECT_EQ(store.getInt("power"), 4);
    EXPECT_EQ(timers->txtPowerAdd->text(), "");
    EXPECT_FALSE(playing(timers->Power_grp.get(), "power_add"));

    LevelShared::infinite_power = false;
    // Unlike regeneration, crediting does not stop at 5: 4 + 5 is stored as 9. The call with
    // unlimited power before it must leave store, text and animation alone.
    timers->add_Power(5);
    EXPECT_EQ(store.getInt("power"), 9);  // no upper limit here
    EXPECT_EQ(timers->txtPowerAdd->text(), "+ 5");
    EXPECT_EQ(timers->txtPower->text(), "9");
    EXPECT_TRUE(playing(timers->Power_grp.get(), "power_add"));
}

TEST_F(MenuTimersTest, JewelryIsAddedAndShown) {
    store.setInt("jewelry", 250);
    Animation* anm = timers->Jewelry_grp->getComponent<Animation>();
    // The entry clip is started first so that the test can see it give way: crediting must replace
    // it with jewelry_add, not play beside it.
    anm->play("jewelry_ui_in");
    timers->add_Jewelry(40);
    EXPECT_EQ(store.getInt("jewelry"), 290);
    EXPECT_EQ(timers->txtJewelryAdd->text(), "+ 40");
    EXPECT_EQ(timers->txtJewelry->text(), "290");
    EXPECT_TRUE(anm->isPlaying("jewelry_add"));
    EXPECT_FALSE(anm->isPlaying("jewelry_ui_in"));
}

TEST_F(MenuTimersTest, AWatchedAdGivesOnePowerEvenWhenPowerIsUnlimited) {
    LevelShared::infinite_power = true;
    store.setInt("power", 5);
    // The argument is 0 and still one power is added, so the amount does not come from it. The
    // result, 6, also passes the limit that holds for regeneration, and unlimited power does not
    // block it as it does in add_Power.
    timers->AdFinished(0);
    EXPECT_EQ(store.getInt("power"), 6);
    EXPECT_EQ(timers->txtPower->text(), "6");
    EXPECT_TRUE(engine.log().contains("AdFinished(int reward)"));
}

// Nothing is wired up: no texts, panels, settings or services. The steps must run through
// regardless. The offer stays off, while the flag for showing the panel is set even though there
// is no panel.
TEST(MenuTimersWithoutScene, StepsRunWithoutPanelsStoreOrClockService) {
    Engine engine;
    auto* timers = engine.createObject("Menu")->addComponent<csMenuTimers>();
    timers->useAdReward = true;
    timers->can_show_daily_ui = timers->can_show_bonus_ui = true;
    timers->frameStep();
    timers->add_Jewelry(5);
    timers->AdFinished(1);
    EXPECT_FALSE(timers->AD_Reward_ON);
    EXPECT_TRUE(timers->show_daily_ui);
}

// Minutes and seconds always take two digits, hours as many as they need. Whole hours fall out of
// the short form, so 4500 seconds, or 75 minutes, read 15:00. For negative input division and
// remainder both keep the sign, so -61 becomes -1 minute and -1 second, each shown with its own
// minus.
TEST(MenuTimersText, CountdownForms) {
    EXPECT_EQ(csMenuTimers::minutesSeconds(1745), "29:05");
    EXPECT_EQ(csMenuTimers::minutesSeconds(4500), "15:00");
    EXPECT_EQ(csMenuTimers::minutesSeconds(-5), "00:-05");
    EXPECT_EQ(csMenuTimers::hoursMinutesSeconds(3598), "0:59:58");
    EXPECT_EQ(csMenuTimers::hoursMinutesSeconds(36000 + 61), "10:01:01");
    EXPECT_EQ(csMenuTimers::hoursMinutesSeconds(-61), "0:-01:-01");
}

}  // namespace
