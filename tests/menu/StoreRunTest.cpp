// The real binary on a data directory whose store cannot save: a run without a screen
// says so on stderr before it starts, never reports progress as kept, and a second copy
// does not start at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/services/DirectoryLock.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

using Outcome = quellix::testing::RunOutcome;
constexpr auto& run = quellix::testing::runGame;

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreRunTest, AHeadlessRunSaysWhatBecomesOfItsProgress) {
    using quellix::platform::DirectoryLock;
    // Each make() prepares the root and returns the path to pass on. Exit code 0 means the run
    // went ahead, saved or not; 2 means it refused to start, and also tells the loop to hold the
    // lock.
    const struct {
        const char* situation;
        std::function<std::filesystem::path(const std::filesystem::path& root)> make;  // gives --data-dir
        int code;
        const char* says;
        bool saved;
    } cases[] = {
        {"a fresh directory", [](const auto& root) { return root / "data"; }, 0, "\"progress_saved\":true", true},
        {"random bytes as the store",
         [](const auto& root) {
             std::filesystem::create_directory(root / "data");
             std::ofstream(root / "data" / "progress.db", std::ios::binary) << std::string(5000, '\x77');
             return root / "data";
         },
         0, "progress is not saved this run: The progress file", false},
        {"a file as the data directory",
         [](const auto& root) {
             std::ofstream(root / "data") << "a file";
             return root / "data";
         },
         0, "cannot be used: it is not a directory", false},
        {"another copy running",
         [](const auto& root) {
             std::filesystem::create_directory(root / "data");
             return root / "data";
         },
         2, "another copy of the game is running with the data directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // A new root for each case, so no store or file carries over. The lock below is declared
        // after it and is therefore destroyed first, before its directory is removed.
        quellix::testing::TempDir root;
        const std::filesystem::path data = c.make(root.path());
        DirectoryLock other;
        if (c.code == 2) {
            // Taken by this process before the game starts as another one, so the game finds the
            // directory already in use.
            ASSERT_EQ(other.acquire(data), DirectoryLock::State::Held);
        }
        // A missing or unopenable file reads as empty. For the random bytes the later comparison
        // proves they were left alone; for the other unsaved cases it shows that no store content
        // appeared.
        const std::string store = bytesOf(data / "progress.db");
        const Outcome r = run("--headless --frames 20 --report --data-dir '" + data.string() + "'");
        EXPECT_EQ(r.exitCode, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // The saved flag is looked for only in runs that went ahead; a refused start is judged by
        // its exit code and message.
        if (c.code == 0) {
            EXPECT_NE(r.out.find(c.saved ? "\"progress_saved\":true" : "\"progress_saved\":false"), std::string::npos)
                << r.out;
        }
        if (!c.saved) {
            EXPECT_EQ(bytesOf(data / "progress.db"), store) << "left as it was";
        }
    }
}

TEST(StoreRunTest, StoredValuesOutOfRangeAreClampedAndTheCampaignGoesOn) {
    quellix::testing::TempDir root;
    const std::string data = (root / "data").string();
    // A run of two frames lets the game create its own store, so the statement below finds the
    // settings table in place.
    ASSERT_EQ(run("--headless --frames 2 --data-dir '" + data + "'").exitCode, 0);
    // A full chest five times over, and jewelry on both sides of the crediting near the
    // integer limit: the menu's sums would wrap negative.
    const std::string sql =
        "INSERT OR REPLACE INTO settings VALUES('tutorial',0,1),('data_StarChest_Stars',0,100),"
        "('jewelry',0,2147483600),('jewelry_add',0,2147483000)";
    sqlite3* db = nullptr;
    // The rows are written through SQLite directly, which bypasses the game's own setters; only
    // its reading code can bring the values into range.
    ASSERT_EQ(sqlite3_open((root / "data" / "progress.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The connection is closed before the game starts, so the second run does not share the
    // database with it.
    sqlite3_close(db);

    const Outcome r = run("--headless --autoplay --max-seconds 240 --report --log --data-dir '" + data + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // 100 stars are read as 20, exactly one full chest, which is why the claim further down can
    // happen.
    EXPECT_NE(r.out.find("\"data_StarChest_Stars\" holds 100, outside 0 to 20; read as 20"), std::string::npos) << r.out;
    // The two stored amounts add up to 4294966600, which a 32-bit int would wrap to -696. The
    // report must show the cap of 999999999 instead.
    EXPECT_NE(r.out.find("\"jewelry\":999999999"), std::string::npos) << "saturated, never wrapped";
    EXPECT_NE(r.out.find("Claim_StarChest()"), std::string::npos) << "the full chest is claimed";
    EXPECT_EQ(r.out.find("\"levels_completed\":0,"), std::string::npos) << "levels are played";
}

}  // namespace
