// quellix-collector: the statistics server for the game's table client. It runs only
// the statements the game writes, with their values bound, on SQLite (default) or
// PostgreSQL; see the README for running it behind a TLS reverse proxy.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "CollectorServer.h"
#include "SqliteStore.h"
#ifdef QUELLIX_COLLECTOR_POSTGRES
#include "PostgresStore.h"
#endif

namespace {

// A signal handler gets no context argument, so it reaches the server through this pointer. It is
// set before the handlers are installed and cleared once run() has returned.
quellix::collector::CollectorServer* g_server = nullptr;

void onSignal(int) {
    if (g_server) g_server->stop();
}

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: quellix-collector [options]\n"
                 "  --listen ADDRESS     address to listen on (default 127.0.0.1; loopback only unless told)\n"
                 "  --port N             port (default 8080; 0 picks a free one and prints it)\n"
                 "  --sqlite FILE        SQLite database file (default quellix-stats.db)\n"
                 "  --postgres CONNINFO  store in PostgreSQL instead (a libpq connection string)\n"
                 "  --db-name NAME       the DB field the game sends (default GameDB)\n"
                 "  --max-body BYTES     largest request body (default 16384)\n"
                 "  --max-value BYTES    longest value in a statement (default 512)\n"
                 "  --threads N          worker threads (default 8)\n"
                 "  --queue N            connections waiting for a worker before accepting pauses (default 64)\n"
                 "  --backlog N          connections the system holds until they are accepted (default 1024)\n"
                 "  --keep-alive S       seconds an idle connection may keep its worker (default 1)\n"
                 "  --version            print the version and exit\n");
}

// The whole text has to be a decimal number within lo to hi: "80" passes, "80x" fails, and a
// failure leaves `out` unchanged.
bool number(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    // strtol reports overflow through errno but never resets it, so an older error would look like
    // a failure here.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // For an empty text *end is already the terminator, so only `end == text` shows that no digits
    // were read.
    if (errno || !end || *end || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quellix::collector;
    ServerOptions options;
    std::string sqlitePath = "quellix-stats.db", postgres;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on to the option's value, so the loop does not go on to read that value as an
        // option.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quellix-collector: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        auto num = [&](const char* what, long lo, long hi) {
            long v = 0;
            const char* t = value(what);
            if (!number(t, lo, hi, v)) {
                std::fprintf(stderr, "quellix-collector: %s wants a number from %ld to %ld, not \"%s\"\n", a.c_str(), lo,
                             hi, t);
                std::exit(2);
            }
            return v;
        };
        if (a == "--version") {
            std::printf("quellix-collector %s\n", QUELLIX_VERSION);
            return 0;
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--listen") options.host = value("an address");
        else if (a == "--port") options.port = static_cast<int>(num("a port", 0, 65535));
        else if (a == "--sqlite") sqlitePath = value("a file");
        else if (a == "--postgres") postgres = value("a connection string");
        else if (a == "--db-name") options.dbName = value("a name");
        else if (a == "--max-body") options.maxBodyBytes = static_cast<std::size_t>(num("a size", 256, 1 << 26));
        else if (a == "--max-value") options.limits.maxValueBytes = static_cast<std::size_t>(num("a size", 16, 1 << 20));
        else if (a == "--threads") options.threads = static_cast<int>(num("a count", 1, 256));
        else if (a == "--queue") options.queuedConnections = static_cast<int>(num("a count", 1, 65536));
        else if (a == "--backlog") options.backlog = static_cast<int>(num("a count", 1, 65535));
        else if (a == "--keep-alive") options.keepAliveSeconds = static_cast<int>(num("seconds", 1, 60));
        else {
            std::fprintf(stderr, "quellix-collector: unknown option \"%s\"\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Declared before the server, so it is destroyed after it and the log function's reference
    // stays valid for as long as the server exists.
    std::mutex logMutex;
    auto log = [&logMutex](const std::string& line) {
        const std::lock_guard<std::mutex> lock(logMutex);
        // The stamp takes 20 characters and a terminator.
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        // gmtime_r fills the caller's own tm instead of a buffer shared by the process, and gives
        // UTC, as the Z in the stamp says.
        gmtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
    };

    std::unique_ptr<Store> store;
    // A non-empty --postgres wins over --sqlite, whatever their order. A build without PostgreSQL
    // stops here rather than quietly storing in SQLite.
    if (!postgres.empty()) {
#ifdef QUELLIX_COLLECTOR_POSTGRES
        store = std::make_unique<PostgresStore>(postgres, options.threads);
#else
        std::fprintf(stderr, "quellix-collector: this build has no PostgreSQL support\n");
        return 2;
#endif
    } else {
        store = std::make_unique<SqliteStore>(sqlitePath);
    }
    std::string error;
    // Opened before the port is bound, so a store that fails to open ends the program before it
    // listens.
    if (!store->open(error)) {
        std::fprintf(stderr, "quellix-collector: %s\n", error.c_str());
        return 1;
    }
    CollectorServer server(*store, options, log);
    // With --port 0 the number actually in use is known only from this result, so the line printed
    // below uses `port` and not options.port.
    const int port = server.bind();
    if (port < 0) return 1;
    g_server = &server;
    // Installed after g_server is set, so a signal caught from here on finds the server.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("listening on http://%s:%d/\n", options.host.c_str(), port);
    // Output to a pipe or file is buffered in full; without the flush, a program waiting for this
    // line to learn the port could wait as long as the server runs.
    std::fflush(stdout);
    // A connection string can carry a password, so the log names only the kind of store.
    log(std::string("storing in ") + (postgres.empty() ? sqlitePath : "PostgreSQL"));
    const bool ok = server.run();
    // The server is destroyed when main returns; a signal arriving then must find null, not an
    // object being torn down.
    g_server = nullptr;
    // Status 1 stands for a failure of the store, the bind or the run; 2 is used above for a
    // command line that cannot be served.
    return ok ? 0 : 1;
}
