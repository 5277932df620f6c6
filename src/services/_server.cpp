/*
 * Holds the settings for the statistics requests and does the network step that requests share.
 * configure fills the static fields that sending and post read, so it has to run before the first
 * request. post is awaited by the request's own routine and hands back its answer through the
 * references it was given, which must therefore outlive the wait.
 */
#include "services/_server.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/services/ServiceConfig.h"

namespace quellix {

void _server::configure(const platform::ServiceConfig& c, platform::Log& log) {
    _db_name = c.getString("stats.db_name", "GameDB");
    server_php = c.getString("stats.script_address");
    _upload_image_php_path = c.getString("stats.upload_address");
    _encryption_password = c.getString("stats.pass_phrase");
    enabled = c.getBool("stats.enabled", true, &log);
    if (!enabled) log.write("statistics: off (turned off in services.cfg); nothing is sent");
    else if (server_php.empty()) log.write("statistics: off (no script address in services.cfg); nothing is sent");
    else log.writeParts("statistics: on, sent to ", server_php);
}

platform::Routine _server::post(platform::Component& owner, std::string proc, std::string sql,
                                platform::WebClient::Result& result, platform::WebClient::Id& id) {
    platform::Engine& e = owner.engine();
    platform::WebClient* web = e.services() ? e.services()->web : nullptr;
    if (!sending() || !web) {
        // Answered in a later frame, as a real request would be.
        co_await platform::next_frame();
        result = {};
        result.error = kOffError;
        co_return;
    }
    id = web->postForm(server_php, {{"PROC", proc}, {"DB", _db_name}, {"SQL", sql}});
    while (!web->done(id)) co_await platform::next_frame();
    if (auto r = web->take(id)) result = std::move(*r);
    // Zero means no post is pending, so an owner destroyed from here on does not try to forget an
    // id whose answer was already taken.
    id = 0;
}

}  // namespace quellix
