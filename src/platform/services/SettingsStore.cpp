#include "platform/services/SettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace {

// Stored beside each value so that a key's type survives independently of SQLite's
// storage classes (an integral REAL, for instance, must still read back as a float).
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

const char* kindName(std::size_t variantIndex) {
    switch (variantIndex) {
        case 0: return "an integer";
        case 1: return "a float";
        default: return "a text";
    }
}

}  // namespace

SettingsStore::~SettingsStore() { close(); }

void SettingsStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(clear_);
    upsert_ = remove_ = clear_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::open(const std::filesystem::path& dir, Log& log) {
    close();
    values_.clear();
    log_ = &log;
    file_.clear();
    if (dir.empty()) {
        logLine("settings: no data directory; progress is kept in memory only this run");
        return false;
    }
    file_ = dir / "progress.db";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logLine("settings: cannot create the directory ", dir.string(),
                ": " + ec.message() + "; progress is kept in memory only this run");
        return false;
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        fail("cannot open");
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);

    // The first statement that reads the file is the journal switch, so a file that is
    // not a database stops here, before anything has been written into it.
    sqlite3_stmt* journal = nullptr;
    if (!prepare(&journal, "PRAGMA journal_mode=WAL")) return false;
    int rc = sqlite3_step(journal);
    const unsigned char* modeText = rc == SQLITE_ROW ? sqlite3_column_text(journal, 0) : nullptr;
    std::string mode = modeText ? reinterpret_cast<const char*>(modeText) : "";
    sqlite3_finalize(journal);
    if (rc != SQLITE_ROW) {
        fail("cannot use");
        return false;
    }
    if (mode != "wal")
        logLine("settings: the file system refused the WAL journal; using the \"", mode,
                "\" journal, which is as safe but slower");

    if (!exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS settings("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID") ||
        !prepare(&upsert_,
                 "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") ||
        !prepare(&remove_, "DELETE FROM settings WHERE key = ?1") ||
        !prepare(&clear_, "DELETE FROM settings") || !loadAll())
        return false;
    return true;
}

bool SettingsStore::loadAll() {
    sqlite3_stmt* select = nullptr;
    if (!prepare(&select, "SELECT key, kind, value FROM settings")) return false;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        const int storage = sqlite3_column_type(select, 2);
        Value v;
        bool ok = true;
        if (kind == kInt && storage == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(select, 2);
            ok = n >= INT_MIN && n <= INT_MAX;
            v = static_cast<int>(n);
        } else if (kind == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            v = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (kind == kText && storage == SQLITE_TEXT) {
            v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                            static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
        } else {
            ok = false;
        }
        if (!ok) {
            // Left in the file as it is: only a later write of the key replaces it.
            logLine("settings: the stored value of \"", key, "\" has an unknown form; the key reads as absent");
            continue;
        }
        values_.insert_or_assign(std::move(key), Entry{std::move(v)});
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        fail("cannot read");
        return false;
    }
    return true;
}

template <class T>
const T* SettingsStore::lookup(std::string_view key, const char* wanted) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second.value)) return v;
    if (!it->second.mismatchLogged && log_) {
        it->second.mismatchLogged = true;
        log_->writeParts("settings: \"", key, "\" holds ", kindName(it->second.value.index()),
                         " but was read as ", wanted, "; the default is used");
    }
    return nullptr;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    const int* v = lookup<int>(key, "an integer");
    return v ? *v : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    const float* v = lookup<float>(key, "a float");
    return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string def) const {
    const std::string* v = lookup<std::string>(key, "a text");
    return v ? *v : def;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool SettingsStore::setInt(std::string_view key, int value) { return write(key, Value(value)); }
bool SettingsStore::setFloat(std::string_view key, float value) { return write(key, Value(value)); }
bool SettingsStore::setString(std::string_view key, std::string_view value) {
    return write(key, Value(std::string(value)));
}

bool SettingsStore::write(std::string_view key, Value value) {
    if (db_) {
        sqlite3_reset(upsert_);
        // SQLITE_STATIC is safe: the statement is stepped and reset before the texts go away.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int bindRc = SQLITE_OK;
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 2, kInt);
            bindRc = sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert_, 2, kFloat);
            bindRc = sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, kText);
            bindRc = sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        const int rc = bindRc == SQLITE_OK ? sqlite3_step(upsert_) : bindRc;
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE) {
            logLine("settings: could not write \"", key, "\": " + std::string(sqlite3_errstr(rc)) +
                                                          "; it keeps its previous value");
            return false;
        }
    }
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), Entry{std::move(value)});
    else
        it->second = Entry{std::move(value)};
    return true;
}

bool SettingsStore::deleteKey(std::string_view key) {
    if (db_) {
        sqlite3_reset(remove_);
        sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(remove_);
        sqlite3_reset(remove_);
        if (rc != SQLITE_DONE) {
            logLine("settings: could not delete \"", key, "\": " + std::string(sqlite3_errstr(rc)));
            return false;
        }
    }
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return true;
}

bool SettingsStore::deleteAll() {
    if (db_) {
        sqlite3_reset(clear_);
        const int rc = sqlite3_step(clear_);
        sqlite3_reset(clear_);
        if (rc != SQLITE_DONE) {
            logLine("settings: could not delete all keys: ", sqlite3_errstr(rc));
            return false;
        }
    }
    values_.clear();
    return true;
}

bool SettingsStore::verifyIntegrity() {
    if (!db_) return true;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        logLine("settings: integrity check could not run: ", sqlite3_errmsg(db_));
        return false;
    }
    bool ok = true;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string_view line = text ? text : "";
        ++rows;
        if (line != "ok") {
            ok = false;
            logLine("settings: integrity check: ", line);
        }
    }
    if (rc != SQLITE_DONE) {
        ok = false;
        logLine("settings: integrity check failed: ", sqlite3_errstr(rc));
    }
    sqlite3_finalize(check);
    return ok && rows > 0;
}

bool SettingsStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    sqlite3_free(err);
    fail("cannot set up");
    return false;
}

bool SettingsStore::prepare(sqlite3_stmt** stmt, const char* sql) {
    if (sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) == SQLITE_OK) return true;
    fail("cannot set up");
    return false;
}

void SettingsStore::fail(std::string_view what) {
    logLine("settings: ", std::string(what) + " " + file_.string() + ": " +
                              (db_ ? sqlite3_errmsg(db_) : "out of memory"),
            "; progress is kept in memory only this run");
    close();
    values_.clear();
}

void SettingsStore::logLine(std::string_view a, std::string_view b, std::string_view c) const {
    if (log_) log_->writeParts(a, b, c);
}

}  // namespace quellix::platform
