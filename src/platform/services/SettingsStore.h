#pragma once
// The player's progress: integers, floats and texts by key, kept in an SQLite file.
//
// Reads never touch the database: open() loads every row into memory and reads are
// served from that copy, so reading a key every frame costs a hash lookup and nothing
// else. A write is committed (WAL journal, synchronous=FULL) before the call returns, so
// a crash, a kill or a power cut right after a write that returned true keeps it.
//
// A store that cannot be opened (no directory, a damaged file, a full disk) logs one
// line and keeps its values in memory only, so the game still runs; persistent() tells
// which it is. A damaged file is left where it is, untouched.
//
// Every key has one type, the type of its last write. Reading it as another type gives
// the default and a log line (once per key until it is written again), never a
// conversion: a float read as an integer is a fault in the caller, not a value.
// Main thread only, like the rest of the engine.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace quellix::platform {

class Log;

class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Creates dir and "progress.db" in it as needed and loads every key. False (with a
    // log line) when the file cannot be used; the store then works in memory. The log
    // must outlive the store.
    bool open(const std::filesystem::path& dir, Log& log);
    void close();
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string def = "") const;
    bool hasKey(std::string_view key) const;

    // True once the value is committed (or held in memory when the store is not
    // persistent). On a failed commit the previous value stays, in the file and in
    // memory alike, and a line is logged.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Runs SQLite's full integrity check; false (with the findings logged) when the
    // file is damaged. An in-memory store has nothing to check and reports true.
    bool verifyIntegrity();

private:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        Value value;
        mutable bool mismatchLogged = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    template <class T>
    const T* lookup(std::string_view key, const char* wanted) const;
    bool write(std::string_view key, Value value);
    bool exec(const char* sql);
    bool prepare(sqlite3_stmt** stmt, const char* sql);
    bool loadAll();
    void fail(std::string_view what);
    void logLine(std::string_view a, std::string_view b = {}, std::string_view c = {}) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    Log* log_ = nullptr;
    std::filesystem::path file_;
    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
};

}  // namespace quellix::platform
