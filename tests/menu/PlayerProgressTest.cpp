// The progress store as the menu uses it: first start, the old-progress migration, the
// reset, completion values and time stamps, against a real store file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>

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

// Handed to the migration as the upper bound for marking levels. Marks start at lvl_0, so a full
// run writes 251 of them.
constexpr int kLastLevel = 250;  // the map's last level number

// Runs PlayerProgress on a real store file in a temporary folder with a clock that stands still.
// The progress holds a plain pointer to the store and is declared after it, so it is also
// destroyed before it.
struct PlayerProgressTest : ::testing::Test {
    TempDir dir;
    Log log;
    ManualClock clock{LocalDateTime{2019, 12, 17, 14, 5, 9}};
    std::optional<SettingsStore> store;
    std::optional<PlayerProgress> progress;

    void SetUp() override { reopen(); }
    // A new run of the program on the same store file.
    void reopen() {
        // The progress goes first because it points into the store that emplace is about to
        // destroy. The new store then has only the file to read from, so whatever a test checks
        // after reopen was really saved.
        progress.reset();
        store.emplace();
        ASSERT_TRUE(store->open(dir.path(), log));
        progress.emplace(&*store, log, &clock);
    }
};

TEST_F(PlayerProgressTest, FreshInstallFirstStartGivesPowerJewelryAndStampsNow) {
    EXPECT_TRUE(progress->firstStart());
    EXPECT_TRUE(log.contains("VERY FIRST START"));
    // Reopening before the checks makes them read the saved values and not ones still held in
    // memory.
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

// An old counter of 3 marks three levels, lvl_0 to lvl_2, and not lvl_3. It is then set to 0, so a
// second migration finds nothing to do and cannot mark levels again.
TEST_F(PlayerProgressTest, MigrationMarksTheOldCounterFromZeroAndClearsIt) {
    store->setInt("data_Level", 3);
    progress->migrateOldProgress(kLastLevel);
    EXPECT_EQ(log.count("old_Player_progress: 3"), 1u);
    EXPECT_EQ(log.count("lvl_data: 1"), 3u);
    reopen();
    EXPECT_EQ(store->getInt("lvl_0"), 1);
    EXPECT_EQ(store->getInt("lvl_1"), 1);
    EXPECT_EQ(store->getInt("lvl_2"), 1);
    EXPECT_FALSE(store->hasKey("lvl_3"));
    EXPECT_EQ(store->getInt("data_Level"), 0);

    log.clear();
    progress->migrateOldProgress(kLastLevel);
    EXPECT_TRUE(log.contains("old_Player_progress: 0"));
    EXPECT_FALSE(log.contains("lvl_data"));
}

TEST_F(PlayerProgressTest, NegativeOldCounterMarksNothingAndIsCleared) {
    store->setInt("data_Level", -4);
    progress->migrateOldProgress(kLastLevel);
    EXPECT_TRUE(log.contains("old_Player_progress: -4"));
    EXPECT_FALSE(log.contains("lvl_data"));
    // The fallback of 99 tells a stored 0 from a missing key: the counter is cleared by writing 0,
    // and the key itself remains.
    EXPECT_EQ(store->getInt("data_Level", 99), 0);
    EXPECT_TRUE(store->hasKey("data_Level"));
    EXPECT_FALSE(store->hasKey("lvl_0"));
}

TEST_F(PlayerProgressTest, AHugeOldCounterMarksOnlyTheLevelsThatExistAndIsCleared) {
    store->setInt("data_Level", INT_MAX);
    progress->migrateOldProgress(kLastLevel);
    // The loop has to stop at the map's last level: levels 0 to 250 make 251 marks. With the
    // counter's own key the store holds 252 entries, which rules out stray keys beyond lvl_251 as
    // well.
    EXPECT_EQ(log.count("lvl_data: 1"), static_cast<std::size_t>(kLastLevel + 1));
    EXPECT_TRUE(log.contains("is beyond the last level 250"));
    reopen();
    EXPECT_EQ(store->getInt("lvl_0"), 1);
    EXPECT_EQ(store->getInt("lvl_250"), 1);
    EXPECT_FALSE(store->hasKey("lvl_251"));
    EXPECT_EQ(store->getInt("data_Level", -1), 0);
    EXPECT_EQ(store->size(), static_cast<std::size_t>(kLastLevel + 2));  // the marks and the counter
}

TEST_F(PlayerProgressTest, WithoutAMapTheOldCounterWaitsForALaterStart) {
    store->setInt("data_Level", 5);
    // A last level of 0 means that no map is known. Nothing can be marked then, and clearing the
    // counter would lose the old progress, so it is kept for a start that has a map.
    progress->migrateOldProgress(0);
    reopen();
    EXPECT_EQ(store->getInt("data_Level"), 5);
    EXPECT_FALSE(store->hasKey("lvl_0"));
}

TEST_F(PlayerProgressTest, AFirstStartMarkOfTheWrongTypeNeverWipesProgress) {
    // Each case writes a first-start mark that is not the integer 1 and says whether it still
    // counts as a first start. With power and jewelry beside it, the mark is taken as a sign of
    // existing progress and nothing is overwritten; with nothing else stored, the start is a first
    // one.
    const struct {
        const char* situation;
        void (*make)(SettingsStore&);
        bool firstStart;
    } cases[] = {
        {"the text \"1\" beside progress",
         [](SettingsStore& s) {
             s.setString("very_first_start", "1");
             s.setInt("power", 2);
             s.setInt("jewelry", 40);
         },
         false},
        {"a word beside progress",
         [](SettingsStore& s) {
             s.setString("very_first_start", "yes");
             s.setInt("power", 2);
             s.setInt("jewelry", 40);
         },
         false},
        {"the float 1 beside progress",
         [](SettingsStore& s) {
             s.setFloat("very_first_start", 1.f);
             s.setInt("power", 2);
             s.setInt("jewelry", 40);
         },
         false},
        {"a word and nothing else", [](SettingsStore& s) { s.setString("very_first_start", "yes"); }, true},
        {"the text \"0\"", [](SettingsStore& s) { s.setString("very_first_start", "0"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // The store is shared by all cases, so it is emptied before each one. Keys left by the
        // case before would count as progress and change the outcome.
        store->deleteAll();
        c.make(*store);
        log.clear();
        EXPECT_EQ(progress->firstStart(), c.firstStart);
        reopen();
        if (c.firstStart) {
            EXPECT_EQ(progress->power(), 5);
            EXPECT_EQ(progress->jewelry(), 250);
            EXPECT_EQ(progress->veryFirstStart(), 1);
        } else {
            EXPECT_EQ(progress->power(), 2);
            EXPECT_EQ(progress->jewelry(), 40);
            // The empty date shows that the stamps were not written either: a start that is
            // refused leaves out every part of the first start, not just power and jewelry.
            EXPECT_EQ(store->getString("dt_Date"), "");
            EXPECT_TRUE(log.contains("\"very_first_start\" holds"));
        }
    }
}

TEST_F(PlayerProgressTest, AStoreThatCannotSaveIsNoFirstStartWhenAFileIsThere) {
    // Progress and store are let go, in that order, before the file is overwritten, so no open
    // store works on it while its content is replaced.
    progress.reset();
    store.reset();
    std::ofstream(dir / "progress.db", std::ios::binary) << std::string(4096, '\x42');
    SettingsStore damaged;
    EXPECT_FALSE(damaged.open(dir.path(), log));
    PlayerProgress p(&damaged, log, &clock);
    // The file could hold progress that merely cannot be read, so this is not treated as a new
    // player. Power reads as 0 and no starting values are given.
    EXPECT_FALSE(p.firstStart());
    EXPECT_EQ(p.power(), 0);
    EXPECT_FALSE(log.contains("VERY FIRST START"));

    // No file at all (the folder cannot even be made): a first start, kept in memory.
    SettingsStore nowhere;
    // The path leads through a regular file, so no folder can be created there. With no file that
    // could hold earlier progress, the start counts as a first one and its values live in memory
    // only.
    EXPECT_FALSE(nowhere.open(dir / "progress.db" / "below", log));
    PlayerProgress q(&nowhere, log, &clock);
    EXPECT_TRUE(q.firstStart());
    EXPECT_EQ(q.power(), 5);
}

TEST(PlayerProgressSums, SaturateAtTheTopOfTheRangeAndNeverGoBelowZero) {
    // 250 is more than the 10 left below the limit, so the sum stops at kMaxCount. Two INT_MAX
    // values would overflow a plain int addition, and 40 - 100 = -60 is raised to 0.
    EXPECT_EQ(PlayerProgress::sum(PlayerProgress::kMaxCount - 10, 250), PlayerProgress::kMaxCount);
    EXPECT_EQ(PlayerProgress::sum(INT_MAX, INT_MAX), PlayerProgress::kMaxCount);
    EXPECT_EQ(PlayerProgress::sum(40, -100), 0);
    EXPECT_EQ(PlayerProgress::sum(250, 100), 350);
}

// --- a kill during the first start ----------------------------------------------------

// The first start's keys: after a kill either none of them is there or all are.
int firstStartKeysPresent(const SettingsStore& s) {
    int n = 0;
    n += s.getInt("very_first_start") == 1;
    n += s.getInt("power") == 5;
    n += s.getInt("jewelry") == 250;
    for (const char* key : {"dt_Date", "dt_DR_Date", "dt_Bonus_Date"}) n += s.getString(key) == "Tuesday, 17 December 2019";
    for (const char* key : {"dt_Time", "dt_DR_Time", "dt_Bonus_Time"}) n += s.getString(key) == "14:05:09";
    return n;
}

TEST(PlayerProgressKill, AKillDuringTheFirstStartLeavesNoneOrAllOfIt) {
    // The fixed seed repeats the same series of delays on each run. Where a kill lands still
    // depends on the scheduling of the two processes.
    std::mt19937 rng(20261225);
    int none = 0, whole = 0, rounds = 0;
    for (int round = 0; round < 40; ++round) {
        TempDir dir;
        // The child reports through this pipe: one byte once the store is open, another once the
        // first start is done.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Log log;
            ManualClock clock{LocalDateTime{2019, 12, 17, 14, 5, 9}};
            SettingsStore s;
            // The child leaves with _exit, which skips the test framework's own shutdown and the
            // output buffers it copied from the parent. An exit of this kind is caught by the
            // WIFSIGNALED check, as the child should end by the kill alone.
            if (!s.open(dir.path(), log)) _exit(2);
            if (::write(fds[1], "o", 1) != 1) _exit(3);
            PlayerProgress p(&s, log, &clock);
            p.firstStart();
            if (::write(fds[1], "d", 1) != 1) _exit(3);
            for (;;) ::pause();  // every round ends in the kill
        }
        ::close(fds[1]);
        // Even rounds cut anywhere from the very start (the file's creation included),
        // odd ones within the first start itself, once the store is open.
        if (round % 2 == 1) {
            char c = 0;
            // Waits for the byte sent after the store was opened. The parent has closed its own
            // writing end, so if the child ends early the read returns 0 and the assertion fails
            // instead of waiting forever.
            ASSERT_EQ(::read(fds[0], &c, 1), 1);
        }
        // Up to 4 milliseconds, drawn anew for each round, so that the kills spread over the time
        // before, during and after the writing.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it is gone before its file is opened again below,
        // and leaves no dead process behind after each of the 40 rounds.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;

        Log log;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.path(), log)) << (log.lines().empty() ? "" : log.lines().back());
        ASSERT_TRUE(s.verifyIntegrity());
        const int present = firstStartKeysPresent(s);
        ASSERT_TRUE(present == 0 || present == 9) << "round " << round << ": " << present << " of 9 keys";
        // The total number of entries must match too, so a kill may not leave any key outside the
        // nine or one of them with a wrong value.
        ASSERT_EQ(s.size(), static_cast<std::size_t>(present));
        ++rounds;
        (present == 0 ? none : whole) += 1;
    }
    // The split is printed and not asserted, because it depends on the speed of the machine.
    std::cout << "first start killed " << rounds << " times: " << none << " left no first start, " << whole
              << " the whole of it\n";
}

TEST_F(PlayerProgressTest, ResetMakesTheNextStartAFirstStart) {
    ASSERT_TRUE(progress->firstStart());
    progress->setLevelCompleted(4);
    progress->setStarChestStars(17);
    // The level mark and the chest are set beforehand to show that the reset removes everything
    // and not only the first-start mark. After reopening, the start is a first one and gives the
    // 250 jewels again.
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
    // The raw value stays readable, so a 2 is reported as it is stored even though it does not
    // count as completed.
    EXPECT_EQ(progress->levelValue(7), 2);
    EXPECT_TRUE(progress->levelCompleted(8));
    EXPECT_FALSE(progress->levelCompleted(9));
    progress->setLevelCompleted(130);
    EXPECT_EQ(store->getInt("lvl_130"), 1);
    EXPECT_EQ(PlayerProgress::levelKey(25), "lvl_25");
}

TEST_F(PlayerProgressTest, AnInventoryItemNeverSavedIsAtLevelOne) {
    // An absent item level reads as 1, not as 0 like the other counts.
    EXPECT_EQ(progress->itemLevel(3), 1);
    progress->setItemLevel(3, 7);
    EXPECT_EQ(store->getInt("pow_lvl_3"), 7);
    EXPECT_EQ(progress->itemLevel(3), 7);
}

TEST_F(PlayerProgressTest, StampsReadBackExactToTheSecondAcrossRuns) {
    // The moments cover the places where calendar arithmetic tends to slip: a leap day, the ends
    // and starts of years, one second past the range of a signed 32-bit count from 1970, and March
    // 2100, a year divisible by four without a leap day.
    const LocalDateTime moments[] = {
        {2019, 12, 17, 14, 5, 9}, {2024, 2, 29, 0, 0, 0}, {1999, 12, 31, 23, 59, 59},
        {2000, 1, 1, 0, 0, 1},    {2038, 1, 19, 3, 14, 8}, {2100, 3, 1, 12, 30, 45},
    };
    for (const LocalDateTime& t : moments) {
        progress->writeStamp(PlayerProgress::kBonusStamp, t);
        reopen();
        // A stamp that cannot be read is replaced by the moment passed in. That moment is an hour
        // later here, so such a replacement could not pass for the stored one.
        const LocalDateTime later = LocalDateTime::fromSeconds(t.toSeconds() + 3600);
        EXPECT_EQ(progress->readStamp(PlayerProgress::kBonusStamp, later), t) << Clock::formatLongDate(t);
    }
    EXPECT_FALSE(log.contains("Time stamp error!"));
}

TEST_F(PlayerProgressTest, AStampAcrossMidnightIsTwoSecondsOld) {
    progress->writeStamp(PlayerProgress::kPowerStamp, {2019, 12, 17, 23, 59, 59});
    const LocalDateTime now{2019, 12, 18, 0, 0, 1};
    // Date and time are stored as separate texts but must be read as one moment: 23:59:59 and
    // 00:00:01 on the next day are 2 seconds apart, not almost a day.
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
        // One bad half is enough to give up the whole stamp: date and time are both replaced by
        // the present moment, and the error is logged once under the date key. The rewritten date
        // has a two-digit day.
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
    // An empty half is not an error, unlike an unreadable one. The missing date comes from the
    // moment passed in, is saved, and is joined with the stored time of 10:11:12.
    EXPECT_EQ(progress->readStamp(PlayerProgress::kPowerStamp, now), (LocalDateTime{2020, 6, 1, 10, 11, 12}));
    EXPECT_EQ(store->getString("dt_Date"), "Monday, 01 June 2020");
    EXPECT_EQ(store->getString("dt_Time"), "10:11:12");
    EXPECT_FALSE(log.contains("Time stamp error!"));
}

TEST(PlayerProgressWithoutStore, ReadsAbsentValuesAndDropsWrites) {
    Log log;
    PlayerProgress progress(nullptr, log, nullptr);  // the machine's clock
    // Without a store the mark is absent, so this counts as a first start, but the starting power
    // is dropped on writing and reads back as 0. The migration and the reset at the end only have
    // to return without a store to work on.
    EXPECT_TRUE(progress.firstStart());
    EXPECT_EQ(progress.power(), 0);
    EXPECT_EQ(progress.itemLevel(1), 1);
    const LocalDateTime now = progress.now();
    EXPECT_TRUE(now.valid());
    EXPECT_EQ(progress.readStamp(PlayerProgress::kPowerStamp, now), now);
    progress.migrateOldProgress(250);
    progress.resetAll();
}

}  // namespace
