#pragma once
// The collector's default storage: one SQLite file in WAL mode, the three tables made at
// start, one connection behind a lock (SQLite writes one at a time anyway).
#include <mutex>
#include <string>

#include "Store.h"

struct sqlite3;

namespace quellix::collector {

class SqliteStore : public Store {
public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    ~SqliteStore() override;
    bool open(std::string& error) override;
    bool run(const Statement& st, std::string& answer, std::string& error) override;
    long long count(const std::string& table) override;

private:
    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace quellix::collector
