#pragma once
// The command line of the quellix executable.
#include <optional>
#include <string>
#include <vector>

namespace quellix::app {

struct Options {
    bool headless = false;
    std::optional<long long> frames;  // run this many frames, then exit
    float frameDt = 1.f / 72.f;       // fixed frame time of headless runs
    unsigned long long seed = 1;
    std::string dataDir;              // empty: the user's data directory
    bool log = false;
    bool help = false;
    bool version = false;

    // A level to play instead of the menu.
    std::optional<std::string> levelJson;
    std::string levelFile;
    bool tutorial = false;
    bool autoplay = false;
    std::optional<double> maxSeconds;  // game seconds, headless
    bool report = false;
    std::string inputScript;

    // The window.
    bool windowed = false, fullscreen = false;
    int width = 1280, height = 720;
    std::string screenshot;

    // The headset: by default the game starts in one when a runtime and a headset are
    // there; --vr insists on it, --desktop never tries.
    bool vr = false, desktop = false;
    bool standing = false;  // standing play (the runtime's STAGE space) instead of seated
    bool headset = false;   // decided at start: this run is in the headset
    std::string fallbackReason;  // why a run that could have used the headset is on the desktop

    // Tools for level designers.
    bool printLevels = false;
    std::string checkLevel;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace quellix::app
