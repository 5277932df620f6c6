#pragma once
// Where the collector keeps the rows: runs an accepted statement with its values bound
// as parameters (never pasted into statement text) and gives the answer the game's
// client expects: a select's rows as a JSON array of objects of text values, an insert
// the new row's id, an update how many rows changed.
#include <string>

#include "Statement.h"

namespace quellix::collector {

class Store {
public:
    virtual ~Store() = default;
    // Makes the tables that are missing. False with the reason.
    virtual bool open(std::string& error) = 0;
    // The JSON answer, or false with the reason (a storage failure, not the client's).
    virtual bool run(const Statement& st, std::string& answer, std::string& error) = 0;
    // Rows of a table (for tests and the log).
    virtual long long count(const std::string& table) = 0;
};

}  // namespace quellix::collector
