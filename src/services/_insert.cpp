/*
 * Sends one INSERT per object: insert() creates the object, fills it and starts the routine, which
 * posts the statement, waits for the result, runs one of the two callbacks and destroys the
 * object. OnDestroy also covers an object that goes while its post is pending.
 */
#include "services/_insert.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "services/_events.h"
#include "services/_server.h"

namespace quellix {

_insert* _insert::insert(platform::Engine& e, const std::string& table, const RowValues& items, Delegate onComplete,
                         Delegate onFail) {
    auto* r = e.createObject("_insert")->addComponent<_insert>();
    r->table = table;
    r->items = items;
    r->_complete_delegat = std::move(onComplete);
    r->_fail_delegat = std::move(onFail);
    // These joined lists are kept on the object for reading; the SQL comes from statement(), which
    // builds its own.
    for (const auto& row : items) {
        if (!r->insert_items.empty()) {
            r->insert_items += ',';
            r->value_items += ',';
        }
        r->insert_items += row[0];
        r->value_items += '\'';
        r->value_items += _data::quote(row[1]);
        r->value_items += '\'';
    }
    r->sql = statement(table, items);
    r->path = _server::server_php;
    // The routine reads sql, path and the callbacks from the object, so they must be set before it
    // starts.
    r->startRoutine(r->crt_Insert());
    return r;
}

// Values are quoted, but the table and column names go in exactly as given. Both lists grow in the
// same loop, which keeps each value at its column's position.
std::string _insert::statement(const std::string& table, const RowValues& items) {
    std::string cols, vals;
    for (const auto& row : items) {
        if (!cols.empty()) {
            cols += ',';
            vals += ',';
        }
        cols += row[0];
        vals += '\'';
        vals += _data::quote(row[1]);
        vals += '\'';
    }
    std::string sql = "INSERT INTO `";
    sql.append(table).append("`(").append(cols).append(") VALUES (").append(vals).append(")");
    return sql;
}

platform::Routine _insert::crt_Insert() {
    loading = true;
    platform::Log& log = engine().log();
    if (_server::sending()) {
        log.write(path);
        log.write(sql);
    }
    platform::WebClient::Result result;
    // result lives in the routine's frame and so lasts through the wait; post_ is a member because
    // OnDestroy needs it too.
    co_await _server::post(*this, "INSERT", sql, result, post_);
    if (result.error.empty()) {
        log.write(result.body);
        _out_json = result.body;
        // The shared event carries no argument and comes before this request's own callback;
        // _out_json is set ahead of both.
        _events::_insert_complete.raise();
        if (_complete_delegat) _complete_delegat(_out_json);
    } else {
        // A kOffError result is not logged, yet the fail callback still runs, with empty text.
        if (result.error != _server::kOffError) log.writeParts("Error : ", result.error);
        if (_fail_delegat) _fail_delegat(std::string());
    }
    loading = false;
    // Comes last, so the object still exists while the callbacks run.
    engine().destroy(&gameObject());
}

void _insert::OnDestroy() {
    // 0 is the initial value and means there is no post to forget.
    if (post_ != 0)
        if (auto* s = engine().services(); s && s->web) s->web->forget(post_);
}

}  // namespace quellix
