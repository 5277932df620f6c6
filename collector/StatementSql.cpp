/*
 * Builds SQL text from a parsed Statement, and the CREATE TABLE text from the parser's column
 * lists. Placeholders are numbered by position, so the values must be bound in the order of
 * st.values, with st.deviceId last where there is a condition. Names go between double quotes
 * unescaped, which relies on StatementParser having matched them against its lists.
 */
#include "StatementSql.h"

namespace quellix::collector {

namespace {

std::string param(char placeholder, std::size_t n) {
    std::string p(1, placeholder);
    p.append(std::to_string(n));
    return p;
}

}  // namespace

std::string StatementSql::build(const Statement& st, char placeholder) {
    std::string sql;
    // Unquoted, PostgreSQL would fold the name to lower case and miss the table createTable()
    // made.
    const std::string table = "\"" + st.table + "\"";
    switch (st.kind) {
        case StatementKind::Insert: {
            std::string cols, vals;
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                if (i) {
                    cols += ',';
                    vals += ',';
                }
                cols += "\"" + st.columns[i] + "\"";
                vals += param(placeholder, i + 1);
            }
            // RETURNING makes the insert yield a row holding the new id.
            sql = "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ") RETURNING id";
            break;
        }
        case StatementKind::Select: {
            std::string cols;
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                if (i) cols += ',';
                cols += "\"" + st.columns[i] + "\"";
            }
            sql = "SELECT " + cols + " FROM " + table + " WHERE device_id = " + param(placeholder, 1);
            if (st.ordered) sql += st.descending ? " ORDER BY id DESC" : " ORDER BY id ASC";
            break;
        }
        case StatementKind::Update: {
            std::string set;
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                if (i) set += ',';
                set += "\"" + st.columns[i] + "\" = " + param(placeholder, i + 1);
            }
            // With two assigned columns the values take $1 and $2, and the device id $3.
            sql = "UPDATE " + table + " SET " + set + " WHERE device_id = " + param(placeholder, st.columns.size() + 1);
            break;
        }
    }
    return sql;
}

std::string StatementSql::createTable(const std::string& table, const char* idColumn) {
    std::string sql = "CREATE TABLE IF NOT EXISTS \"" + table + "\" (id " + idColumn;
    // The caller supplies the type of "id"; listing it again would declare the column twice.
    for (const auto& c : StatementParser::columnsOf(table))
        if (c != "id") sql += ", \"" + c + "\" TEXT";
    sql += ")";
    return sql;
}

}  // namespace quellix::collector
