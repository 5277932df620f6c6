#pragma once
// The collector's HTTP side: accepts form posts of PROC, DB and SQL, runs the statement
// when it is one the game writes (Statement.h) and answers as the game's client expects;
// anything else gets a 4xx answer and a log line and changes nothing.
//
// Limits: the body's size (larger posts get 413), each value's and the statement's
// length, a fixed number of worker threads (the connections served at once) with a
// bounded queue of accepted connections waiting for one, and read and write time-outs,
// so slow or idle clients cannot hold the workers. When the queue is full the server
// stops accepting until a worker is free: further clients wait in the system's queue of
// connections not yet accepted (`backlog` long), and are served in turn, never refused
// or reset.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Statement.h"

namespace httplib {
class Server;
}

namespace quellix::collector {

class Store;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dbName = "GameDB";
    std::size_t maxBodyBytes = 16 * 1024;
    int threads = 8;
    int queuedConnections = 64;
    // Connections the system holds for us before they are accepted.
    int backlog = 1024;
    int timeoutSeconds = 5;
    // How long an idle kept-alive connection may hold its worker. The game sends a few
    // posts in a burst and then nothing for minutes, so a long wait here only keeps the
    // next players waiting for a worker.
    int keepAliveSeconds = 1;
    Limits limits;
};

class CollectorServer {
public:
    using LogFn = std::function<void(const std::string&)>;
    CollectorServer(Store& store, ServerOptions options, LogFn log);
    ~CollectorServer();

    struct Reply {
        int status = 200;
        std::string body;
    };
    // One form, apart from HTTP. `fields` holds each field once; `repeated` is true when
    // a field came more than once.
    Reply handle(const std::multimap<std::string, std::string>& fields, const std::string& peer);

    // Binds the address; the port (the chosen one for port 0), or -1 with a log line.
    int bind();
    // Serves until stop(); false when it could not.
    bool run();
    void stop();
    // Serving (run() has started); a stop() before that is lost.
    bool running() const;

private:
    Reply refuse(int status, const std::string& peer, const std::string& why);

    Store& store_;
    ServerOptions options_;
    LogFn log_;
    std::unique_ptr<httplib::Server> http_;
    // The listening socket, seen while bind() runs.
    int listenSocket_ = -1;
    bool binding_ = false;
};

}  // namespace quellix::collector
