#pragma once
// The player's progress: integers, floats and texts by key, kept in an SQLite file.
//
// Reads never touch the database: open() loads every row into memory and reads are
// served from that copy, so reading a key every frame costs a hash lookup and nothing
// else. A write is committed (WAL journal, synchronous=FULL) before the call returns, so
// a crash, a kill or a power cut right after a write that returned true keeps it.
//
// The store opens only a file that is its own: a database carrying our application id,
// or one that holds nothing but our one `settings` table (files made before the id
// existed; they get the id on the first open). Anything else — another program's
// database, random bytes, a truncated or damaged file, a directory, a symbolic link —
// is refused before a single byte is written, and left exactly as it was.
//
// A store that cannot save (see Trouble) still loads whatever of its file it can read,
// read-only, and keeps every value in memory, so the game runs with the player's real
// progress; trouble() and troubleText() say why nothing is saved, for the player.
//
// The data directory is locked while the store is open (DirectoryLock): a second store
// on the same directory, in this process or another, reads the file and saves nothing.
//
// A write that fails once the store is open (a full disk) keeps the new value in memory
// and is tried again, with every other failed one, at the next write; writeFailures()
// counts the runs of failures so that the game can tell the player once per run.
//
// Every key has one type, the type of its last write. Reading it as another type reads
// it as the wanted type where that loses nothing (the text "1" as the integer 1, an
// integer as a float) and otherwise gives the default; either way one log line per key
// until it is written again. Integer keys can be given a range (setIntRange): a stored
// value outside it is read clamped, again with one log line.
// Main thread only, like the rest of the engine.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "platform/services/DirectoryLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quellix::platform {

class Log;

class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Why a store does not save. None: it does.
    enum class Trouble {
        None,
        NoDirectory,  // no data directory given, or it cannot be made or is not a directory
        ReadOnly,     // the directory or the file cannot be written
        NotOurs,      // the file belongs to something else (another database, a link, a directory)
        Damaged,      // the file cannot be read as a database
        DiskFull,     // the new file could not be written
        InUse,        // another copy of the game holds the data directory
    };

    // Several writes that reach the file together or not at all.
    class Batch {
    public:
        Batch& setInt(std::string_view key, int v) { return add(key, Value(v)); }
        Batch& setFloat(std::string_view key, float v) { return add(key, Value(v)); }
        Batch& setString(std::string_view key, std::string_view v) { return add(key, Value(std::string(v))); }
        bool empty() const { return writes_.empty(); }

    private:
        friend class SettingsStore;
        Batch& add(std::string_view key, Value v) {
            writes_.emplace_back(std::string(key), std::move(v));
            return *this;
        }
        std::vector<std::pair<std::string, Value>> writes_;
    };

    // Stamped into every file the store makes ("QXPS"), and the layout's version.
    static constexpr int kApplicationId = 0x51585053;
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "progress.db";

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Creates dir and "progress.db" in it as needed and loads every key. False (with a
    // log line, and trouble() set) when the file cannot be saved to; the store then
    // works in memory, holding what it could read. The log must outlive the store.
    bool open(const std::filesystem::path& dir, Log& log);
    // Tries the failed writes one last time, then lets go of the file and the lock.
    void close();
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }
    Trouble trouble() const { return trouble_; }
    // For the player: what is wrong, with the path ("" when nothing is).
    const std::string& troubleText() const { return troubleText_; }
    // A progress file (of whatever kind) was there at open: a store that does not save
    // is then never taken for a fresh install.
    bool fileFound() const { return fileFound_; }

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string def = "") const;
    bool hasKey(std::string_view key) const;
    std::size_t size() const { return values_.size(); }
    // The integer a key reads as; nullopt when it is absent or holds a value that cannot
    // be read as an integer (the two differ in hasKey()).
    std::optional<int> tryInt(std::string_view key) const;

    // From now on, reads of the integer key give values within [lo, hi].
    void setIntRange(std::string_view key, int lo, int hi);

    // True once the value is committed (or held in memory when the store is not
    // persistent). On a failed commit the new value is kept in memory all the same,
    // a line is logged, and the write is tried again at the next one.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool apply(const Batch& batch);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Failed writes: how many runs of them there have been (a run ends when a write
    // succeeds again), whether some are waiting now, and the last reason, for the player.
    int writeFailures() const { return failureRuns_; }
    bool writesPending() const { return !pending_.empty(); }
    const std::string& writeError() const { return writeError_; }

    // Runs SQLite's full integrity check; false (with the findings logged) when the
    // file is damaged. An in-memory store has nothing to check and reports true.
    bool verifyIntegrity();

private:
    struct Entry {
        Value value;
        mutable bool noticeLogged = false;  // a mismatch or a clamp was logged
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    enum class Ownership { Ours, Legacy, Foreign, Unreadable, Absent };

    template <class T>
    std::optional<T> read(std::string_view key) const;
    bool commit(const std::vector<std::string>& keys);
    bool writeRow(const std::string& key);
    Ownership inspect(std::string& why);
    bool loadReadOnly(std::string& why);
    bool loadAll(sqlite3* db);
    bool createFresh(std::string& why, int& code);
    bool openForWriting(bool stampId);
    void setTrouble(Trouble t, std::string text);
    void closeDb();
    void logLine(std::string_view a, std::string_view b = {}, std::string_view c = {}) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    Log* log_ = nullptr;
    DirectoryLock lock_;
    std::filesystem::path file_;
    Trouble trouble_ = Trouble::None;
    std::string troubleText_;
    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
    std::unordered_map<std::string, std::pair<int, int>, KeyHash, std::equal_to<>> ranges_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> pending_;
    bool fileFound_ = false;
    bool pendingClear_ = false;  // a deleteAll that has not reached the file
    bool failing_ = false;
    Ownership ownershipSeen_ = Ownership::Absent;
    int failureRuns_ = 0;
    std::string writeError_;
};

const char* troubleName(SettingsStore::Trouble t);

}  // namespace quellix::platform
