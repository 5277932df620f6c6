/*
 * Sends one SELECT per object, in the same steps as an insert: select() fills the object and
 * starts the routine, which posts, wraps the answer, runs one callback and destroys the object.
 * The statement is built from the arguments unless the object's query holds text, which then
 * replaces it. Callers receive the rows as one JSON object rather than as the bare answer.
 */
#include "services/_select.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "services/_events.h"
#include "services/_server.h"

namespace quellix {

// The condition follows the table's closing backtick directly and must bring its own WHERE:
// columns id and loses of table t give SELECT `id`,`loses` FROM `t` and then the condition as it
// stands. An empty condition selects without a filter.
std::string _select::statement(const std::string& table, const std::vector<std::string>& columns,
                               const std::string& condition, const std::string& sortBy, const std::string& orderBy) {
    std::string list;
    for (const auto& c : columns) {
        if (!list.empty()) list += ',';
        list.append("`").append(c).append("`");
    }
    std::string sql = "SELECT ";
    sql.append(list).append(" FROM `").append(table).append("`").append(condition);
    // orderBy counts only together with a sortBy; alone it is ignored.
    if (!sortBy.empty()) sql.append(" ORDER BY ").append(sortBy).append(" ").append(orderBy);
    return sql;
}

_select* _select::select(platform::Engine& e, const std::string& table, const std::vector<std::string>& columns,
                         const std::string& condition, const std::string& sortBy, const std::string& orderBy,
                         Delegate onComplete, Delegate onFail) {
    auto* r = e.createObject("_select")->addComponent<_select>();
    r->table = table;
    r->items_ar = columns;
    r->condition = condition;
    r->sort_by = sortBy;
    r->order_by = orderBy;
    r->_complete_delegat = std::move(onComplete);
    r->_fail_delegat = std::move(onFail);
    for (const auto& c : columns) {
        if (!r->select_items.empty()) r->select_items += ',';
        r->select_items.append("`").append(c).append("`");
    }
    r->sql = r->query.empty() ? statement(table, columns, condition, sortBy, orderBy) : r->query;
    r->path = _server::server_php;
    // Started after sql, path and the callbacks are in place, since the routine reads them from
    // the object.
    r->startRoutine(r->crt_Select());
    return r;
}

platform::Routine _select::crt_Select() {
    loading = true;
    platform::Log& log = engine().log();
    if (_server::sending()) log.write(sql);
    platform::WebClient::Result result;
    co_await _server::post(*this, "SELECT", sql, result, post_);
    if (result.error.empty()) {
        log.writeParts("Result : ", result.body);
        // The body is joined in as text, not parsed: [{"id":1}] becomes {"Items": [{"id":1}]},
        // which _data::_json_array can split under the key Items. A body that is not JSON makes
        // the whole text unreadable, and _json_array then returns no elements.
        out_json = "{\"Items\": " + result.body + "}";
        _events::_select_complete.raise();
        if (_complete_delegat) _complete_delegat(out_json);
    } else {
        if (result.error != _server::kOffError) log.writeParts("Error : ", result.error);
        // Failure is reported with empty text, even for kOffError, which is left out of the log.
        if (_fail_delegat) _fail_delegat(std::string());
    }
    loading = false;
    engine().destroy(&gameObject());
}

// Runs after a finished request as well as after an early removal, so forget can be called for a
// post that has already been answered.
void _select::OnDestroy() {
    if (post_ != 0)
        if (auto* s = engine().services(); s && s->web) s->web->forget(post_);
}

}  // namespace quellix
