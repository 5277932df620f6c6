#pragma once
// Web requests for the game's services: HTML form posts through libcurl's multi
// interface, never waited for by a frame.
//
// A post returns an id at once. The transfers run on the client's own thread, so name
// look-ups, TLS set-up (which reads the system's certificate store), connecting and
// reading never happen in a frame; poll() (run once a frame by the client's own object,
// which also runs while the engine is suspended) only collects the posts that ended,
// and the result is read when done. Each transfer has a connect time-out, a total
// time-out and a cap on the answer's size (a longer answer ends the transfer as an
// error), speaks only http and https, follows no redirects, and verifies TLS
// certificates and host names. An HTTP status of 400 or more is an error too. The
// thread and libcurl itself start with the first post, so a session that never posts
// pays for neither. The calls below are for the main thread only.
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
    // Collects the posts that have ended since the last call; never waits.
    void poll();
    bool done(Id id) const;
    // The result of a finished post, which is then forgotten; empty while it runs.
    std::optional<Result> take(Id id);
    // The caller no longer wants the result: the transfer goes on (what was sent has
    // left) but its result is dropped when it ends.
    void forget(Id id);
    std::size_t running() const;
    // At the end of a run: waits for the posts still going on until they end or the time
    // is up, so the last rows of a session are not lost. Blocks; never called in a frame.
    void drain(int timeoutMs);
    const Settings& settings() const { return settings_; }
    // For posts started from now on.
    void setSettings(const Settings& s) { settings_ = s; }

private:
    struct Transfer;
    struct Worker;
    struct Entry {
        bool done = false;
        bool forgotten = false;
        Result result;
    };

    // Starts the worker and libcurl on the first post; false (and every later post fails
    // with startError_) when they cannot start.
    bool startWorker();
    // Passes the posts made since to the worker; false when it would have had to wait.
    bool handOver(bool wait);
    // Hands posts over and takes the results that ended, waiting for the lock or not.
    void collect(bool wait);

    Settings settings_;
    Id nextId_ = 1;
    std::map<Id, Entry> entries_;
    std::unique_ptr<Worker> worker_;
    std::string startError_;
    std::vector<std::unique_ptr<Transfer>> outbox_;  // posts not yet handed to the worker
    Handle<GameObject> pump_;
};

}  // namespace quellix::platform
