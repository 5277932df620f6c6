/*
 * Turns form posts into stored statements and JSON answers. The constructor sets up the HTTP
 * library, bind() takes the port and run() then serves until stop(). An accepted connection
 * becomes a job in a bounded queue, and a worker runs the post handler, which checks the content
 * type and passes the form to handle(). From there the statement goes through the parser to the
 * store, or refuse() logs the reason and answers with it. Workers run side by side, so the store
 * and the log function must bear calls from several threads.
 */
#include "CollectorServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Store.h"

namespace quellix::collector {

namespace {

// Worker threads with a bounded queue: when the queue is full, enqueue waits, and so
// the accepting thread stops taking connections until a worker is free.
class BoundedPool : public httplib::TaskQueue {
public:
    // The threads start in the body, after the mutex, the conditions and the queue they use have
    // been constructed.
    BoundedPool(int threads, int queued) : max_(static_cast<std::size_t>(queued)) {
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this] {
                for (;;) {
                    std::function<void()> fn;
                    {
                        std::unique_lock<std::mutex> lock(mutex_);
                        ready_.wait(lock, [&] { return shutdown_ || !jobs_.empty(); });
                        // Empty here means shutdown. Jobs still queued at shutdown are run first,
                        // since a worker leaves only when none is left.
                        if (jobs_.empty()) return;
                        fn = std::move(jobs_.front());
                        jobs_.pop_front();
                    }
                    room_.notify_one();
                    fn();
                }
            });
    }
    void enqueue(std::function<void()> fn) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Only waiting jobs count, not running ones: with 8 threads and 64 places, 72
            // connections fill the pool and the next one waits here.
            room_.wait(lock, [&] { return shutdown_ || jobs_.size() < max_; });
            jobs_.push_back(std::move(fn));
        }
        ready_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex: a worker that had just seen the flag false could otherwise miss
            // the notification and sleep on, and join() would never return.
            shutdown_ = true;
        }
        ready_.notify_all();
        room_.notify_all();
        for (auto& t : workers_) t.join();
    }

private:
    std::size_t max_;
    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    bool shutdown_ = false;
};

}  // namespace

CollectorServer::CollectorServer(Store& store, ServerOptions options, LogFn log)
    : store_(store), options_(std::move(options)), log_(std::move(log)), http_(std::make_unique<httplib::Server>()) {
    httplib::Server& s = *http_;
    // At least one of each: with no worker nothing would be served, and with no place in the queue
    // enqueue() would wait until shutdown.
    const int threads = options_.threads > 0 ? options_.threads : 1;
    const int queued = options_.queuedConnections > 0 ? options_.queuedConnections : 1;
    s.new_task_queue = [threads, queued] { return new BoundedPool(threads, queued); };
    s.set_payload_max_length(options_.maxBodyBytes);
    // Answers are small and written in two parts (head, body): without this the body
    // waits for the client's delayed acknowledgement, some 40 ms an answer.
    s.set_socket_options([this](int sock) {
        if (binding_) listenSocket_ = sock;
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    s.set_read_timeout(options_.timeoutSeconds, 0);
    s.set_write_timeout(options_.timeoutSeconds, 0);
    s.set_keep_alive_max_count(1000);
    s.set_keep_alive_timeout(options_.keepAliveSeconds > 0 ? options_.keepAliveSeconds : 1);
    auto post = [this](const httplib::Request& req, httplib::Response& res) {
        Reply r;
        const std::string type = req.get_header_value("Content-Type");
        // A prefix test, so a type with a suffix such as "; charset=UTF-8" passes too.
        if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
            r = refuse(415, req.remote_addr, "the body is not a URL-encoded form");
        } else {
            r = handle(req.params, req.remote_addr);
        }
        res.status = r.status;
        res.set_content(r.body, r.status == 200 ? "application/json" : "text/plain");
    };
    s.Post(".*", post);
    // Runs for error answers, including those the library makes before the post handler is
    // reached, such as 413. A body already set by refuse() is kept; only an empty one is filled.
    s.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 413) log_("refused " + req.remote_addr + ": the body is larger than the limit");
        if (res.body.empty()) res.set_content("refused\n", "text/plain");
    });
}

// Defined here because the header only declares httplib::Server, and the unique_ptr needs the
// whole type to delete it.
CollectorServer::~CollectorServer() = default;

CollectorServer::Reply CollectorServer::refuse(int status, const std::string& peer, const std::string& why) {
    log_("refused " + peer + ": " + why);
    return Reply{status, "refused: " + why + "\n"};
}

CollectorServer::Reply CollectorServer::handle(const std::multimap<std::string, std::string>& fields,
                                               const std::string& peer) {
    for (const auto& [name, value] : fields) {
        if (name != "PROC" && name != "DB" && name != "SQL") return refuse(400, peer, "unknown field \"" + name + "\"");
        if (fields.count(name) > 1) return refuse(400, peer, "field " + name + " is given twice");
    }
    // The loop has let through only these three names, each at most once, so find() gives the one
    // value.
    const auto proc = fields.find("PROC"), db = fields.find("DB"), sql = fields.find("SQL");
    if (proc == fields.end() || db == fields.end() || sql == fields.end())
        return refuse(400, peer, "PROC, DB and SQL are all needed");
    if (db->second != options_.dbName) return refuse(404, peer, "no database \"" + db->second + "\"");
    std::string error;
    const auto st = StatementParser::parse(proc->second, sql->second, options_.limits, error);
    if (!st) return refuse(400, peer, error);
    Reply r;
    if (!store_.run(*st, r.body, error)) {
        log_("storage failed for " + peer + ": " + error);
        // The cause goes to the log only; the client gets a fixed text.
        return Reply{500, "storage failed\n"};
    }
    return r;
}

int CollectorServer::bind() {
    binding_ = true;
    // Both ways of binding end in one form: the port in use, or a negative number on failure.
    const int port = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                                        : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    binding_ = false;
    if (port < 0) {
        log_("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
        return port;
    }
    // The HTTP library listens with a queue of only five connections not yet accepted:
    // a burst of more clients than that overflows it, and the system then drops their
    // handshakes, so they stall for seconds and time out. Listening again on the bound
    // socket sets the longer queue (the system caps it at net.core.somaxconn).
    int listening = 0;
    socklen_t size = sizeof listening;
    // Checks that the recorded socket really is listening before calling listen() on it again. A
    // failure is only logged: the port is bound and still returned.
    if (listenSocket_ < 0 || ::getsockopt(listenSocket_, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 ||
        !listening || ::listen(listenSocket_, options_.backlog) != 0) {
        log_("cannot lengthen the queue of waiting connections to " + std::to_string(options_.backlog) +
             "; bursts of more than five new clients may stall");
    }
    return port;
}

bool CollectorServer::run() { return http_->listen_after_bind(); }

void CollectorServer::stop() { http_->stop(); }

bool CollectorServer::running() const { return http_->is_running(); }

}  // namespace quellix::collector
