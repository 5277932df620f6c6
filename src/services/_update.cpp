/*
 * Builds an UPDATE statement and sends it from a short-lived component. update creates the object,
 * copies the arguments into it and starts crt_Update, which awaits _server::post, calls one of the
 * two callbacks and then destroys the object. The returned pointer is therefore of no use once a
 * callback has run.
 */
#include "services/_update.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "services/_server.h"

namespace quellix {

std::string _update::statement(const std::string& table, const RowValues& items, const std::string& condition) {
    std::string set;
    for (const auto& row : items) {
        // The text is empty only before the first pair, so commas fall between pairs: a=1 and b=2
        // give `a`='1',`b`='2'.
        if (!set.empty()) set += ',';
        set.append("`").append(row[0]).append("`='").append(_data::quote(row[1])).append("'");
    }
    std::string sql = "UPDATE `";
    sql.append(table).append("` SET ").append(set).append(" ").append(condition);
    return sql;
}

_update* _update::update(platform::Engine& e, const std::string& table, const RowValues& items,
                         const std::string& condition, Delegate onComplete, Delegate onFail) {
    auto* r = e.createObject("_update")->addComponent<_update>();
    r->table = table;
    r->items = items;
    r->condition = condition;
    r->_complete_delegat = std::move(onComplete);
    r->_fail_delegat = std::move(onFail);
    r->sql = statement(table, items, condition);
    r->path = _server::server_php;
    r->startRoutine(r->crt_Update());
    return r;
}

platform::Routine _update::crt_Update() {
    loading = true;
    platform::Log& log = engine().log();
    if (_server::sending()) log.write(sql);
    platform::WebClient::Result result;
    co_await _server::post(*this, "UPDATE", sql, result, post_);
    if (result.error.empty()) {
        // Set before the callback, which takes no argument: a body of [{"id":1}] is kept as
        // {"Items": [{"id":1}]}.
        _out_json = "{\"Items\": " + result.body + "}";
        if (_complete_delegat) _complete_delegat();
    } else {
        // Being switched off is an expected outcome, so it reaches the fail callback without an
        // error line in the log.
        if (result.error != _server::kOffError) log.writeParts("Error : ", result.error);
        if (_fail_delegat) _fail_delegat();
    }
    loading = false;
    engine().destroy(&gameObject());
}

void _update::OnDestroy() {
    // A nonzero id means the answer is still awaited; after a normal finish post_ is back at 0 and
    // nothing is forgotten.
    if (post_ != 0)
        if (auto* s = engine().services(); s && s->web) s->web->forget(post_);
}

}  // namespace quellix
