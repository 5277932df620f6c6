// The collector over HTTP on a loopback port, on SQLite and on a PostgreSQL server the
// test starts itself: the game's statements work and answer as its client expects, and a
// corpus of hostile posts is refused, every one, with the tables unchanged.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>
#include <memory>
#include <string>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "CollectorServer.h"
#include "SqliteStore.h"
#ifdef QUELLIX_COLLECTOR_POSTGRES
#include "PostgresStore.h"
#endif
#include "support/TempDir.h"
#include "support/TempPostgres.h"

namespace quellix::collector {
namespace {

class Running {
public:
    Running(Store& store, ServerOptions o) : server_(store, withFreePort(o), [this](const std::string& l) { lines_ += l + "\n"; }) {
        port_ = server_.bind();
        thread_ = std::thread([this] { server_.run(); });
        while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Running() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    httplib::Result post(const httplib::Params& form, const std::string& path = "/db") {
        httplib::Client c("127.0.0.1", port_);
        return c.Post(path.c_str(), form);
    }
    const std::string& log() const { return lines_; }

private:
    static ServerOptions withFreePort(ServerOptions o) {
        o.port = 0;
        return o;
    }
    CollectorServer server_;
    std::thread thread_;
    int port_ = -1;
    std::string lines_;
};

httplib::Params form(const std::string& proc, const std::string& sql, const std::string& db = "GameDB") {
    return {{"PROC", proc}, {"DB", db}, {"SQL", sql}};
}

// What the game does on its first run, then the same checks on what came back.
void gameRoad(Running& r, const std::string& id = "O''Brien\\\\") {
    auto none = r.post(form("SELECT", "SELECT `id`,`device_id` FROM `Quellix`WHERE device_id = '" + id + "' ORDER BY id ASC"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 200);
    EXPECT_EQ(none->body, "[]");
    auto ins = r.post(form("INSERT", "INSERT INTO `Quellix`(device_id,device_name,build_name) VALUES ('" + id + "','pc','Editor')"));
    ASSERT_TRUE(ins);
    EXPECT_EQ(ins->status, 200) << ins->body;
    auto upd = r.post(form("UPDATE", "UPDATE `Quellix` SET `loses`='2',`total_minute`='1.5' WHERE device_id = '" + id + "'"));
    ASSERT_TRUE(upd);
    EXPECT_EQ(upd->status, 200);
    EXPECT_EQ(upd->body, "[{\"changed\":\"1\"}]");
    auto row = r.post(form("SELECT", "SELECT `device_id`,`loses`,`games_played` FROM `Quellix`WHERE device_id = '" + id + "'"));
    ASSERT_TRUE(row);
    const auto rows = nlohmann::json::parse(row->body, nullptr, false);
    ASSERT_TRUE(rows.is_array()) << row->body;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["device_id"], id == "O''Brien\\\\" ? std::string("O'Brien\\") : id);
    EXPECT_EQ(rows[0]["loses"], "2");
    EXPECT_TRUE(rows[0]["games_played"].is_null());
}

void hostileCorpus(Running& r, Store& store) {
    const long long before[] = {store.count("Quellix"), store.count("QuellixSessions"), store.count("QuellixAds")};
    struct Case {
        httplib::Params form;
        int status;
    };
    const std::string huge(64 * 1024, 'a');
    const Case cases[] = {
        {form("INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a'); DROP TABLE `Quellix`"), 400},
        {form("UPDATE", "UPDATE `Quellix` SET `loses`='0' WHERE device_id = 'x' OR 1=1"), 400},
        {form("UPDATE", "UPDATE `Quellix` SET `loses`='0' WHERE device_id = 'x'--'"), 400},
        {form("SELECT", "SELECT `id` FROM `Quellix`WHERE device_id = 'a' UNION SELECT `id` FROM `QuellixAds`WHERE device_id = 'b'"), 400},
        {form("INSERT", "INSERT INTO `sqlite_master`(name) VALUES ('x')"), 400},
        {form("INSERT", "INSERT INTO `Quellix`(password) VALUES ('x')"), 400},
        {form("INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('unbalanced)"), 400},
        {form("INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a\\'); DELETE FROM Quellix; --')"), 400},
        {form("SELECT", "INSERT INTO `Quellix`(device_id) VALUES ('a')"), 400},
        {form("DROP", "DROP TABLE `Quellix`"), 400},
        {form("INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('a')", "OtherDB"), 404},
        {{{"PROC", "INSERT"}, {"SQL", "INSERT INTO `Quellix`(device_id) VALUES ('a')"}}, 400},
        {{{"PROC", "INSERT"}, {"PROC", "SELECT"}, {"DB", "GameDB"}, {"SQL", "INSERT INTO `Quellix`(device_id) VALUES ('a')"}}, 400},
        {{{"PROC", "INSERT"}, {"DB", "GameDB"}, {"SQL", "INSERT INTO `Quellix`(device_id) VALUES ('a')"}, {"X", "1"}}, 400},
        {form("INSERT", "INSERT INTO `Quellix`(device_id) VALUES ('" + huge + "')"), 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.begin()->second + " " + (c.form.size() > 2 ? std::next(c.form.begin(), 2)->second.substr(0, 80) : ""));
        auto res = r.post(c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
    }
    // A body that is not a form at all.
    httplib::Client client("127.0.0.1", r.port());
    auto json = client.Post("/db", "{\"PROC\":\"INSERT\"}", "application/json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 415);
    EXPECT_EQ(store.count("Quellix"), before[0]);
    EXPECT_EQ(store.count("QuellixSessions"), before[1]);
    EXPECT_EQ(store.count("QuellixAds"), before[2]);
    EXPECT_NE(r.log().find("refused 127.0.0.1: "), std::string::npos);
    gameRoad(r, "after");  // and the tables are still there and whole
}

TEST(CollectorServer, SqliteRunsTheGamesStatementsAndRefusesTheRest) {
    quellix::testing::TempDir dir;
    SqliteStore store((dir / "stats.db").string());
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;
    Running r(store, ServerOptions{});
    gameRoad(r);
    hostileCorpus(r, store);
}

// Far more clients at once than there are workers and places in the queue: each one
// connects at once and waits its turn, and every row arrives. (With the system's queue
// of unaccepted connections left at five, handshakes beyond it are dropped and the
// clients stall for seconds before they even connect.)
TEST(CollectorServer, ABurstOfClientsBeyondTheWorkersIsServedInTurnNotDropped) {
    quellix::testing::TempDir dir;
    SqliteStore store((dir / "stats.db").string());
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;
    ServerOptions o;
    o.threads = 2;
    o.queuedConnections = 2;
    Running r(store, o);
    constexpr int kClients = 160;
    const std::string row =
        "INSERT INTO `QuellixSessions`(device_id,level,status) VALUES ('burst','1','win')";
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    std::vector<std::string> problems;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            httplib::Client c("127.0.0.1", r.port());
            // The system answers a handshake it has room for at once, however busy the
            // workers are; only waiting for the answer may take a while.
            c.set_connection_timeout(2, 0);
            c.set_read_timeout(60, 0);
            {
                std::unique_lock<std::mutex> lock(mutex);
                go.wait(lock, [&] { return started; });
            }
            auto res = c.Post("/db", form("INSERT", row));
            if (!res || res->status != 200) {
                const std::lock_guard<std::mutex> lock(mutex);
                problems.push_back(res ? "status " + std::to_string(res->status) : httplib::to_string(res.error()));
            }
        });
    {
        const std::lock_guard<std::mutex> lock(mutex);
        started = true;
    }
    go.notify_all();
    for (auto& t : clients) t.join();
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << kClients << " clients failed, the first: " << problems.front();
    EXPECT_EQ(store.count("QuellixSessions"), kClients);
}

#ifdef QUELLIX_COLLECTOR_POSTGRES
TEST(CollectorServer, PostgresRunsTheGamesStatementsAndRefusesTheRest) {
    quellix::testing::TempPostgres pg;
    if (!pg.installed()) GTEST_SKIP() << "PostgreSQL's server is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(pg.started()) << "the test's PostgreSQL server did not start";
    PostgresStore store(pg.conninfo(), 4);
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;
    Running r(store, ServerOptions{});
    gameRoad(r);
    hostileCorpus(r, store);
}
#endif

}  // namespace
}  // namespace quellix::collector
