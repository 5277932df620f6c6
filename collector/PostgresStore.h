#pragma once
// The collector's storage for deployments that outgrow one machine: PostgreSQL through
// libpq, given a connection string. A few connections are kept, one per request at a
// time; the tables are made at start when missing.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Store.h"

struct pg_conn;

namespace quellix::collector {

class PostgresStore : public Store {
public:
    PostgresStore(std::string conninfo, int connections) : conninfo_(std::move(conninfo)), size_(connections) {}
    ~PostgresStore() override;
    bool open(std::string& error) override;
    bool run(const Statement& st, std::string& answer, std::string& error) override;
    long long count(const std::string& table) override;

private:
    pg_conn* take();
    void give(pg_conn* c);

    std::string conninfo_;
    int size_;
    std::vector<pg_conn*> all_, idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace quellix::collector
