// The progress store against a real SQLite file in a temporary directory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "support/TempDir.h"
#include "platform/core/CompilerQuirks.h"

using namespace quellix::platform;
using quellix::testing::TempDir;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SettingsStoreTest, TypedValuesSurviveReopen) {
    TempDir dir;
    const std::string hostileKey = "x'); DROP TABLE settings; --";
    const std::string longText(100000, 'q');
    const std::string nulText("a\0b", 3);
    {
        Log log;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.path(), log));
        EXPECT_TRUE(s.persistent());
        for (int v : {0, -1, INT_MIN, INT_MAX}) ASSERT_TRUE(s.setInt("int_" + std::to_string(v), v));
        ASSERT_TRUE(s.setFloat("f_tenth", 0.1f));
        ASSERT_TRUE(s.setFloat("f_integral", 120.f));  // must stay a float, not turn into an int
        ASSERT_TRUE(s.setFloat("f_big", 3.0e38f));
        ASSERT_TRUE(s.setFloat("f_tiny", 1.0e-45f));
        ASSERT_TRUE(s.setString("dt_Date", "Tuesday, 17 December 2019"));
        ASSERT_TRUE(s.setString("empty", ""));
        ASSERT_TRUE(s.setString("long", longText));
        ASSERT_TRUE(s.setString("nul", nulText));
        ASSERT_TRUE(s.setString("utf8", "Mond \xC3\xBC \xE2\x98\x85"));
        ASSERT_TRUE(s.setInt(hostileKey, 7));
        ASSERT_TRUE(s.setInt("power", 5));
        ASSERT_TRUE(s.setInt("power", 4));  // overwrite
        EXPECT_EQ(s.getInt("power"), 4);
        EXPECT_TRUE(log.lines().empty());
    }
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    for (int v : {0, -1, INT_MIN, INT_MAX}) EXPECT_EQ(s.getInt("int_" + std::to_string(v), 99), v);
    EXPECT_EQ(s.getFloat("f_tenth"), 0.1f);
    EXPECT_EQ(s.getFloat("f_integral"), 120.f);
    EXPECT_EQ(s.getFloat("f_big"), 3.0e38f);
    EXPECT_EQ(s.getFloat("f_tiny"), 1.0e-45f);
    EXPECT_EQ(s.getString("dt_Date"), "Tuesday, 17 December 2019");
    EXPECT_TRUE(s.hasKey("empty"));
    EXPECT_EQ(s.getString("empty", "def"), "");
    EXPECT_EQ(s.getString("long"), longText);
    EXPECT_EQ(s.getString("nul"), nulText);
    EXPECT_EQ(s.getString("utf8"), "Mond \xC3\xBC \xE2\x98\x85");
    EXPECT_EQ(s.getInt(hostileKey), 7);
    EXPECT_EQ(s.getInt("power"), 4);
    EXPECT_TRUE(s.verifyIntegrity());
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsStoreTest, AbsentKeysGiveDefaultsAndCaseMatters) {
    TempDir dir;
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    ASSERT_TRUE(s.setInt("power", 5));
    EXPECT_EQ(s.getInt("Power"), 0);
    EXPECT_EQ(s.getInt("pow_lvl_3", 1), 1);
    EXPECT_EQ(s.getFloat("total_minute"), 0.f);
    EXPECT_EQ(s.getFloat("total_minute", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("dt_Time"), "");
    EXPECT_EQ(s.getString("dt_Time", "x"), "x");
    EXPECT_FALSE(s.hasKey("dt_Time"));
    EXPECT_TRUE(log.lines().empty());  // absent is normal, not worth a line
}

TEST(SettingsStoreTest, DeleteKeyAndDeleteAllReachTheFile) {
    TempDir dir;
    {
        Log log;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.path(), log));
        s.setInt("a", 1);
        s.setFloat("b", 2.f);
        s.setString("c", "3");
        EXPECT_TRUE(s.deleteKey("a"));
        EXPECT_TRUE(s.deleteKey("never_written"));
        EXPECT_FALSE(s.hasKey("a"));
    }
    {
        Log log;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.path(), log));
        EXPECT_FALSE(s.hasKey("a"));
        EXPECT_EQ(s.getFloat("b"), 2.f);
        EXPECT_TRUE(s.deleteAll());
        EXPECT_FALSE(s.hasKey("b"));
        EXPECT_EQ(s.getString("c", "gone"), "gone");
        EXPECT_TRUE(s.setInt("very_first_start", 1));  // the store is usable after a reset
    }
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    EXPECT_FALSE(s.hasKey("b"));
    EXPECT_FALSE(s.hasKey("c"));
    EXPECT_EQ(s.getInt("very_first_start"), 1);
}

TEST(SettingsStoreTest, WrongTypeReadGivesDefaultAndOneLogLine) {
    TempDir dir;
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    s.setFloat("total_minute", 3.5f);
    s.setInt("power", 5);
    s.setString("dt_Date", "Tuesday, 17 December 2019");

    EXPECT_EQ(s.getInt("total_minute", -1), -1);
    EXPECT_EQ(s.getInt("total_minute", -1), -1);
    EXPECT_EQ(log.count("\"total_minute\" holds a float but was read as an integer"), 1u);
    EXPECT_EQ(s.getFloat("power", 9.f), 9.f);
    EXPECT_TRUE(log.contains("\"power\" holds an integer but was read as a float"));
    EXPECT_EQ(s.getString("power", "d"), "d");
    EXPECT_EQ(s.getInt("dt_Date", 4), 4);
    EXPECT_TRUE(log.contains("\"dt_Date\" holds a text but was read as an integer"));
    // Still the right value for the right type.
    EXPECT_EQ(s.getFloat("total_minute"), 3.5f);
    EXPECT_EQ(s.getInt("power"), 5);

    // A write changes the key's type and re-arms the message.
    s.setString("total_minute", "lots");
    EXPECT_EQ(s.getString("total_minute"), "lots");
    EXPECT_EQ(s.getFloat("total_minute", 1.f), 1.f);
    EXPECT_TRUE(log.contains("\"total_minute\" holds a text but was read as a float"));
    Log log2;
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(dir.path(), log2));
    EXPECT_EQ(reopened.getString("total_minute"), "lots");
}

TEST(SettingsStoreTest, UnusableDirectoryFallsBackToMemory) {
    TempDir dir;
    // A regular file where a directory should be: no permission trick, so it holds for root too.
    std::ofstream(dir / "blocker") << "not a directory";
    Log log;
    SettingsStore s;
    EXPECT_FALSE(s.open(dir / "blocker" / "quellix", log));
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(log.contains("progress is kept in memory only this run"));
    EXPECT_TRUE(s.setInt("power", 5));
    EXPECT_EQ(s.getInt("power"), 5);
    EXPECT_TRUE(s.deleteAll());
    EXPECT_FALSE(s.hasKey("power"));

    Log log2;
    SettingsStore none;
    EXPECT_FALSE(none.open({}, log2));
    EXPECT_TRUE(log2.contains("no data directory"));
}

TEST(SettingsStoreTest, DamagedFileIsReportedAndLeftUntouched) {
    TempDir dir;
    const std::string garbage(8192, '\x5a');
    std::ofstream(dir / "progress.db", std::ios::binary) << garbage;
    Log log;
    SettingsStore s;
    EXPECT_FALSE(s.open(dir.path(), log));
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(log.contains("progress.db"));
    EXPECT_TRUE(log.contains("progress is kept in memory only this run"));
    EXPECT_TRUE(s.setInt("power", 5));
    EXPECT_EQ(s.getInt("power"), 5);
    s.close();
    EXPECT_EQ(readFile(dir / "progress.db"), garbage);
}

// --- kill at random moments ------------------------------------------------------

// The i-th write of the sequence. Every fourth one overwrites the same key, so the test
// also sees updates, not only inserts, cut short.
bool writeStep(SettingsStore& s, int i) {
    switch (i % 4) {
        case 0: return s.setInt("i" + std::to_string(i), i * 7 - 3000);
        case 1: return s.setFloat("f" + std::to_string(i), static_cast<float>(i) * 0.37f);
        case 2: return s.setString("s" + std::to_string(i), "text " + std::to_string(i) + " \xC3\xBC");
        default: return s.setInt("counter", i);
    }
}

// Checks every write up to lastAcked; the one after it may or may not have landed.
void expectWritesPresent(const SettingsStore& s, int lastAcked) {
    int lastCounter = -1;
    for (int i = 0; i <= lastAcked; ++i) {
        switch (i % 4) {
            QX_BOGUS_RESTRICT_BEGIN
            case 0: ASSERT_EQ(s.getInt("i" + std::to_string(i), INT_MIN), i * 7 - 3000) << i; break;
            case 1: ASSERT_EQ(s.getFloat("f" + std::to_string(i), NAN), static_cast<float>(i) * 0.37f) << i; break;
            case 2: ASSERT_EQ(s.getString("s" + std::to_string(i)), "text " + std::to_string(i) + " \xC3\xBC") << i; break;
            QX_BOGUS_RESTRICT_END
            default: lastCounter = i;
        }
    }
    const int inFlight = lastAcked + 1;
    const int counter = s.getInt("counter", -1);
    if (inFlight % 4 == 3)
        EXPECT_TRUE(counter == lastCounter || counter == inFlight) << counter;
    else
        EXPECT_EQ(counter, lastCounter);
}

[[noreturn]] void runWriter(const std::filesystem::path& dir, int first, int fd) {
    Log log;
    SettingsStore s;
    if (!s.open(dir, log)) _exit(2);
    for (int i = first;; ++i) {
        if (!writeStep(s, i)) _exit(3);
        const std::int32_t ack = i;
        if (::write(fd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(4);
    }
}

TEST(SettingsStoreTest, KilledWriterLosesNoAcknowledgedWrite) {
    TempDir dir;
    std::mt19937 rng(20191217);
    int lastAcked = -1;
    for (int round = 0; round < 16; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(dir.path(), lastAcked + 1, fds[1]);
        }
        ::close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 120)(rng);
        const int delayUs = std::uniform_int_distribution<int>(0, 3000)(rng);
        int seen = 0;
        bool killed = false;
        std::int32_t ack;
        while (true) {
            if (!killed && seen >= killAfter) {
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                ::kill(pid, SIGKILL);
                killed = true;
            }
            // Acks written before the kill are still in the pipe; reading on to EOF collects them.
            const ssize_t n = ::read(fds[0], &ack, sizeof ack);
            if (n <= 0) break;
            ASSERT_EQ(n, static_cast<ssize_t>(sizeof ack));
            ASSERT_EQ(ack, lastAcked + 1);
            lastAcked = ack;
            ++seen;
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;

        Log log;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.path(), log)) << (log.lines().empty() ? "" : log.lines().back());
        ASSERT_TRUE(s.verifyIntegrity()) << "round " << round;
        expectWritesPresent(s, lastAcked);
        EXPECT_TRUE(log.lines().empty());
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(lastAcked, 8);
}

}  // namespace
