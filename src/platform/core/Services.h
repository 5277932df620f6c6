#pragma once
// Services the game needs that are not engine features. The application sets them up
// and hands the bundle to the engine; a missing service is null and the game carries on
// without it (with a log line where that matters).
namespace quellix::platform {

class AdvertisingService;
class AdNetworkService;
class Clock;
class ServiceConfig;
class WebClient;
class DeviceInfo;
class DisplayControl;
class HeadsetDisplay;
class Preferences;

struct Services {
    AdvertisingService* ads = nullptr;        // a game id and named placements
    AdNetworkService* adNetwork = nullptr;    // an application id and ad-unit ids
    WebClient* web = nullptr;
    const ServiceConfig* config = nullptr;    // ids, addresses, pass phrase (services.cfg)
    Clock* clock = nullptr;
    DeviceInfo* device = nullptr;
    Preferences* preferences = nullptr;
    DisplayControl* display = nullptr;        // the window, when there is one
    HeadsetDisplay* headsetDisplay = nullptr; // the headset's stereo switch, when in one
};

}  // namespace quellix::platform
