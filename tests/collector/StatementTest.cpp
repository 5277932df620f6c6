// The collector's whitelist: every statement the game's client writes is taken with its
// values unquoted, and everything else is refused.
#include <gtest/gtest.h>

#include "Statement.h"
#include "services/Analitika.h"
#include "services/_insert.h"
#include "services/_select.h"
#include "services/_update.h"
#include "services/csAnalitika.h"

namespace quellix::collector {
namespace {

// Runs the parser with default Limits and hands its result back. A refusal must also come with an
// error text, so each refused case below is checked for a reason as well. EXPECT rather than
// ASSERT lets the empty optional still reach the caller.
std::optional<Statement> parse(const std::string& proc, const std::string& sql) {
    std::string error;
    auto st = StatementParser::parse(proc, sql, Limits{}, error);
    if (!st) {
        EXPECT_FALSE(error.empty());
    }
    return st;
}

TEST(CollectorStatement, TakesWhatTheGameWritesAndUndoesItsQuoting) {
    // The C++ escape makes this one backslash, so the id holds a quote in the middle and a
    // backslash at the end. Written out without escaping, either could end the SQL string in the
    // wrong place.
    const std::string hostileId = "O'Brien\\";
    auto ins = parse("INSERT", _insert::statement("QuellixSessions", {{"device_id", hostileId}, {"status", "win"}}));
    ASSERT_TRUE(ins);
    EXPECT_EQ(ins->table, "QuellixSessions");
    EXPECT_EQ(ins->columns, (std::vector<std::string>{"device_id", "status"}));
    EXPECT_EQ(ins->values, (std::vector<std::string>{hostileId, "win"}));

    // An empty sort stands for a query with no ORDER BY. The expected flag comes from the sort's
    // first character: "id" gives ordered == true, "" gives false.
    for (const char* sort : {"id", ""}) {
        auto sel = parse("SELECT", _select::statement("Quellix", csAnalitika::playerColumns(), Analitika::condition(hostileId),
                                                      sort, "ASC"));
        // ASSERT stops the test here, because the checks that follow dereference the optional.
        ASSERT_TRUE(sel) << sort;
        EXPECT_EQ(sel->deviceId, hostileId);
        EXPECT_EQ(sel->ordered, *sort != 0);
        EXPECT_EQ(sel->columns.size(), csAnalitika::playerColumns().size());
    }
    auto upd = parse("UPDATE", _update::statement("Quellix", {{"loses", "3"}, {"last_time", "it's"}},
                                                  Analitika::condition(hostileId)));
    ASSERT_TRUE(upd);
    EXPECT_EQ(upd->values, (std::vector<std::string>{"3", "it's"}));
    EXPECT_EQ(upd->deviceId, hostileId);
    // An empty device_id is still a valid value, and so is a word such as 'true' when it is
    // quoted.
    EXPECT_TRUE(parse("INSERT", "INSERT INTO `QuellixAds`(device_id,rewarded) VALUES ('','true')"));
}

TEST(CollectorStatement, RefusesEverythingElse) {
    struct Case {
        const char* proc;
        std::string sql;
    };
    // Its length is what sets this value apart from the short ones, so its row is refused by the
    // default Limits.
    const std::string longValue(600, 'x');
    // The two rows with a backslash before a quote belong together. If a backslash were an
    // ordinary character, 'a\' would be a complete value and the first would pass; if it escaped
    // the quote, the second would be one long value and pass. Refusing both leaves neither reading
    // open. In the row with 'a'' the doubled quote counts as part of the value, so the string
    // never closes.
    const Case cases[] = {
        // stacked statements and comments
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a'); DROP TABLE `Quellix`"},
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a');"},
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a' -- "},
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a'/* */"},
        {"UPDATE", "UPDATE `Quellix` SET `loses`='1' WHERE device_id = 'a' OR 1=1"},
        // other shapes
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a' UNION SELECT `id` FROM `QuellixAds`WHERE device_id = 'b'"},
        {"SELECT", "SELECT * FROM `Quellix`WHERE device_id = 'a'"},
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE 1=1"},
        {"SELECT", "SELECT `id` FROM `Quellix`"},
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a' ORDER BY device_id ASC"},
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a' ORDER BY id SIDEWAYS"},
        {"UPDATE", "UPDATE `Quellix` SET `loses`='1'"},
        {"INSERT", "DELETE FROM `Quellix`"},
        {"SELECT", "select `id` from `Quellix`WHERE device_id = 'a'"},
        // other tables and columns
        {"INSERT", "INSERT INTO `sqlite_master`(name) VALUES ('x')"},
        {"INSERT", "INSERT INTO `Users`(device_id) VALUES ('a')"},
        {"SELECT", "SELECT `password` FROM `Quellix`WHERE device_id = 'a'"},
        {"SELECT", "SELECT `type` FROM `Quellix`WHERE device_id = 'a'"},
        {"INSERT", "INSERT INTO `Quellix`(id,device_id) VALUES ('1','a')"},
        {"UPDATE", "UPDATE `Quellix` SET `id`='9' WHERE device_id = 'a'"},
        {"INSERT", "INSERT INTO `Quellix`(device_id,device_id) VALUES ('a','b')"},
        {"INSERT", "INSERT INTO `Quellix`(`device_id`) VALUES ('a')"},
        // quotes and values
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a)"},
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a'')"},
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a\\')"},
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a\\'); DROP TABLE x; --')"},
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES (a)"},
        {"INSERT", "INSERT INTO `Quellix`(device_id,loses) VALUES ('a')"},
        {"INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('" + longValue + "')"},
        {"INSERT", std::string("INSERT INTO `Quellix`(device_id) VALUES ('a\0b')", 44)},
        {"SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a' OR ''=''"},
        // the wrong PROC for the statement
        {"SELECT", "INSERT INTO `Quellix`(device_id) VALUES ('a')"},
        {"DELETE", "INSERT INTO `Quellix`(device_id) VALUES ('a')"},
        {"", ""},
    };
    // EXPECT keeps going after a failure, so one run lists each row that was wrongly accepted,
    // with its PROC and text.
    for (const Case& c : cases) EXPECT_FALSE(parse(c.proc, c.sql)) << c.proc << ": " << c.sql;
}

}  // namespace
}  // namespace quellix::collector
