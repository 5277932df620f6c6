#pragma once
// Services the game needs that are not engine features. The application sets them up
// and hands the bundle to the engine; a missing service is null and the game carries on
// without it (with a log line where that matters).
namespace quellix::platform {

class AdvertisingService;
class Clock;
class DeviceInfo;
class Preferences;

struct Services {
    AdvertisingService* ads = nullptr;
    Clock* clock = nullptr;
    DeviceInfo* device = nullptr;
    Preferences* preferences = nullptr;
};

}  // namespace quellix::platform
