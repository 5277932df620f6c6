/*
 * Runs parsed statements on a fixed set of PostgreSQL connections. open() must succeed first: it
 * makes the connections and the tables. After that run() and count() each borrow a connection with
 * take(), use it alone and hand it back with give(), so as many requests run at once as there are
 * connections. The mutex guards only the idle list, not the queries.
 */
#include "PostgresStore.h"

#include <libpq-fe.h>

#include <nlohmann/json.hpp>

#include "StatementSql.h"

namespace quellix::collector {

// Goes through all_, which owns the connections; idle_ only lists those not borrowed. No request
// may still be running.
PostgresStore::~PostgresStore() {
    for (PGconn* c : all_) PQfinish(c);
}

bool PostgresStore::open(std::string& error) {
    for (int i = 0; i < size_; ++i) {
        PGconn* c = PQconnectdb(conninfo_.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(c);
            // A failed connection must be freed as well. Those opened before it are in all_ and
            // are left to the destructor.
            PQfinish(c);
            return false;
        }
        all_.push_back(c);
        idle_.push_back(c);
    }
    PGconn* c = all_.front();
    for (const auto& t : StatementParser::tables()) {
        PGresult* r = PQexec(c, StatementSql::createTable(t, "BIGSERIAL PRIMARY KEY").c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) error = std::string("cannot make the tables: ") + PQerrorMessage(c);
        PQclear(r);
        if (!ok) return false;
    }
    return true;
}

PGconn* PostgresStore::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits without a time limit, so each take() needs its give(), on failed queries too.
    freed_.wait(lock, [&] { return !idle_.empty(); });
    PGconn* c = idle_.back();
    idle_.pop_back();
    return c;
}

void PostgresStore::give(PGconn* c) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(c);
    }
    freed_.notify_one();
}

bool PostgresStore::run(const Statement& st, std::string& answer, std::string& error) {
    std::vector<const char*> params;
    for (const auto& v : st.values) params.push_back(v.c_str());
    // The device id comes after the values: an update with two values sends it as the third
    // parameter. The array holds pointers into st, which must outlive the query.
    if (st.kind != StatementKind::Insert) params.push_back(st.deviceId.c_str());
    const std::string sql = StatementSql::build(st, '$');
    PGconn* c = take();
    if (PQstatus(c) != CONNECTION_OK) PQreset(c);
    PGresult* r = PQexecParams(c, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                               nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    if (!ok) {
        // Copied before give(), after which another thread may use the connection and change its
        // message.
        error = PQerrorMessage(c);
    } else if (st.kind == StatementKind::Update) {
        // The count stays a string, as column values do: one changed row gives [{"changed":"1"}].
        answer = nlohmann::json::array({{{"changed", std::string(PQcmdTuples(r))}}}).dump();
    } else {
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < PQntuples(r); ++i) {
            nlohmann::json row = nlohmann::json::object();
            for (int f = 0; f < PQnfields(r); ++f) {
                // Asked separately because PQgetvalue gives an empty string for a null, too.
                if (PQgetisnull(r, i, f)) row[PQfname(r, f)] = nullptr;
                else row[PQfname(r, f)] = std::string(PQgetvalue(r, i, f));
            }
            rows.push_back(std::move(row));
        }
        answer = rows.dump();
    }
    PQclear(r);
    give(c);
    return ok;
}

long long PostgresStore::count(const std::string& table) {
    // The name is put into the SQL text, so a table without known columns stops here, before a
    // connection is taken.
    if (StatementParser::columnsOf(table).empty()) return -1;
    PGconn* c = take();
    PGresult* r = PQexec(c, ("SELECT COUNT(*) FROM \"" + table + "\"").c_str());
    long long n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::stoll(PQgetvalue(r, 0, 0)) : -1;
    PQclear(r);
    give(c);
    return n;
}

}  // namespace quellix::collector
