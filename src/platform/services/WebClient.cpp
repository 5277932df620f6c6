#include "platform/services/WebClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceConfig.h"

namespace quellix::platform {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Polls its client once a frame, also while the game is suspended under an ad.
class WebClientPump : public Component {
public:
    WebClient* client = nullptr;

protected:
    void Awake() override { runWhileSuspended(); }
    void Update() override {
        if (client) client->poll();
    }
};

}  // namespace

struct WebClient::Transfer {
    CURL* easy = nullptr;
    std::string post;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
    std::size_t cap = 0;
    bool tooLarge = false;
    bool done = false;
    bool forgotten = false;
    Result result;
};

WebClient::Settings WebClient::Settings::fromConfig(const ServiceConfig& c, Log& log) {
    Settings s;
    s.connectTimeoutMs = c.getInt("web.connect_timeout_ms", static_cast<int>(s.connectTimeoutMs), &log);
    s.totalTimeoutMs = c.getInt("web.total_timeout_ms", static_cast<int>(s.totalTimeoutMs), &log);
    const int cap = c.getInt("web.max_answer_bytes", static_cast<int>(s.maxAnswerBytes), &log);
    if (cap > 0) s.maxAnswerBytes = static_cast<std::size_t>(cap);
    if (s.connectTimeoutMs <= 0) s.connectTimeoutMs = 5000;
    if (s.totalTimeoutMs <= 0) s.totalTimeoutMs = 15000;
    return s;
}

WebClient::WebClient(Settings settings, Engine* engine) : settings_(settings) {
    globalInit();
    multi_ = curl_multi_init();
    if (engine) {
        GameObject* o = engine->createObject("WebRequests");
        engine->keepAcrossLoads(o);
        o->addComponent<WebClientPump>()->client = this;
        pump_ = o;
    }
}

WebClient::~WebClient() {
    if (GameObject* o = pump_.get())
        if (auto* p = o->getComponent<WebClientPump>()) p->client = nullptr;
    for (auto& [id, t] : transfers_) {
        if (t->easy) {
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
            curl_easy_cleanup(t->easy);
        }
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::size_t WebClient::onData(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * n;
    if (t->body.size() + bytes > t->cap) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

WebClient::Id WebClient::postForm(const std::string& url, const Fields& fields) {
    const Id id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->cap = settings_.maxAnswerBytes;
    CURL* easy = curl_easy_init();
    if (!easy || !multi_) {
        t->done = true;
        t->result.error = "the web request could not be made";
        if (easy) curl_easy_cleanup(easy);
        transfers_.emplace(id, std::move(t));
        return id;
    }
    for (const auto& [name, value] : fields) {
        if (!t->post.empty()) t->post += '&';
        char* n = curl_easy_escape(easy, name.c_str(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(easy, value.c_str(), static_cast<int>(value.size()));
        t->post += n ? n : "";
        t->post += '=';
        t->post += v ? v : "";
        curl_free(n);
        curl_free(v);
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->post.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->post.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebClient::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "quellix/" QUELLIX_VERSION);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        t->easy = nullptr;
        t->done = true;
        t->result.error = "the web request could not be started";
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

void WebClient::finishTransfer(Transfer& t, int code) {
    t.done = true;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.result.status = status;
    if (t.tooLarge) {
        t.result.error = "the answer is larger than " + std::to_string(t.cap) + " bytes";
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        t.result.error = "the answer is larger than " + std::to_string(t.cap) + " bytes";
    } else if (code != CURLE_OK) {
        t.result.error = t.errorText[0] ? t.errorText : curl_easy_strerror(static_cast<CURLcode>(code));
    } else if (status >= 400) {
        t.result.error = "HTTP " + std::to_string(status);
    }
    t.result.body = std::move(t.body);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

void WebClient::poll() {
    if (!multi_) return;
    bool any = false;
    for (const auto& [id, t] : transfers_)
        if (!t->done) any = true;
    if (!any) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) finishTransfer(*t, msg->data.result);
    }
    std::erase_if(transfers_, [](const auto& kv) { return kv.second->done && kv.second->forgotten; });
}

bool WebClient::done(Id id) const {
    auto it = transfers_.find(id);
    return it != transfers_.end() && it->second->done;
}

std::optional<WebClient::Result> WebClient::take(Id id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end() || !it->second->done) return std::nullopt;
    Result r = std::move(it->second->result);
    transfers_.erase(it);
    return r;
}

void WebClient::forget(Id id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->done) transfers_.erase(it);
    else it->second->forgotten = true;
}

void WebClient::drain(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running() > 0 && std::chrono::steady_clock::now() < end) {
        poll();
        int fds = 0;
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 20, &fds);
    }
}

std::size_t WebClient::running() const {
    std::size_t n = 0;
    for (const auto& [id, t] : transfers_)
        if (!t->done) ++n;
    return n;
}

}  // namespace quellix::platform
