/*
 * Writes one row for each level end that is reported to it. Win and Lose set the status and call
 * Record, which reads all other values fresh at that moment and hands them to _insert as text. No
 * callbacks are passed, so nothing here reacts to the outcome of the insert. The public fields
 * keep the values of the latest record.
 */
#include "services/csSession_Record.h"

#include <charconv>

#include "model/Level.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/SettingsStore.h"
#include "services/TelemetryRows.h"
#include "services/_insert.h"

namespace quellix {

void csSession_Record::Awake() {
    if (auto* s = engine().services(); s && s->config)
        build_name = s->config->getString("stats.session_build_name", build_name);
}

void csSession_Record::OnEnable() {
    whileEnabled(LevelShared::dBtn_MisionComplete.connect<&csSession_Record::Win>(this));
    whileEnabled(LevelShared::dBtn_MisionFail.connect<&csSession_Record::Lose>(this));
}

void csSession_Record::Win() {
    // Has to come before Record, which copies the status into the row.
    status = "win";
    Record();
}

void csSession_Record::Lose() {
    status = "lose";
    Record();
}

void csSession_Record::Record() {
    platform::Engine& e = engine();
    device_id = TelemetryRows::deviceId(e);
    device_name = TelemetryRows::deviceName(e);
    send_time = TelemetryRows::utcNow();
    // Counted from the load of the level, so it must be read before another scene is loaded.
    session_time = e.time().timeSinceLevelLoad();
    build_version = TelemetryRows::appVersion(e);
    const Level* lvl = LevelShared::_Level.get();
    // With no current level the row is still sent, with level 0; likewise both jewelry values are
    // 0 without a settings store.
    level = lvl ? lvl->Level_Number : 0;
    platform::SettingsStore* store = e.settings();
    curent_jewelry = store ? store->getInt("jewelry") : 0;
    total_jewelry_spent = store ? store->getInt("spent_jewelry") : 0;
    char seconds[32];
    // to_chars writes the shortest exact form with a point in any locale, so 83.5 becomes "83.5".
    // It adds no terminating zero, which is why the string is built from the start and end
    // pointers; a failed conversion is sent as "0".
    auto [end, ec] = std::to_chars(seconds, seconds + sizeof seconds, session_time);
    _insert::insert(e, "QuellixSessions",
                    {{"device_id", device_id},
                     {"build_name", build_name},
                     {"device_name", device_name},
                     {"send_time", send_time},
                     {"session_time", ec == std::errc() ? std::string(seconds, end) : "0"},
                     {"level", std::to_string(level)},
                     {"status", status},
                     {"jewelry", std::to_string(curent_jewelry)},
                     {"jewelry_spent", std::to_string(total_jewelry_spent)}});
}

}  // namespace quellix
