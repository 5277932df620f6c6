/*
 * Turns the text of a request into a Statement by matching it from left to right against one fixed
 * shape, picked by `proc`. parse() drives a Reader, which steps over each piece it accepts, and
 * looks up the table and column names it reads in the static lists kept here. The first mismatch
 * ends the parse with a reason, and a Statement is handed out only once the cursor stands at the
 * end of the text. Calls share nothing but those constant lists.
 */
#include "Statement.h"

#include <algorithm>

namespace quellix::collector {

namespace {

// A cursor over the statement text that only ever moves forward over what it accepts.
class Reader {
public:
    // Only a view is kept, so the text must outlive the Reader.
    explicit Reader(std::string_view s) : s_(s) {}
    // An exact, case-sensitive match. On a mismatch the cursor stays, so a caller can try one word
    // and then another at the same place. Near the end substr gives a shorter piece, which
    // compares unequal instead of reading past the text.
    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    bool atEnd() const { return pos_ == s_.size(); }
    // A name between backquotes, or bare: letters, digits and '_' only.
    bool name(std::string& out, bool quoted) {
        const std::size_t start = pos_;
        if (quoted && !literal("`")) return false;
        std::size_t n = 0;
        while (pos_ + n < s_.size()) {
            const char c = s_[pos_ + n];
            // Spelled out as ASCII ranges, so the result does not depend on the locale and a byte
            // from 0x80 up ends the name.
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) break;
            ++n;
        }
        // An overlong name is refused, not cut: 65 letters fail rather than give a name of 64.
        if (n == 0 || n > 64) {
            pos_ = start;
            return false;
        }
        // `out` is set before the closing backquote is checked, so it counts only when the result
        // is true.
        out.assign(s_.substr(pos_, n));
        pos_ += n;
        if (quoted && !literal("`")) {
            pos_ = start;
            return false;
        }
        return true;
    }
    // A value in single quotes, as the client writes it: '' for a quote, \\ for a
    // backslash; a lone backslash or quote inside is refused.
    bool value(std::string& out, std::size_t maxBytes, std::string& error) {
        // False with `error` still empty means there was no opening quote; the later refusals fill
        // it in. Callers rely on that to add their own message only where none was given. The
        // cursor is not put back after those refusals, so the caller has to give up.
        if (!literal("'")) return false;
        out.clear();
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\'') {
                // A quote followed by a second one is data, a quote on its own closes the value:
                // 'it''s' gives it's, and '' before a comma gives an empty value.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                    out += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\\') {
                    out += '\\';
                    pos_ += 2;
                    continue;
                }
                error = "a backslash in a value is not doubled";
                return false;
            }
            // Where char is signed, bytes of UTF-8 text from 0x80 up are negative; without the
            // cast they would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                error = "a control character in a value";
                return false;
            }
            out += c;
            ++pos_;
            if (out.size() > maxBytes) {
                error = "a value is longer than " + std::to_string(maxBytes) + " bytes";
                return false;
            }
        }
        error = "a value's quote is not closed";
        return false;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

bool knownTable(std::string_view t) {
    const auto& all = StatementParser::tables();
    return std::find(all.begin(), all.end(), t) != all.end();
}

// A column the statement may write: one of the table's own, not the database's id, and
// not named twice.
bool writable(std::string_view table, const std::vector<std::string>& so_far, const std::string& c,
              std::string& error) {
    // "id" is in the column lists so that it can be selected, which is why writes have to rule it
    // out separately.
    if (!StatementParser::isColumn(table, c) || c == "id") {
        error = "\"" + c + "\" is not a column the game writes in " + std::string(table);
        return false;
    }
    if (std::find(so_far.begin(), so_far.end(), c) != so_far.end()) {
        error = "column \"" + c + "\" is named twice";
        return false;
    }
    return true;
}

// Shared by SELECT and UPDATE. The space before WHERE is left to the caller because the shapes
// differ: a select has none after the table's backquote, an update has one after its last value.
bool condition(Reader& r, Statement& st, const Limits& limits, std::string& error) {
    if (!r.literal("WHERE device_id = ")) {
        if (error.empty()) error = "the condition is not WHERE device_id = '...'";
        return false;
    }
    if (!r.value(st.deviceId, limits.maxValueBytes, error)) {
        if (error.empty()) error = "the condition's value is not quoted";
        return false;
    }
    return true;
}

}  // namespace

// Built on first use, and only once even if several threads arrive together; the reference stays
// valid while the program runs.
const std::vector<std::string>& StatementParser::tables() {
    static const std::vector<std::string> t = {"Quellix", "QuellixSessions", "QuellixAds"};
    return t;
}

// The spelling is part of the format: a name such as curent_level must match the request letter
// for letter. createTable() uses these lists too, but its IF NOT EXISTS leaves an existing table
// as it is, so a column added here does not appear in a database already made.
const std::vector<std::string>& StatementParser::columnsOf(std::string_view table) {
    static const std::vector<std::string> player = {
        "id",           "device_id",    "device_name",  "build_name", "build_version",  "total_minute",       "last_time",
        "games_played", "curent_level", "curent_lifes", "loses",      "curent_jewelry", "total_jewelry_spent"};
    static const std::vector<std::string> sessions = {"id",           "device_id", "build_name", "device_name",
                                                      "send_time",    "session_time", "level",  "status",
                                                      "jewelry",      "jewelry_spent"};
    static const std::vector<std::string> ads = {"id",   "device_id", "build_name", "device_name",
                                                 "type", "provider",  "rewarded",   "send_time"};
    // An unknown table gets this empty list, so isColumn() is false for it without a special case.
    static const std::vector<std::string> none;
    if (table == "Quellix") return player;
    if (table == "QuellixSessions") return sessions;
    if (table == "QuellixAds") return ads;
    return none;
}

bool StatementParser::isColumn(std::string_view table, std::string_view column) {
    const auto& cols = columnsOf(table);
    return std::find(cols.begin(), cols.end(), column) != cols.end();
}

std::optional<Statement> StatementParser::parse(std::string_view proc, std::string_view sql, const Limits& limits,
                                                std::string& error) {
    // Cleared first because the `error.empty()` tests below take any text in it as a reason
    // already given.
    error.clear();
    if (sql.size() > limits.maxStatementBytes) {
        error = "the statement is longer than " + std::to_string(limits.maxStatementBytes) + " bytes";
        return std::nullopt;
    }
    Statement st;
    Reader r(sql);
    if (proc == "INSERT") {
        st.kind = StatementKind::Insert;
        // The order matters: each step runs only if the one before matched, so knownTable() sees a
        // name that was read whole.
        if (!r.literal("INSERT INTO ") || !r.name(st.table, true) || !knownTable(st.table)) {
            error = "not an insert into a statistics table";
            return std::nullopt;
        }
        if (!r.literal("(")) {
            error = "no column list";
            return std::nullopt;
        }
        // At least one name is needed, and each comma must be followed by another, so `(a,)` is
        // refused.
        do {
            std::string c;
            if (!r.name(c, false)) {
                error = "a column name is not a plain name";
                return std::nullopt;
            }
            if (!writable(st.table, st.columns, c, error)) return std::nullopt;
            st.columns.push_back(c);
        } while (r.literal(","));
        if (!r.literal(") VALUES (")) {
            error = "the column list is not followed by VALUES";
            return std::nullopt;
        }
        do {
            std::string v;
            if (!r.value(v, limits.maxValueBytes, error)) {
                if (error.empty()) error = "a value is not quoted";
                return std::nullopt;
            }
            st.values.push_back(std::move(v));
        } while (r.literal(","));
        if (!r.literal(")")) {
            error = "the value list is not closed";
            return std::nullopt;
        }
        // build() numbers the placeholders by column, so (a,b) with only ('x') would leave the
        // second one without a value.
        if (st.values.size() != st.columns.size()) {
            error = "the numbers of columns and values differ";
            return std::nullopt;
        }
    } else if (proc == "SELECT") {
        st.kind = StatementKind::Select;
        if (!r.literal("SELECT ")) {
            error = "not a select";
            return std::nullopt;
        }
        // The table is named after the columns, so they are only collected here and checked once
        // it is known. Unlike in the writing statements, "id" and repeated names are accepted.
        do {
            std::string c;
            if (!r.name(c, true)) {
                error = "a selected column is not a quoted name";
                return std::nullopt;
            }
            st.columns.push_back(c);
        } while (r.literal(","));
        if (!r.literal(" FROM ") || !r.name(st.table, true) || !knownTable(st.table)) {
            error = "not a select from a statistics table";
            return std::nullopt;
        }
        for (const auto& c : st.columns)
            if (!isColumn(st.table, c)) {
                error = "\"" + c + "\" is not a column of " + st.table;
                return std::nullopt;
            }
        if (!condition(r, st, limits, error)) return std::nullopt;
        if (r.literal(" ORDER BY id ")) {
            st.ordered = true;
            // A failed try at DESC leaves the cursor in place for ASC. `DESCx` gets past this line
            // and is refused by atEnd() below.
            if (r.literal("DESC")) st.descending = true;
            else if (!r.literal("ASC")) {
                error = "the order is neither ASC nor DESC";
                return std::nullopt;
            }
        }
    } else if (proc == "UPDATE") {
        st.kind = StatementKind::Update;
        if (!r.literal("UPDATE ") || !r.name(st.table, true) || !knownTable(st.table) || !r.literal(" SET ")) {
            error = "not an update of a statistics table";
            return std::nullopt;
        }
        do {
            std::string c, v;
            if (!r.name(c, true)) {
                error = "an assigned column is not a quoted name";
                return std::nullopt;
            }
            if (!writable(st.table, st.columns, c, error)) return std::nullopt;
            if (!r.literal("=") || !r.value(v, limits.maxValueBytes, error)) {
                if (error.empty()) error = "an assignment is not column='value'";
                return std::nullopt;
            }
            // Column and value are added together, so the two lists stay equally long and no count
            // check is needed as for INSERT.
            st.columns.push_back(c);
            st.values.push_back(std::move(v));
        } while (r.literal(","));
        // condition() starts at WHERE, so the space is taken here. An update without a condition
        // fails at this point, so none that would change the whole table gets through.
        if (!r.literal(" ") || !condition(r, st, limits, error)) {
            if (error.empty()) error = "the condition is not WHERE device_id = '...'";
            return std::nullopt;
        }
    } else {
        error = "PROC is not INSERT, SELECT or UPDATE";
        return std::nullopt;
    }
    // The shapes above match only the front of the text; without this check a tail such as ` OR
    // 1=1` would be dropped silently and the rest run.
    if (!r.atEnd()) {
        error = "text after the end of the statement";
        return std::nullopt;
    }
    return st;
}

}  // namespace quellix::collector
