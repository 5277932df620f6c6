#pragma once
// One run of the game: the engine with its store and services, the content, the input
// that drives the pointer, and the outcome a --report line tells.
#include <memory>
#include <string>

#include "CommandLine.h"

namespace quellix::platform {
class Engine;
class SettingsStore;
class Preferences;
class LocalAdvertisingService;
class ServiceConfig;
class WebClient;
class SystemClock;
class DeviceInfo;
class InputSource;
struct Services;
}  // namespace quellix::platform

namespace quellix::app {

// Reads a whole file as text; an empty result when it was read, else what went wrong,
// naming the path (a directory is said to be one).
std::string readTextFile(const std::string& path, std::string& out);

struct Outcome {
    std::string result = "running";  // "win", "lose", "running", "error"
    int score = 0, stars = 0, shots = 0, health = 0, jewelry = 0;
    double gameSeconds = 0.0;
    long long frames = 0;
};

class Session {
public:
    explicit Session(const Options& o);
    ~Session();

    // Sets everything up; false with a message on stderr when the run cannot start
    // (the exit code is then in exitCode()).
    bool start();
    // One frame of a headless run; false once the run is over. While a web request is
    // under way the frame lasts at least `dt` of real time.
    bool frame(float dt);
    // What follows a frame that someone else ran (the window's pump): false once over.
    bool afterFrame();
    int exitCode() const { return exitCode_; }
    const Outcome& outcome() const { return outcome_; }
    std::string reportLine() const;
    platform::Engine& engine() { return *engine_; }
    platform::Services& services() { return *services_; }

private:
    void observe();
    // Tells on stderr, once, why the level text was refused.
    void sayRefusal();

    Options options_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::SettingsStore> store_;
    std::unique_ptr<platform::Preferences> preferences_;
    std::unique_ptr<platform::ServiceConfig> config_;
    std::unique_ptr<platform::LocalAdvertisingService> ads_;
    std::unique_ptr<platform::WebClient> web_;
    std::unique_ptr<platform::Services> services_;
    std::unique_ptr<platform::SystemClock> clock_;
    std::unique_ptr<platform::DeviceInfo> device_;
    std::unique_ptr<platform::InputSource> input_;
    Outcome outcome_;
    bool playingLevel_ = false;
    bool levelSeen_ = false;
    bool waitSaid_ = false;
    int failuresSaid_ = 0;
    int exitCode_ = 0;
    bool refusalSaid_ = false;
};

}  // namespace quellix::app
