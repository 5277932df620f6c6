#pragma once
// The only statements the collector runs: the three shapes the game's table client
// writes, on the three statistics tables and their own columns, with the one condition
// the game sends. Anything else is refused with the reason.
//
//   INSERT INTO `T`(a,b) VALUES ('x','y')
//   SELECT `a`,`b` FROM `T`WHERE device_id = 'x'[ ORDER BY id ASC|DESC]
//   UPDATE `T` SET `a`='x',`b`='y' WHERE device_id = 'x'
//
// Values come back unquoted (the client doubles each backslash and each single quote);
// text that is not exactly one of these shapes is never run, in part or whole.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::collector {

enum class StatementKind { Insert, Select, Update };

struct Statement {
    StatementKind kind = StatementKind::Insert;
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::string> values;  // insert and update: one per column
    std::string deviceId;             // select and update: the condition's value
    bool ordered = false;             // select: ORDER BY id
    bool descending = false;
};

struct Limits {
    std::size_t maxValueBytes = 512;
    std::size_t maxStatementBytes = 8192;
};

class StatementParser {
public:
    // The statistics tables and their columns ("id" first: made by the database).
    static const std::vector<std::string>& tables();
    static const std::vector<std::string>& columnsOf(std::string_view table);
    static bool isColumn(std::string_view table, std::string_view column);

    // The statement, or nothing with `error` saying why it is refused. `proc` is the
    // form's PROC field, which must name the statement's kind.
    static std::optional<Statement> parse(std::string_view proc, std::string_view sql, const Limits& limits,
                                          std::string& error);
};

}  // namespace quellix::collector
