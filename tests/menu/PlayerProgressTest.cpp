// The progress store as the menu uses it: first start, the old-progress migration, the
// reset, completion values and time stamps, against a real store file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "menu/PlayerProgress.h"
#include "platform/services/Clock.h"
#include "platform/core/Log.h"
#include "platform/services/ManualClock.h"
#include "platform/services/SettingsStore.h"
#include "support/TempDir.h"

using quellix::PlayerProgress;
using quellix::platform::Clock;
using quellix::platform::LocalDateTime;
using quellix::platform::Log;
using quellix::platform::ManualClock;
using quellix::platform::SettingsStore;
using quellix::testing::TempDir;

namespace {

struct PlayerProgressTest : ::testing::Test {
    TempDir dir;
    Log log;
    ManualClock clock{LocalDateTime{2019, 12, 17, 14, 5, 9}};
    std::optional<SettingsStore> store;
    std::optional<PlayerProgress> progress;

    void SetUp() override { reopen(); }
    // A new run of the program on the same store file.
    void reopen() {
        progress.reset();
        store.emplace();
        ASSERT_TRUE(store->open(dir.path(), log));
        progress.emplace(&*store, log, &clock);
    }
};

TEST_F(PlayerProgressTest, FreshInstallFirstStartGivesPowerJewelryAndStampsNow) {
    EXPECT_TRUE(progress->firstStart());
    EXPECT_TRUE(log.contains("VERY FIRST START"));
    reopen();
    EXPECT_EQ(progress->veryFirstStart(), 1);
    EXPECT_EQ(progress->power(), 5);
    EXPECT_EQ(progress->jewelry(), 250);
    for (const auto& keys : {PlayerProgress::kPowerStamp, PlayerProgress::kAdStamp, PlayerProgress::kBonusStamp}) {
        EXPECT_EQ(store->getString(keys.date), "Tuesday, 17 December 2019");
        EXPECT_EQ(store->getString(keys.time), "14:05:09");
    }
    // Only the first start is one: the next start changes nothing and logs nothing.
    progress->setPower(2);
    log.clear();
    EXPECT_FALSE(progress->firstStart());
    EXPECT_EQ(progress->power(), 2);
    EXPECT_FALSE(log.contains("VERY FIRST START"));
}

TEST_F(PlayerProgressTest, MigrationMarksTheOldCounterFromZeroAndClearsIt) {
    store->setInt("data_Level", 3);
    progress->migrateOldProgress();
    EXPECT_EQ(log.count("old_Player_progress: 3"), 1u);
    EXPECT_EQ(log.count("lvl_data: 1"), 3u);
    reopen();
    EXPECT_EQ(store->getInt("lvl_0"), 1);
    EXPECT_EQ(store->getInt("lvl_1"), 1);
    EXPECT_EQ(store->getInt("lvl_2"), 1);
    EXPECT_FALSE(store->hasKey("lvl_3"));
    EXPECT_EQ(store->getInt("data_Level"), 0);

    log.clear();
    progress->migrateOldProgress();
    EXPECT_TRUE(log.contains("old_Player_progress: 0"));
    EXPECT_FALSE(log.contains("lvl_data"));
}

TEST_F(PlayerProgressTest, NegativeOldCounterMarksNothingAndIsCleared) {
    store->setInt("data_Level", -4);
    progress->migrateOldProgress();
    EXPECT_TRUE(log.contains("old_Player_progress: -4"));
    EXPECT_FALSE(log.contains("lvl_data"));
    EXPECT_EQ(store->getInt("data_Level", 99), 0);
    EXPECT_TRUE(store->hasKey("data_Level"));
    EXPECT_FALSE(store->hasKey("lvl_0"));
}

TEST_F(PlayerProgressTest, ResetMakesTheNextStartAFirstStart) {
    ASSERT_TRUE(progress->firstStart());
    progress->setLevelCompleted(4);
    progress->setStarChestStars(17);
    progress->resetAll();
    reopen();
    EXPECT_FALSE(progress->levelCompleted(4));
    EXPECT_EQ(progress->starChestStars(), 0);
    EXPECT_TRUE(progress->firstStart());
    EXPECT_EQ(progress->jewelry(), 250);
}

TEST_F(PlayerProgressTest, OnlyExactlyOneIsACompletedLevel) {
    store->setInt("lvl_7", 2);
    store->setInt("lvl_8", 1);
    EXPECT_FALSE(progress->levelCompleted(7));
    EXPECT_EQ(progress->levelValue(7), 2);
    EXPECT_TRUE(progress->levelCompleted(8));
    EXPECT_FALSE(progress->levelCompleted(9));
    progress->setLevelCompleted(130);
    EXPECT_EQ(store->getInt("lvl_130"), 1);
    EXPECT_EQ(PlayerProgress::levelKey(25), "lvl_25");
}

TEST_F(PlayerProgressTest, AnInventoryItemNeverSavedIsAtLevelOne) {
    EXPECT_EQ(progress->itemLevel(3), 1);
    progress->setItemLevel(3, 7);
    EXPECT_EQ(store->getInt("pow_lvl_3"), 7);
    EXPECT_EQ(progress->itemLevel(3), 7);
}

TEST_F(PlayerProgressTest, StampsReadBackExactToTheSecondAcrossRuns) {
    const LocalDateTime moments[] = {
        {2019, 12, 17, 14, 5, 9}, {2024, 2, 29, 0, 0, 0}, {1999, 12, 31, 23, 59, 59},
        {2000, 1, 1, 0, 0, 1},    {2038, 1, 19, 3, 14, 8}, {2100, 3, 1, 12, 30, 45},
    };
    for (const LocalDateTime& t : moments) {
        progress->writeStamp(PlayerProgress::kBonusStamp, t);
        reopen();
        const LocalDateTime later = LocalDateTime::fromSeconds(t.toSeconds() + 3600);
        EXPECT_EQ(progress->readStamp(PlayerProgress::kBonusStamp, later), t) << Clock::formatLongDate(t);
    }
    EXPECT_FALSE(log.contains("Time stamp error!"));
}

TEST_F(PlayerProgressTest, AStampAcrossMidnightIsTwoSecondsOld) {
    progress->writeStamp(PlayerProgress::kPowerStamp, {2019, 12, 17, 23, 59, 59});
    const LocalDateTime now{2019, 12, 18, 0, 0, 1};
    EXPECT_EQ(now.toSeconds() - progress->readStamp(PlayerProgress::kPowerStamp, now).toSeconds(), 2);
}

TEST_F(PlayerProgressTest, AnUnreadableStampIsNowAndIsRewritten) {
    const LocalDateTime now{2020, 6, 1, 8, 0, 0};
    const struct {
        const char* date;
        const char* time;
    } unreadable[] = {
        {"17/12/2019", "14:05:09"},                       // another calendar convention
        {"Dienstag, 17. Dezember 2019", "14:05:09"},      // another language
        {"Monday, 17 December 2019", "14:05:09"},         // weekday that does not match
        {"Tuesday, 17 December 2019", "2:05:09 PM"},      // twelve-hour clock
        {"Tuesday, 17 December 2019", "25:00:00"},
    };
    for (const auto& c : unreadable) {
        store->setString("dt_DR_Date", c.date);
        store->setString("dt_DR_Time", c.time);
        log.clear();
        EXPECT_EQ(progress->readStamp(PlayerProgress::kAdStamp, now), now) << c.date << " " << c.time;
        EXPECT_EQ(log.count("Time stamp error! dt_DR_Date"), 1u);
        EXPECT_EQ(store->getString("dt_DR_Date"), "Monday, 01 June 2020");
        EXPECT_EQ(store->getString("dt_DR_Time"), "08:00:00");
        // Rewritten, it reads quietly from then on.
        log.clear();
        EXPECT_EQ(progress->readStamp(PlayerProgress::kAdStamp, now), now);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(PlayerProgressTest, AnEmptyHalfOfAStampIsFilledFromNowAndTheOtherKept) {
    const LocalDateTime now{2020, 6, 1, 8, 0, 0};
    store->setString("dt_Time", "10:11:12");
    EXPECT_EQ(progress->readStamp(PlayerProgress::kPowerStamp, now), (LocalDateTime{2020, 6, 1, 10, 11, 12}));
    EXPECT_EQ(store->getString("dt_Date"), "Monday, 01 June 2020");
    EXPECT_EQ(store->getString("dt_Time"), "10:11:12");
    EXPECT_FALSE(log.contains("Time stamp error!"));
}

TEST(PlayerProgressWithoutStore, ReadsAbsentValuesAndDropsWrites) {
    Log log;
    PlayerProgress progress(nullptr, log, nullptr);  // the machine's clock
    EXPECT_TRUE(progress.firstStart());
    EXPECT_EQ(progress.power(), 0);
    EXPECT_EQ(progress.itemLevel(1), 1);
    const LocalDateTime now = progress.now();
    EXPECT_TRUE(now.valid());
    EXPECT_EQ(progress.readStamp(PlayerProgress::kPowerStamp, now), now);
    progress.migrateOldProgress();
    progress.resetAll();
}

}  // namespace
