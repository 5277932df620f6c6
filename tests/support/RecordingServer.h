#pragma once
// A database script stand-in on a loopback port: records every form it is posted and
// answers with a body the test chooses (after a delay, if asked). Runs on its own
// thread from construction to destruction.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quellix::testing {

class RecordingServer {
public:
    using Form = std::map<std::string, std::string>;

    RecordingServer() {
        server_.Post("/db", [this](const httplib::Request& req, httplib::Response& res) {
            Form f;
            for (const auto& [k, v] : req.params) f[k] = v;
            std::string body;
            int delayMs, status;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                forms_.push_back(f);
                raw_.push_back(req.body);
                auto byProc = answers_.find(f["PROC"]);
                body = byProc != answers_.end() ? byProc->second : answer;
                delayMs = delay_ms;
                status = status_;
            }
            for (int waited = 0; waited < delayMs && !stopping_; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = status;
            res.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the server runs would be lost, and the thread never end.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingServer() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/db"; }
    std::vector<Form> forms() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return forms_;
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return forms_.size();
    }
    void setAnswer(std::string body, int delayMs = 0, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = std::move(body);
        delay_ms = delayMs;
        status_ = status;
    }
    // The answer to posts of one PROC ("SELECT", ...), over the common one.
    void setAnswerFor(const std::string& proc, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[proc] = std::move(body);
    }
    // The posted bodies as they came, in order.
    std::vector<std::string> rawBodies() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return raw_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Form> forms_;
    std::vector<std::string> raw_;
    std::map<std::string, std::string> answers_;
    std::string answer = "[]";
    int delay_ms = 0;
    int status_ = 200;
    std::atomic<bool> stopping_{false};
};

}  // namespace quellix::testing
