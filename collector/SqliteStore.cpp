/*
 * Runs parsed statements on a single SQLite connection to one file. open() must succeed before the
 * other calls: it sets the journal mode and creates the tables. run() binds the values, steps
 * through the result and builds the JSON answer, with column values as strings or null. run() and
 * count() hold the same mutex from start to end, so statements run one at a time.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "StatementSql.h"

namespace quellix::collector {

SqliteStore::~SqliteStore() {
    if (db_) sqlite3_close(db_);
}

bool SqliteStore::open(std::string& error) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails, and the message is read from it;
        // the handle is null only when memory ran out. The destructor closes it.
        error = "cannot open " + path_ + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    // Waits up to five seconds when another connection has the file locked, instead of failing at
    // once.
    sqlite3_busy_timeout(db_, 5000);
    std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    for (const auto& t : StatementParser::tables())
        sql += StatementSql::createTable(t, "INTEGER PRIMARY KEY AUTOINCREMENT") + ";";
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        error = std::string("cannot make the tables: ") + (msg ? msg : "");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool SqliteStore::run(const Statement& st, std::string& answer, std::string& error) {
    // Held for the whole call, because the error message and the change count belong to the
    // connection and the next statement would overwrite them.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string sql = StatementSql::build(st, '?');
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    // SQLite counts parameters from 1. With two values they take 1 and 2, and the device id, where
    // there is one, takes 3.
    int n = 1;
    for (const auto& v : st.values) sqlite3_bind_text(stmt, n++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    if (st.kind != StatementKind::Insert)
        sqlite3_bind_text(stmt, n, st.deviceId.data(), static_cast<int>(st.deviceId.size()), SQLITE_TRANSIENT);
    nlohmann::json rows = nlohmann::json::array();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // A null pointer stands for an SQL null. Numbers arrive as text, so an id of 5 becomes
            // "5".
            if (text) row[name] = std::string(reinterpret_cast<const char*>(text));
            else row[name] = nullptr;
        }
        rows.push_back(std::move(row));
    }
    // The loop ends on any code but a row; only SQLITE_DONE means the statement ran to its end.
    const bool ok = rc == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(db_);
    // Used for updates only: a select leaves the count of an earlier statement in place.
    const long long changed = sqlite3_changes(db_);
    sqlite3_finalize(stmt);
    if (!ok) return false;
    if (st.kind == StatementKind::Update) answer = nlohmann::json::array({{{"changed", std::to_string(changed)}}}).dump();
    else answer = rows.dump();
    return true;
}

long long SqliteStore::count(const std::string& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!StatementParser::columnsOf(table).size()) return -1;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return -1;
    // An empty table gives 0, while -1 means the count could not be had.
    long long n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
}

}  // namespace quellix::collector
