/*
 * Starts the statistics of a run and sees to it that the device has a row in the "Quellix" table.
 * The first instance to reach Start looks the row up by device id; Selected then either passes the
 * row found to Analitika or goes on to InsertUser. The static user_exist turns true only once a
 * row was found or inserted.
 */
#include "services/csAnalitika.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/services/ServiceConfig.h"
#include "services/Analitika.h"
#include "services/TelemetryRows.h"
#include "services/_data.h"
#include "services/_insert.h"
#include "services/_select.h"

namespace quellix {

const std::vector<std::string>& csAnalitika::playerColumns() {
    static const std::vector<std::string> columns = {
        "id",           "device_id",    "device_name",  "build_name", "build_version",  "total_minute",       "last_time",
        "games_played", "curent_level", "curent_lifes", "loses",      "curent_jewelry", "total_jewelry_spent"};
    return columns;
}

void csAnalitika::Awake() {
    // The present value doubles as the default, so a missing key leaves "Editor" in place.
    if (auto* s = engine().services(); s && s->config) build_name = s->config->getString("stats.build_name", build_name);
}

void csAnalitika::Start() {
    platform::Engine& e = engine();
    device_id = TelemetryRows::deviceId(e);
    device_name = TelemetryRows::deviceName(e);
    // A copy returns before live_ is set, which is what keeps its OnDestroy from clearing the
    // flags of the instance that stays.
    if (exist) {
        e.log().write("exist");
        e.destroy(&gameObject());
        return;
    }
    exist = true;
    live_ = true;
    user_exist = false;
    e.keepAcrossLoads(&gameObject());
    _analitika = gameObject().addComponent<Analitika>();
    SelectUser();
}

void csAnalitika::OnDestroy() {
    if (!live_) return;
    exist = false;
    user_exist = false;
}

void csAnalitika::SelectUser() {
    // The answer comes in a later frame, when this component may be gone, so the callback goes
    // through a handle and tests it.
    platform::Handle<csAnalitika> self(this);
    _select::select(
        engine(), "Quellix", playerColumns(), Analitika::condition(device_id), "id", "ASC",
        [self](const std::string& answer) {
            if (csAnalitika* a = self.get()) a->Selected(answer);
        },
        [](const std::string&) { user_exist = false; });
}

void csAnalitika::Selected(const std::string& answer) {
    platform::Log& log = engine().log();
    log.write(answer);
    const std::vector<std::string> rows = _data::_json_array(answer, "Items");
    if (rows.empty()) {
        user_exist = false;
        log.write("no user");
        InsertUser();
        return;
    }
    log.write(rows.front());
    // Only the first row is used; the select sorts by id ascending, so with several matches the
    // lowest id wins.
    if (Analitika* a = _analitika.get()) a->fill(rows.front());
    user_exist = true;
}

void csAnalitika::InsertUser() {
    platform::Handle<csAnalitika> self(this);
    _insert::insert(
        engine(), "Quellix", {{"device_id", device_id}, {"device_name", device_name}, {"build_name", build_name}},
        [self](const std::string&) {
            // The flag is static and is set even if the component has gone. Analitika gets the
            // device id here because a new row, unlike a selected one, does not pass through fill.
            user_exist = true;
            if (csAnalitika* a = self.get())
                if (Analitika* stats = a->_analitika.get()) stats->device_id = a->device_id;
        },
        [](const std::string&) { user_exist = false; });
}

}  // namespace quellix
