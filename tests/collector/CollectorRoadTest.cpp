// The whole road: the real collector on a loopback port and the real game playing a
// level headless, sending its statistics there. Afterwards the collector's database
// holds the player row (made, then updated), one session row for the attempt, and the
// statistics of a run that played no ad hold no ad row.
//
// The collector is held still for the game's first moments, as a busy server or a slow
// network would be: a headless level plays in a fraction of a second of real time, and
// its statistics must still find the player row before the level ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Collector {
    pid_t pid = -1;
    int port = -1;
    explicit Collector(const std::string& db) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl(QUELLIX_COLLECTOR_BINARY, QUELLIX_COLLECTOR_BINARY, "--port", "0", "--sqlite", db.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        std::array<char, 256> line{};
        if (f && std::fgets(line.data(), line.size(), f)) {
            const std::string s = line.data();
            const auto colon = s.rfind(':');
            if (colon != std::string::npos) port = std::atoi(s.c_str() + colon + 1);
        }
        if (f) std::fclose(f);
    }
    ~Collector() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

std::vector<std::vector<std::string>> rows(const std::string& db, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            out.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

TEST(CollectorRoad, AHeadlessLevelLeavesItsPlayerAndSessionRowsInTheCollector) {
    quellix::testing::TempDir dir;
    const std::string db = (dir / "stats.db").string();
    Collector collector(db);
    ASSERT_GT(collector.port, 0) << "the collector did not say where it listens";
    std::filesystem::create_directories(dir / "data" / "config");
    std::ofstream(dir / "data" / "config" / "services.cfg")
        << "stats.script_address = http://127.0.0.1:" << collector.port << "/db\n";

    const std::string level =
        R"({"Level_type":1,"Level_Number":1,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"planet":"neptun"})";
    const std::string cmd = std::string(QUELLIX_BINARY) + " --headless --autoplay --report --log --max-seconds 600 --seed 1" +
                            " --data-dir " + quoted((dir / "data").string()) + " --level-json " + quoted(level) + " 2>&1";
    std::string output;
    // Stopped, the collector still has its connections queued by the system, but answers
    // nothing until it goes on.
    ASSERT_EQ(::kill(collector.pid, SIGSTOP), 0);
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(collector.pid, SIGCONT);
    });
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        resume.join();
        FAIL() << "the game could not be started";
    }
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) output += buf.data();
    resume.join();
    ASSERT_EQ(::pclose(p), 0) << output;
    ASSERT_NE(output.find("\"result\":\"win\""), std::string::npos) << output;
    EXPECT_NE(output.find("statistics: on"), std::string::npos);
    EXPECT_NE(output.find("no user"), std::string::npos) << "a first run on this device";

    const auto players = rows(db, "SELECT device_id, build_name, games_played, build_version, total_minute FROM Quellix");
    ASSERT_EQ(players.size(), 1u) << output;
    EXPECT_EQ(players[0][0].size(), 32u);
    EXPECT_EQ(players[0][1], "Editor");
    EXPECT_EQ(players[0][2], "1") << "updated when the level scene was left";
    EXPECT_EQ(players[0][3], QUELLIX_VERSION);
    EXPECT_NE(players[0][4], "NULL");

    const auto sessions = rows(db, "SELECT device_id, level, status, build_name FROM QuellixSessions");
    ASSERT_EQ(sessions.size(), 1u) << output;
    EXPECT_EQ(sessions[0][0], players[0][0]);
    EXPECT_EQ(sessions[0][1], "1");
    EXPECT_EQ(sessions[0][2], "win");
    EXPECT_EQ(sessions[0][3], "Google Store");
    EXPECT_TRUE(rows(db, "SELECT * FROM QuellixAds").empty()) << "the first games show no interstitial";
}

}  // namespace
