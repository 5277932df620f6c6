/*
 * Adds up play time each frame and, at each scene load, folds it into the stored total, refreshes
 * the counters from the settings store and sends them as an update of the device's row. The local
 * totals are brought up to date whether or not the row is known; only the sending depends on that.
 * fill works the other way, taking a row's JSON into the same members.
 */
#include "services/Analitika.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "services/TelemetryRows.h"
#include "services/_data.h"
#include "services/_update.h"
#include "services/csAnalitika.h"

namespace quellix {

namespace {

// A number's default text form: the shortest that reads back the same.
template <class T>
std::string text(T v) {
    // 64 characters hold any int and the shortest form of any float, such as 2.5, so the "0" is
    // only a fallback.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Columns may arrive as numbers or as text, so both forms are taken for either kind of member. A
// number meant for a string member is kept as its JSON text, 7 becoming "7", and a null changes
// nothing.
template <class T>
void read(const nlohmann::json& row, const char* key, T& out) {
    auto it = row.find(key);
    if (it == row.end()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->template get<std::string>();
        else if (!it->is_null()) out = it->dump();
    } else {
        if (it->is_number()) {
            out = it->template get<T>();
        } else if (it->is_string()) {
            const std::string& s = it->template get_ref<const std::string&>();
            T v{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // The whole text must be used up: "12" is taken, but "12abc" stops after two
            // characters and leaves out unchanged, as does "2.5" read into an int.
            if (ec == std::errc() && end == s.data() + s.size()) out = v;
        }
    }
}

}  // namespace

// The id is quoted, so ab'c gives WHERE device_id = 'ab''c'. The text brings its own WHERE and no
// leading space.
std::string Analitika::condition(const std::string& deviceId) {
    std::string where = "WHERE device_id = '";
    where.append(_data::quote(deviceId)).append("'");
    return where;
}

void Analitika::fill(const std::string& rowJson) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw, and
    // the members stay as they were.
    const nlohmann::json row = nlohmann::json::parse(rowJson, nullptr, false);
    if (row.is_discarded() || !row.is_object()) return;
    read(row, "id", id);
    read(row, "device_id", device_id);
    read(row, "device_name", device_name);
    read(row, "build_version", build_version);
    read(row, "total_minute", total_minute);
    read(row, "last_time", last_time);
    read(row, "games_played", games_played);
    read(row, "curent_level", curent_level);
    read(row, "curent_lifes", curent_lifes);
    read(row, "loses", loses);
    read(row, "curent_jewelry", curent_jewelry);
    read(row, "total_jewelry_spent", total_jewelry_spent);
}

void Analitika::OnEnable() { whileEnabled(engine().scenes().sceneLoaded.connect<&Analitika::OnSceneLoaded>(this)); }

void Analitika::Update() { GameTime += engine().time().deltaTime(); }

void Analitika::OnSceneLoaded(const std::string& name, int) {
    platform::Engine& e = engine();
    platform::Log& log = e.log();
    log.writeParts("OnSceneLoaded: ", name);
    platform::SettingsStore* store = e.settings();
    // GameTime is in seconds and the total in minutes: 10 stored plus 90 seconds gives 11.5.
    // Without a store the base is 0, so the total covers just the time since the previous load.
    const float before = store ? store->getFloat("total_minute") : 0.f;
    total_minute = before + GameTime / 60.f;
    log.writeParts("total_minute ", text(before), " -> ", text(total_minute));
    if (store) store->setFloat("total_minute", total_minute);
    // Cleared once it is in the total, or the next load would count the same seconds again.
    GameTime = 0.f;

    last_time = TelemetryRows::utcNow();
    build_version = TelemetryRows::appVersion(e);
    // The store's keys differ from some member names: "power" feeds curent_lifes and "jewelry"
    // feeds curent_jewelry. curent_level is not read here, so the update sends what the member
    // already holds.
    if (store) {
        games_played = store->getInt("games_played");
        loses = store->getInt("loses");
        curent_lifes = store->getInt("power");
        curent_jewelry = store->getInt("jewelry");
        total_jewelry_spent = store->getInt("spent_jewelry");
    }
    // The new total is already stored by now, so time played before the row is known still reaches
    // a later update.
    if (!csAnalitika::user_exist) return;
    // RowValues carries text, so each number goes through text() first.
    _update::update(e, "Quellix",
                    {{"build_version", build_version},
                     {"total_minute", text(total_minute)},
                     {"last_time", last_time},
                     {"games_played", text(games_played)},
                     {"curent_level", text(curent_level)},
                     {"curent_lifes", text(curent_lifes)},
                     {"loses", text(loses)},
                     {"curent_jewelry", text(curent_jewelry)},
                     {"total_jewelry_spent", text(total_jewelry_spent)}},
                    condition(device_id));
}

}  // namespace quellix
