// The collector's session-row inserts per second with 1, 8 and 64 clients posting at
// once, each over its own kept-alive connection, on SQLite and on a PostgreSQL cluster
// the benchmark starts in a temporary directory (skipped when PostgreSQL's server is
// not installed).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CollectorServer.h"
#include "SqliteStore.h"
#ifdef QUELLIX_COLLECTOR_POSTGRES
#include "PostgresStore.h"
#endif
#include "support/TempDir.h"
#include "support/TempPostgres.h"

using namespace quellix::collector;

namespace {

// One fixed row for each insert: nine columns, nine quoted values, sent unchanged to whichever
// store is under test.
const std::string kSessionRow =
    "INSERT INTO `QuellixSessions`(device_id,build_name,device_name,send_time,session_time,level,status,jewelry,"
    "jewelry_spent) VALUES ('e8e150f5cffd4e78ae0304bb74b1ffa3','Google Store','Linux x86_64','12/25/2026 15:28:13',"
    "'47.555557','1','win','250','100')";

// Serves the given store over loopback HTTP and times batches of inserts. The store must already
// be open and must outlive this call, since the server works on it until the join at the end.
void inserts(benchmark::State& state, Store& store) {
    const int clients = static_cast<int>(state.range(0));
    ServerOptions o;
    // Port 0 lets the system pick a free port; bind() returns the one the clients must use.
    o.port = 0;
    o.threads = 64;
    o.queuedConnections = 128;
    CollectorServer server(store, o, [](const std::string&) {});
    const int port = server.bind();
    std::thread serving([&] { server.run(); });
    while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Splits 512 inserts among the clients: 1 sends 512, 8 send 64 each, 64 send 8 each, so an
    // iteration does the same work at each of these counts. The max keeps at least one insert per
    // client above 512 clients.
    const int perClient = std::max(1, 512 / clients);
    long long total = 0, failed = 0;
    for (auto _ : state) {
        // Atomic because the client threads all add to it; it is read only after they are joined.
        std::atomic<long long> bad{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&] {
                // Made inside the timed loop, so thread start and connecting are part of the
                // measured time.
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);  // one packet a request, as the game's client sends
                for (int i = 0; i < perClient; ++i) {
                    auto r = client.Post("/db", httplib::Params{{"PROC", "INSERT"}, {"DB", "GameDB"}, {"SQL", kSessionRow}});
                    // A request without a response gives an empty result, so that is tested before
                    // the status is read.
                    if (!r || r->status != 200) ++bad;
                }
            });
        for (auto& t : threads) t.join();
        total += static_cast<long long>(clients) * perClient;
        failed += bad;
    }
    state.SetItemsProcessed(total);
    state.counters["failed"] = static_cast<double>(failed);
    // Stop comes before join: the thread is inside run() and would otherwise never be joined.
    server.stop();
    serving.join();
}

void BM_SqliteSessionInserts(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it and the database's directory outlasts
    // the store.
    quellix::testing::TempDir dir;
    SqliteStore store((dir / "stats.db").string());
    std::string error;
    if (!store.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    inserts(state, store);
}
BENCHMARK(BM_SqliteSessionInserts)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);

#ifdef QUELLIX_COLLECTOR_POSTGRES
void BM_PostgresSessionInserts(benchmark::State& state) {
    // Static, so one cluster serves all client counts; after a failed start the same object is
    // kept and later runs skip too.
    static std::unique_ptr<quellix::testing::TempPostgres> pg;
    if (!pg) pg = std::make_unique<quellix::testing::TempPostgres>();
    if (!pg->started()) {
        state.SkipWithError("no PostgreSQL server could be started");
        return;
    }
    PostgresStore store(pg->conninfo(), 16);
    std::string error;
    if (!store.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    inserts(state, store);
}
BENCHMARK(BM_PostgresSessionInserts)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
