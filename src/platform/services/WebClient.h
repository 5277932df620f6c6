#pragma once
// Web requests for the game's services: HTML form posts through libcurl's multi
// interface, driven once a frame on the main thread and never waited for.
//
// A post returns an id at once; poll() (run once a frame by the client's own object,
// which also runs while the engine is suspended) moves every transfer on without
// blocking, and the result is read when done. Each transfer has a connect time-out, a
// total time-out and a cap on the answer's size (a longer answer ends the transfer as
// an error), speaks only http and https, follows no redirects, and verifies TLS
// certificates and host names. An HTTP status of 400 or more is an error too. Main
// thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace quellix::platform {

class Engine;
class GameObject;
class ServiceConfig;
class Log;

class WebClient {
public:
    using Id = std::uint64_t;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Settings {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        std::size_t maxAnswerBytes = 1u << 20;
        // Reads the "web.*" keys; a bad value keeps the default with a log line.
        static Settings fromConfig(const ServiceConfig& config, Log& log);
    };

    struct Result {
        std::string error;  // empty on success
        long status = 0;    // the HTTP status, 0 when none arrived
        std::string body;
    };

    // With an engine, the client polls itself once a frame from an object kept across
    // scene loads; without one (tests, tools) the owner calls poll().
    explicit WebClient(Settings settings, Engine* engine = nullptr);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts posting the fields (URL-encoded, in order) to the address. Never blocks; a
    // post that cannot even start is done at once with its error.
    Id postForm(const std::string& url, const Fields& fields);
    // Moves every transfer on as far as it goes without waiting.
    void poll();
    bool done(Id id) const;
    // The result of a finished post, which is then forgotten; empty while it runs.
    std::optional<Result> take(Id id);
    // The caller no longer wants the result: the transfer goes on (what was sent has
    // left) but its result is dropped when it ends.
    void forget(Id id);
    std::size_t running() const;
    // At the end of a run: moves the posts still going on until they end or the time is
    // up, so the last rows of a session are not lost. Blocks; never called in a frame.
    void drain(int timeoutMs);
    const Settings& settings() const { return settings_; }
    // For posts started from now on.
    void setSettings(const Settings& s) { settings_ = s; }

private:
    struct Transfer;
    static std::size_t onData(char* data, std::size_t size, std::size_t n, void* user);
    void finishTransfer(Transfer& t, int code);

    Settings settings_;
    void* multi_ = nullptr;
    Id nextId_ = 1;
    std::map<Id, std::unique_ptr<Transfer>> transfers_;
    Handle<GameObject> pump_;
};

}  // namespace quellix::platform
