/*
 * Sends form posts over libcurl from one worker thread and gives the results back to the main
 * thread by id. postForm makes an entry and queues a transfer in the outbox; handOver moves the
 * outbox to the worker, whose loop runs the transfers and files each outcome, and collect, called
 * by poll or drain, copies outcomes into the entries, where done and take find them. The entries
 * and the outbox belong to the main thread, the running transfers to the worker, and only the two
 * queues and the stop flag are shared under the mutex. Results appear only if poll or drain keeps
 * being called.
 */
#include "platform/services/WebClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/ServiceConfig.h"

namespace quellix::platform {

namespace {

// Polls its client once a frame, also while the game is suspended under an ad.
class WebClientPump : public Component {
public:
    // Set by the WebClient constructor and nulled by its destructor, so an Update that comes after
    // the client is gone does nothing.
    WebClient* client = nullptr;

protected:
    void Awake() override { runWhileSuspended(); }
    void Update() override {
        if (client) client->poll();
    }
};

}  // namespace

// One post while it runs, owned by the worker thread.
struct WebClient::Transfer {
    Id id = 0;
    std::string url;
    std::string post;
    // A copy, so the worker reads its limits without touching the client's own settings.
    Settings settings;
    CURL* easy = nullptr;
    std::string body;
    // libcurl writes its message here while the transfer runs, and it stays empty when there is no
    // detail; end() then falls back to the generic text for the code.
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

// The thread that runs the transfers, and what it shares with the main thread: posts
// waiting to start and results waiting to be collected, both under the mutex.
struct WebClient::Worker {
    Worker(const CurlLibrary& library, CURLM* m) : curl(library), multi(m) {}

    const CurlLibrary& curl;
    // Driven by the worker thread alone; the main thread only wakes it, and cleans it up after the
    // join.
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::condition_variable ended;  // a result was handed over
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<std::pair<Id, Result>> finished;
    // Lets the main thread skip the mutex in frames where nothing has finished. It is only a hint:
    // it may be true while the list is already empty, which costs one needless lock.
    std::atomic<bool> anyFinished{false};
    bool stop = false;
    std::thread thread;

    // Called by libcurl for each piece of the answer. The cap is tested before appending, so the
    // body never grows past it: with a cap of 1000 and 900 bytes held, a piece of 200 is refused
    // whole and the 900 stay.
    static std::size_t onData(char* data, std::size_t size, std::size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * n;
        if (t->body.size() + bytes > t->settings.maxAnswerBytes) {
            t->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, bytes);
        return bytes;
    }

    // The result is pushed before the flag is raised, so a reader that sees the flag finds the
    // result. In the other order collect could clear the flag before the push, and the result
    // would lie there until another transfer finished.
    void handOver(Id id, Result r) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            finished.emplace_back(id, std::move(r));
        }
        anyFinished.store(true, std::memory_order_release);
        ended.notify_all();
    }

    // Sets up the handle and adds it to the multi handle. On false no handle is left behind and
    // t.easy is null, so the caller has only the Transfer to drop. libcurl keeps pointers into t,
    // which must therefore stay at one address until end().
    bool begin(Transfer& t) {
        CURL* easy = curl.easyInit();
        if (!easy) return false;
        t.easy = easy;
        const Settings& s = t.settings;
        curl.easySetopt(easy, CURLOPT_URL, t.url.c_str());
        curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are not followed: a 302 comes back as a result with status 302 and an empty
        // error.
        curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which would hit the whole process
        // from this worker thread.
        curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
        curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
        // Ends the transfer early when the server announces a size over the cap; an answer without
        // an announced size is stopped by onData instead.
        curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxAnswerBytes));
        curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.post.size()));
        // libcurl does not copy this text, so t.post must not change or go away while the transfer
        // runs.
        curl.easySetopt(easy, CURLOPT_POSTFIELDS, t.post.c_str());
        curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onData);
        curl.easySetopt(easy, CURLOPT_WRITEDATA, &t);
        curl.easySetopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
        // Lets run() get from a finished easy handle back to its Transfer.
        curl.easySetopt(easy, CURLOPT_PRIVATE, &t);
        curl.easySetopt(easy, CURLOPT_USERAGENT, "quellix/" QUELLIX_VERSION);
        if (curl.multiAddHandle(multi, easy) != CURLM_OK) {
            curl.easyCleanup(easy);
            t.easy = nullptr;
            return false;
        }
        return true;
    }

    // Turns a finished transfer into a Result and frees its handle. The status stays 0 if no
    // response came. The size test goes first because a stop by onData reaches here as a plain
    // write error, which would hide the real reason. The body is kept on errors too, so a 404
    // carries both "HTTP 404" and its page.
    Result end(Transfer& t, int code) {
        Result r;
        long status = 0;
        curl.easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "the answer is larger than " + std::to_string(t.settings.maxAnswerBytes) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t.errorText[0] ? t.errorText : curl.easyStrerror(static_cast<CURLcode>(code));
        } else if (status >= 400) {
            r.error = "HTTP " + std::to_string(status);
        }
        r.body = std::move(t.body);
        curl.multiRemoveHandle(multi, t.easy);
        curl.easyCleanup(t.easy);
        t.easy = nullptr;
        return r;
    }

    void run() {
        // Keyed by the raw pointer that CURLINFO_PRIVATE returns. The unique_ptr keeps each
        // Transfer at a fixed address, whatever the map does.
        std::map<Transfer*, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                // Swapping holds the lock only for a moment, so the main thread's try_lock seldom
                // fails; the handles are set up outside it.
                fresh.swap(incoming);
            }
            for (auto& t : fresh) {
                if (!begin(*t)) {
                    Result r;
                    r.error = "the web request could not be started";
                    handOver(t->id, std::move(r));
                    continue;
                }
                Transfer* key = t.get();
                active.emplace(key, std::move(t));
            }
            int running = 0;
            curl.multiPerform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl.multiInfoRead(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl.easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                auto it = active.find(t);
                if (it == active.end()) continue;
                // Copied out before end(), because removing the handle makes msg invalid.
                const CURLcode code = msg->data.result;
                Result r = end(*t, code);
                // The id is read from the Transfer, so this has to come before the erase that
                // destroys it.
                handOver(t->id, std::move(r));
                active.erase(it);
            }
            // Sleeps until a socket is ready, a transfer's timer is due, or the main
            // thread wakes it with a new post or the stop.
            int fds = 0;
            // A wakeup sent while the loop is busy elsewhere is remembered and makes this return
            // at once, so a post queued just after the swap does not wait out the second.
            curl.multiPoll(multi, nullptr, 0, 1000, &fds);
        }
        // Transfers cut off by the stop are dropped without a result. Their handles must leave the
        // multi handle before the destructor cleans that up.
        for (auto& [key, t] : active) {
            curl.multiRemoveHandle(multi, t->easy);
            curl.easyCleanup(t->easy);
        }
    }
};

namespace {

// The form encoding of a value: letters, digits and "-._~" stay, every other byte is
// written as %XX.
void appendEncoded(std::string& out, const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    // Unsigned, so that bytes from 0x80 up give a shift result of 8 to 15; as negative chars they
    // would index outside the hex table.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

}  // namespace

WebClient::Settings WebClient::Settings::fromConfig(const ServiceConfig& c, Log& log) {
    Settings s;
    s.connectTimeoutMs = c.getInt("web.connect_timeout_ms", static_cast<int>(s.connectTimeoutMs), &log);
    s.totalTimeoutMs = c.getInt("web.total_timeout_ms", static_cast<int>(s.totalTimeoutMs), &log);
    const int cap = c.getInt("web.max_answer_bytes", static_cast<int>(s.maxAnswerBytes), &log);
    // Zero or a negative number keeps the default cap; cast to size_t, a negative one would become
    // a huge limit.
    if (cap > 0) s.maxAnswerBytes = static_cast<std::size_t>(cap);
    if (s.connectTimeoutMs <= 0) s.connectTimeoutMs = 5000;
    // libcurl takes a total timeout of 0 as no limit, so such a value falls back to 15 seconds.
    if (s.totalTimeoutMs <= 0) s.totalTimeoutMs = 15000;
    return s;
}

// Without an engine there is no pump, and the owner has to call poll() or drain() itself.
WebClient::WebClient(Settings settings, Engine* engine) : settings_(settings) {
    if (engine) {
        GameObject* o = engine->createObject("WebRequests");
        engine->keepAcrossLoads(o);
        o->addComponent<WebClientPump>()->client = this;
        pump_ = o;
    }
}

// The order matters: stop is set under the mutex, the wakeup cuts the poll short, the join lets
// run() release its handles, and only then is the multi handle cleaned up. Posts still queued or
// running are abandoned.
WebClient::~WebClient() {
    if (GameObject* o = pump_.get())
        if (auto* p = o->getComponent<WebClientPump>()) p->client = nullptr;
    if (worker_) {
        {
            const std::lock_guard<std::mutex> lock(worker_->mutex);
            worker_->stop = true;
        }
        worker_->curl.multiWakeup(worker_->multi);
        worker_->thread.join();
        worker_->curl.multiCleanup(worker_->multi);
    }
}

// Starts the thread at the first post. A failure is remembered in startError_ and not tried again,
// so every later post fails at once with the same text.
bool WebClient::startWorker() {
    if (worker_) return true;
    if (!startError_.empty()) return false;
    const CurlLibrary* curl = CurlLibrary::get(startError_);
    CURLM* multi = curl ? curl->multiInit() : nullptr;
    if (!multi) {
        if (startError_.empty()) startError_ = "libcurl cannot make a transfer set";
        return false;
    }
    auto w = std::make_unique<Worker>(*curl, multi);
    Worker* raw = w.get();
    w->thread = std::thread([raw] { raw->run(); });
    worker_ = std::move(w);
    return true;
}

// Gives an id even when the worker cannot start; the entry is then done already, with the error in
// its result, so callers handle every failure through take().
WebClient::Id WebClient::postForm(const std::string& url, const Fields& fields) {
    const Id id = nextId_++;
    Entry& e = entries_[id];
    if (!startWorker()) {
        e.done = true;
        e.result.error = "the web request could not be made: " + startError_;
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->url = url;
    t->settings = settings_;
    for (const auto& [name, value] : fields) {
        // Separates the pairs: a=1 and b=x y become "a=1&b=x%20y".
        if (!t->post.empty()) t->post += '&';
        appendEncoded(t->post, name);
        t->post += '=';
        appendEncoded(t->post, value);
    }
    outbox_.push_back(std::move(t));
    handOver(false);
    return id;
}

// The main thread never waits for the worker in a frame: when the worker holds the lock
// (and its core was taken from it meanwhile), the posts wait in the outbox and the
// results in the worker until a later frame.
bool WebClient::handOver(bool wait) {
    if (outbox_.empty()) return true;
    std::unique_lock<std::mutex> lock(worker_->mutex, std::defer_lock);
    if (wait) lock.lock();
    else if (!lock.try_lock()) return false;
    for (auto& t : outbox_) worker_->incoming.push_back(std::move(t));
    lock.unlock();
    outbox_.clear();
    // Without this a new post could sit in incoming until the worker's poll times out, up to a
    // second.
    worker_->curl.multiWakeup(worker_->multi);
    return true;
}

void WebClient::poll() { collect(false); }

// Sends off waiting posts, then files finished results. With wait false, a busy lock only puts the
// work off to the next call; with wait true it blocks for the lock, not for transfers to finish.
void WebClient::collect(bool wait) {
    if (!worker_) return;
    handOver(wait);
    if (!worker_->anyFinished.load(std::memory_order_acquire)) return;
    std::vector<std::pair<Id, Result>> finished;
    {
        std::unique_lock<std::mutex> lock(worker_->mutex, std::defer_lock);
        if (wait) lock.lock();
        else if (!lock.try_lock()) return;
        finished.swap(worker_->finished);
        // Cleared under the lock, so a result pushed later raises the flag again after this and is
        // not missed.
        worker_->anyFinished.store(false, std::memory_order_relaxed);
    }
    for (auto& [id, result] : finished) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        // Nobody will take this result, so its entry goes now; otherwise it would stay for good.
        if (it->second.forgotten) {
            entries_.erase(it);
            continue;
        }
        it->second.done = true;
        it->second.result = std::move(result);
    }
}

bool WebClient::done(Id id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && it->second.done;
}

// Gives each result once: the entry goes with it, and a second call returns nullopt, as does an
// unknown or unfinished id.
std::optional<WebClient::Result> WebClient::take(Id id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.done) return std::nullopt;
    Result r = std::move(it->second.result);
    entries_.erase(it);
    return r;
}

// Does not cancel the transfer. A running one goes on, still counts in running(), and loses its
// entry when its result is collected.
void WebClient::forget(Id id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (it->second.done) entries_.erase(it);
    else it->second.forgotten = true;
}

// Blocks until no entry is unfinished or the time is up. The deadline is fixed once, so several
// results share timeoutMs instead of each getting it anew.
void WebClient::drain(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        collect(true);
        if (running() == 0 || !worker_) return;
        std::unique_lock<std::mutex> lock(worker_->mutex);
        // The predicate looks at the list itself, so a result pushed before the wait began is seen
        // although its notification has passed.
        if (!worker_->ended.wait_until(lock, end, [&] { return !worker_->finished.empty(); })) return;
    }
}

std::size_t WebClient::running() const {
    std::size_t n = 0;
    for (const auto& [id, e] : entries_)
        if (!e.done) ++n;
    return n;
}

}  // namespace quellix::platform
