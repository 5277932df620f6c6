#pragma once
// Everything the game remembers between runs, by key, in the engine's settings store:
// the one place that names every key, its absent value and its format. Game code reads
// and writes progress through these accessors, at the moment its own logic says, and
// never spells a key itself.
//
// A PlayerProgress is a view, cheap to make where it is needed (PlayerProgress p(engine())):
// it holds no values of its own, every read goes to the store (which serves reads from
// memory) and every write goes through at once. With no store (some tests) reads give
// the absent values and writes are dropped.
//
// Time stamps are pairs of texts written from the local clock at one moment: the long
// date ("Tuesday, 17 December 2019") under the date key and the long time ("14:05:09")
// under the time key, read back exact to the second. The clock is the engine's service
// when there is one, otherwise the machine's.
#include <string>
#include <string_view>

#include "platform/services/Clock.h"
#include "platform/services/SystemClock.h"

namespace quellix::platform {
class Engine;
class Log;
class SettingsStore;
}  // namespace quellix::platform

namespace quellix {

class PlayerProgress {
public:
    // --- keys ---------------------------------------------------------------------
    // Integers unless said otherwise; all read 0 when absent unless said otherwise.
    static constexpr std::string_view kVeryFirstStart = "very_first_start";  // 1 after the first start
    static constexpr std::string_view kPower = "power";
    static constexpr std::string_view kJewelry = "jewelry";
    static constexpr std::string_view kSpentJewelry = "spent_jewelry";
    static constexpr std::string_view kJewelryAdd = "jewelry_add";  // won in the last level, not yet credited
    static constexpr std::string_view kDataLevel = "data_Level";    // the old progress counter
    static constexpr std::string_view kTutorial = "tutorial";       // 1 once the tutorial is won
    static constexpr std::string_view kStarChestStars = "data_StarChest_Stars";
    static constexpr std::string_view kGamesPlayed = "games_played";
    static constexpr std::string_view kLoses = "loses";
    static constexpr std::string_view kTotalMinute = "total_minute";  // float
    // "lvl_" + level number: 1 = completed. "pow_lvl_" + item id: upgrade level, absent = 1.
    static constexpr std::string_view kLevelPrefix = "lvl_";
    static constexpr std::string_view kItemPrefix = "pow_lvl_";
    static std::string levelKey(int number);
    static std::string itemKey(int id);

    // The three stamps, each a (date key, time key) pair of texts, absent = empty.
    struct StampKeys {
        std::string_view date, time;
    };
    static constexpr StampKeys kPowerStamp{"dt_Date", "dt_Time"};          // power regeneration
    static constexpr StampKeys kAdStamp{"dt_DR_Date", "dt_DR_Time"};       // rewarded advertisement
    static constexpr StampKeys kBonusStamp{"dt_Bonus_Date", "dt_Bonus_Time"};  // meteor-belt bonus

    static constexpr int kFirstStartPower = 5;
    static constexpr int kFirstStartJewelry = 250;

    // --- ranges -------------------------------------------------------------------
    // Counters read from the store are held to [0, kMaxCount] and the star chest to
    // [0, kStarChestCapacity]: a value edited or damaged outside them reads clamped (one
    // log line), so that sums of two counters can never wrap and a chest can never be
    // fuller than full. Sums of counters saturate at kMaxCount.
    static constexpr int kMaxCount = 999999999;
    static constexpr int kStarChestCapacity = 20;
    static void declareRanges(platform::SettingsStore& store);
    static int sum(int a, int b);

    explicit PlayerProgress(platform::Engine& engine);
    // clock null: the machine's local clock.
    PlayerProgress(platform::SettingsStore* store, platform::Log& log, const platform::Clock* clock = nullptr);
    PlayerProgress(const PlayerProgress&) = delete;
    PlayerProgress& operator=(const PlayerProgress&) = delete;

    // --- values -------------------------------------------------------------------
    int power() const;
    void setPower(int v);
    int jewelry() const;
    void setJewelry(int v);
    int spentJewelry() const;
    void setSpentJewelry(int v);
    int jewelryAdd() const;
    void setJewelryAdd(int v);
    int tutorial() const;
    void setTutorial(int v);
    int starChestStars() const;
    void setStarChestStars(int v);
    int gamesPlayed() const;
    void setGamesPlayed(int v);
    int loses() const;
    void setLoses(int v);
    float totalMinute() const;
    void setTotalMinute(float v);
    int veryFirstStart() const;
    int dataLevel() const;

    // The stored completion value of a level (0 absent). Only exactly 1 is completed;
    // other values are left alone by the counters and the map.
    int levelValue(int number) const;
    bool levelCompleted(int number) const { return levelValue(number) == 1; }
    void setLevelCompleted(int number);
    int itemLevel(int id) const;  // 1 when never written
    void setItemLevel(int id, int level);

    // --- time stamps --------------------------------------------------------------
    platform::LocalDateTime now() const { return clock().now(); }
    const platform::Clock& clock() const { return clock_ ? *clock_ : systemClock_; }
    void writeStamp(const StampKeys& keys, const platform::LocalDateTime& t);
    // Reads a stamp as the timers do: an empty key is first filled from `now`; a pair
    // that does not parse is logged, replaced by `now` and read as `now`.
    platform::LocalDateTime readStamp(const StampKeys& keys, const platform::LocalDateTime& now);

    // --- menu start and reset -----------------------------------------------------
    // Marks the levels the old counter recorded as completed and clears it, all in one
    // write; runs at every menu start. Only numbers up to lastLevel are marked (a
    // counter beyond the levels that exist marks those that do); with lastLevel 0 or
    // less there is no map to mark and the counter is left for a later start.
    void migrateOldProgress(int lastLevel);
    // True when this is the first start since install or reset; it then gives the
    // starting power and jewelry and sets all three stamps to now, in one write. A
    // store that cannot save but found a file is never a first start, nor is a
    // "very_first_start" that cannot be read as a number while other progress exists.
    bool firstStart();
    // Deletes every key; the next menu start is a first start.
    void resetAll();

    platform::SettingsStore* store() const { return store_; }
    platform::Log& log() const { return *log_; }

private:
    int getInt(std::string_view key, int def = 0) const;
    void setInt(std::string_view key, int v);
    std::string getString(std::string_view key) const;
    void setString(std::string_view key, std::string_view v);

    platform::SettingsStore* store_;
    platform::Log* log_;
    const platform::Clock* clock_;
    platform::SystemClock systemClock_;
};

}  // namespace quellix
