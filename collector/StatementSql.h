#pragma once
// The parameterised SQL for an accepted statement. Table and column names come from the
// collector's own list (Statement.h), never from the request; every value is a
// parameter, numbered from 1 ("?1" for SQLite, "$1" for PostgreSQL).
#include <string>

#include "Statement.h"

namespace quellix::collector {

class StatementSql {
public:
    static std::string build(const Statement& st, char placeholder);
    static std::string createTable(const std::string& table, const char* idColumn);
};

}  // namespace quellix::collector
