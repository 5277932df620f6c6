/*
 * Keeps progress as keyed values in a settings store that it only borrows. Single integers and
 * texts pass through getInt, setInt, getString and setString, which absorb a missing store; the
 * larger changes, in migrateOldProgress and firstStart, are gathered in a batch and applied once.
 * Time stamps go out as two texts and come back through the clock's parser, and a pair it rejects
 * is overwritten with the moment the caller passed as now. declareRanges works on a store passed
 * in, so it needs no PlayerProgress.
 */
#include "menu/PlayerProgress.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/services/SettingsStore.h"

namespace quellix {

namespace {

// Null is a valid answer here: clock() then falls back to the member systemClock_.
const platform::Clock* serviceClock(platform::Engine& engine) {
    const platform::Services* s = engine.services();
    return s ? s->clock : nullptr;
}

}  // namespace

std::string PlayerProgress::levelKey(int number) { return std::string(kLevelPrefix) + std::to_string(number); }

std::string PlayerProgress::itemKey(int id) { return std::string(kItemPrefix) + std::to_string(id); }

PlayerProgress::PlayerProgress(platform::Engine& engine)
    : PlayerProgress(engine.settings(), engine.log(), serviceClock(engine)) {}

// Store, log and clock are kept as plain pointers, so they must outlive this object; the log has
// to exist, the other two may be null.
PlayerProgress::PlayerProgress(platform::SettingsStore* store, platform::Log& log, const platform::Clock* clock)
    : store_(store), log_(&log), clock_(clock) {}

int PlayerProgress::getInt(std::string_view key, int def) const { return store_ ? store_->getInt(key, def) : def; }

void PlayerProgress::setInt(std::string_view key, int v) {
    if (store_) store_->setInt(key, v);
}

std::string PlayerProgress::getString(std::string_view key) const {
    return store_ ? store_->getString(key) : std::string();
}

void PlayerProgress::setString(std::string_view key, std::string_view v) {
    if (store_) store_->setString(key, v);
}

int PlayerProgress::power() const { return getInt(kPower); }
void PlayerProgress::setPower(int v) { setInt(kPower, v); }
int PlayerProgress::jewelry() const { return getInt(kJewelry); }
void PlayerProgress::setJewelry(int v) { setInt(kJewelry, v); }
int PlayerProgress::spentJewelry() const { return getInt(kSpentJewelry); }
void PlayerProgress::setSpentJewelry(int v) { setInt(kSpentJewelry, v); }
int PlayerProgress::jewelryAdd() const { return getInt(kJewelryAdd); }
void PlayerProgress::setJewelryAdd(int v) { setInt(kJewelryAdd, v); }
int PlayerProgress::tutorial() const { return getInt(kTutorial); }
void PlayerProgress::setTutorial(int v) { setInt(kTutorial, v); }
int PlayerProgress::starChestStars() const { return getInt(kStarChestStars); }
void PlayerProgress::setStarChestStars(int v) { setInt(kStarChestStars, v); }
int PlayerProgress::gamesPlayed() const { return getInt(kGamesPlayed); }
void PlayerProgress::setGamesPlayed(int v) { setInt(kGamesPlayed, v); }
int PlayerProgress::loses() const { return getInt(kLoses); }
void PlayerProgress::setLoses(int v) { setInt(kLoses, v); }
int PlayerProgress::veryFirstStart() const { return getInt(kVeryFirstStart); }
int PlayerProgress::dataLevel() const { return getInt(kDataLevel); }

float PlayerProgress::totalMinute() const { return store_ ? store_->getFloat(kTotalMinute) : 0.f; }
void PlayerProgress::setTotalMinute(float v) {
    if (store_) store_->setFloat(kTotalMinute, v);
}

int PlayerProgress::levelValue(int number) const { return getInt(levelKey(number)); }
void PlayerProgress::setLevelCompleted(int number) { setInt(levelKey(number), 1); }
int PlayerProgress::itemLevel(int id) const { return getInt(itemKey(id), 1); }
void PlayerProgress::setItemLevel(int id, int level) { setInt(itemKey(id), level); }

void PlayerProgress::writeStamp(const StampKeys& keys, const platform::LocalDateTime& t) {
    setString(keys.date, platform::Clock::formatLongDate(t));
    setString(keys.time, platform::Clock::formatLongTime(t));
}

// Each half is filled on its own. With a stored date of 17 December 2019, no stored time and now
// at 14:05:09, the result is 17 December 2019 at 14:05:09, not today's date.
platform::LocalDateTime PlayerProgress::readStamp(const StampKeys& keys, const platform::LocalDateTime& now) {
    std::string date = getString(keys.date);
    if (date.empty()) {
        date = platform::Clock::formatLongDate(now);
        setString(keys.date, date);
    }
    std::string time = getString(keys.time);
    if (time.empty()) {
        time = platform::Clock::formatLongTime(now);
        setString(keys.time, time);
    }
    if (const auto stamp = platform::Clock::parseStamp(date, time)) return *stamp;
    // Only a foreign hand (an older build, an edited store) leaves a stamp we cannot
    // read. Counting from now loses at most one period of the timer; guessing could
    // hand out a day's worth of power.
    log_->writeParts("Time stamp error! ", keys.date, " \"", date, "\" ", keys.time, " \"", time,
                     "\" cannot be read; set to now");
    writeStamp(keys, now);
    return now;
}

void PlayerProgress::declareRanges(platform::SettingsStore& store) {
    // kDataLevel is given no range here, so migrateOldProgress copes with negative and oversized
    // counters itself.
    for (std::string_view key : {kPower, kJewelry, kSpentJewelry, kJewelryAdd, kGamesPlayed, kLoses})
        store.setIntRange(key, 0, kMaxCount);
    store.setIntRange(kStarChestStars, 0, kStarChestCapacity);
}

int PlayerProgress::sum(int a, int b) {
    // Widening before the addition keeps it from overflowing int; the clamp then brings the result
    // into range: 999999990 + 20 gives 999999999, and 5 + -8 gives 0.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, 0, kMaxCount));
}

void PlayerProgress::migrateOldProgress(int lastLevel) {
    const int n = dataLevel();
    log_->writeParts("old_Player_progress: ", n);
    if (n == 0) return;
    // A negative counter goes past this test: the clamp below turns it into 0 marks, and the batch
    // then only resets the counter.
    if (n > 0 && lastLevel <= 0) {
        log_->write("old_Player_progress: no levels to mark; the counter is kept for a later start");
        return;
    }
    // The old format counted from 0, so n marks the numbers 0 to n - 1; numbers past the
    // last level name nothing and are not written.
    const int marked = std::clamp(n, 0, lastLevel + 1);
    // With n = 12 and lastLevel = 9, marked is 10: levels 0 to 9 are written and the log names 9
    // as the last.
    if (marked < n)
        log_->writeParts("old_Player_progress: ", n, " is beyond the last level ", lastLevel, "; marking 0 to ",
                         marked - 1);
    if (!store_) return;
    // One write for every mark and the reset of the counter: a kill halfway leaves the
    // counter as it was, and the next start marks the same levels again.
    platform::SettingsStore::Batch batch;
    for (int i = 0; i < marked; ++i) batch.setInt(levelKey(i), 1);
    batch.setInt(kDataLevel, 0);
    store_->apply(batch);
    for (int i = 0; i < marked; ++i) log_->writeParts("lvl_data: ", levelValue(i));
}

bool PlayerProgress::firstStart() {
    if (store_) {
        // This has to come before the flag is read: an absent flag reads 0, and the code below
        // would then write starting values for a player who already has a progress file.
        if (store_->trouble() != platform::SettingsStore::Trouble::None && store_->fileFound()) {
            log_->write("settings: the progress file cannot be used; this is not taken for a first start");
            return false;
        }
        // A size above 1 means at least one key besides the flag itself; a store holding nothing
        // but an unreadable flag goes on to the test below.
        if (store_->hasKey(kVeryFirstStart) && !store_->tryInt(kVeryFirstStart) && store_->size() > 1) {
            log_->write("settings: \"very_first_start\" cannot be read, but other progress is there; "
                        "this is not a first start");
            return false;
        }
    }
    if (veryFirstStart() != 0) return false;
    const platform::LocalDateTime t = now();
    // With no store nothing is remembered, so the flag reads 0 and every call returns true.
    if (store_) {
        platform::SettingsStore::Batch batch;
        batch.setInt(kVeryFirstStart, 1).setInt(kPower, kFirstStartPower).setInt(kJewelry, kFirstStartJewelry);
        for (const StampKeys& keys : {kPowerStamp, kAdStamp, kBonusStamp})
            batch.setString(keys.date, platform::Clock::formatLongDate(t))
                .setString(keys.time, platform::Clock::formatLongTime(t));
        store_->apply(batch);
    }
    log_->write("VERY FIRST START");
    return true;
}

void PlayerProgress::resetAll() {
    // Removing the keys, rather than zeroing them, lets itemLevel() return its absent value of 1
    // again.
    if (store_) store_->deleteAll();
}

}  // namespace quellix
