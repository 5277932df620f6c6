#pragma once
// What every statistics and ad row carries about the device and the moment it is sent.
#include <string>

namespace quellix {

namespace platform {
class Engine;
}

class TelemetryRows {
public:
    // Now in UTC as "MM/dd/yyyy HH:mm:ss", the general date-time form of the invariant
    // culture, so rows from every machine read alike.
    static std::string utcNow();
    static std::string formatUtc(long long unixSeconds);
    // The device's identifier and model name and the application version; empty text
    // and "unknown" when the platform gives no device information.
    static std::string deviceId(platform::Engine& e);
    static std::string deviceName(platform::Engine& e);
    static std::string appVersion(platform::Engine& e);
};

}  // namespace quellix
