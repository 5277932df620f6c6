/*
 * Formats times as UTC text and reads the device's identity from the engine's services. Both the
 * services and their device entry may be null, and each getter then returns its own fallback, the
 * version falling back to the one built in.
 */
#include "services/TelemetryRows.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/services/DeviceInfo.h"

namespace quellix {

std::string TelemetryRows::formatUtc(long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // gmtime_r fills the local tm, so no static buffer is shared between callers.
    gmtime_r(&t, &tm);
    char buf[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the additions: second 0 gives "01/01/1970
    // 00:00:00".
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string TelemetryRows::utcNow() { return formatUtc(static_cast<long long>(std::time(nullptr))); }

std::string TelemetryRows::deviceId(platform::Engine& e) {
    auto* s = e.services();
    return s && s->device ? s->device->deviceId() : std::string();
}

std::string TelemetryRows::deviceName(platform::Engine& e) {
    auto* s = e.services();
    return s && s->device ? s->device->modelName() : std::string("unknown");
}

std::string TelemetryRows::appVersion(platform::Engine& e) {
    auto* s = e.services();
    return s && s->device ? s->device->appVersion() : std::string(QUELLIX_VERSION);
}

}  // namespace quellix
