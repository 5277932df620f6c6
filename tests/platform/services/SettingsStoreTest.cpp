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

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "platform/core/Log.h"
#include "platform/services/DirectoryLock.h"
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

TEST(SettingsStoreTest, WrongTypeReadsAsTheWantedTypeWhereItCan) {
    TempDir dir;
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    s.setString("text_one", "1");
    s.setString("text_spaced", " 42 ");
    s.setString("text_word", "yes");
    s.setString("text_huge", "99999999999");
    s.setFloat("float_whole", 120.f);
    s.setFloat("float_part", 3.5f);
    s.setString("text_float", "2.25");
    s.setInt("int_seven", 7);
    const struct {
        const char* key;
        int asInt;      // read with the default -1
        float asFloat;  // read with the default -1
    } cases[] = {
        {"text_one", 1, 1.f},   {"text_spaced", 42, 42.f}, {"text_word", -1, -1.f}, {"text_huge", -1, 99999999999.f},
        {"float_whole", 120, 120.f}, {"float_part", -1, 3.5f},  {"text_float", -1, 2.25f}, {"int_seven", 7, 7.f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(s.getFloat(c.key, -1.f), c.asFloat) << c.key;
    }
    EXPECT_EQ(s.getString("int_seven"), "7");
    EXPECT_EQ(s.getString("float_part"), "3.5");
    // One line per key however often it is read, saying what it was read as.
    s.getInt("text_one");
    EXPECT_EQ(log.count("\"text_one\" holds a text but was read as an integer; read as 1"), 1u);
    EXPECT_EQ(log.count("\"text_word\" holds a text but was read as an integer; the default is used"), 1u);
    EXPECT_FALSE(s.tryInt("text_word").has_value());
    EXPECT_TRUE(s.hasKey("text_word"));
    // Nothing is rewritten by reading: the file keeps the text.
    s.close();
    Log log2;
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(dir.path(), log2));
    EXPECT_EQ(reopened.getString("text_one"), "1");
}

TEST(SettingsStoreTest, IntegersOutsideTheirRangeReadClampedWithOneLine) {
    TempDir dir;
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    s.setIntRange("data_StarChest_Stars", 0, 20);
    s.setIntRange("jewelry", 0, 999999999);
    s.setInt("data_StarChest_Stars", 100);
    s.setInt("jewelry", INT_MAX);
    s.setString("power", "-3");
    s.setIntRange("power", 0, 999999999);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.getInt("data_StarChest_Stars"), 20);
        EXPECT_EQ(s.getInt("jewelry"), 999999999);
    }
    EXPECT_EQ(s.getInt("power"), 0);
    EXPECT_EQ(log.count("\"data_StarChest_Stars\" holds 100, outside 0 to 20; read as 20"), 1u);
    EXPECT_EQ(log.count("\"jewelry\" holds 2147483647"), 1u);
    EXPECT_EQ(s.getInt("absent_with_no_range", -5), -5);
    s.setInt("data_StarChest_Stars", 12);
    EXPECT_EQ(s.getInt("data_StarChest_Stars"), 12);
}

// --- what open() makes of what it finds ---------------------------------------------

std::filesystem::path storeFile(const std::filesystem::path& dir) { return dir / SettingsStore::kFileName; }

// A store of ours with a player's progress in it: 21 levels, power 3.
void makeProgress(const std::filesystem::path& dir, int extraTexts = 0) {
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir, log));
    for (int n = 1; n <= 21; ++n) s.setInt("lvl_" + std::to_string(n), 1);
    s.setInt("very_first_start", 1);
    s.setInt("power", 3);
    SettingsStore::Batch notes;
    for (int i = 0; i < extraTexts; ++i) notes.setString("note_" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(s.apply(notes));
}

void sqlOn(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Every entry under root, not following links: regular files by a hash of their bytes, links by
// target, directories by name. The lock file is ours to make and is left out.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        const auto& p = it->path();
        if (p.filename() == DirectoryLock::kFileName) continue;
        const auto st = it->symlink_status();
        if (std::filesystem::is_symlink(st)) out[p.string()] = "link " + std::filesystem::read_symlink(p).string();
        else if (std::filesystem::is_directory(st)) out[p.string()] = "dir";
        else {
            const std::string bytes = readFile(p);
            out[p.string()] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return out;
}

TEST(SettingsStoreTest, WhatOpenMakesOfWhatItFinds) {
    using T = SettingsStore::Trouble;
    const struct {
        const char* situation;
        std::function<void(const std::filesystem::path& dir)> make;
        T trouble;
        bool progressRead;  // the 21 levels and power 3 are there to play with
        bool untouched;     // every byte under the directory as it was
    } cases[] = {
        {"nothing yet", [](const auto&) {}, T::None, false, false},
        {"our own store", [](const auto& d) { makeProgress(d); }, T::None, true, false},
        {"a store from before the application id",
         [](const auto& d) {
             makeProgress(d);
             sqlOn(storeFile(d), "PRAGMA application_id=0; PRAGMA user_version=0");
         },
         T::None, true, false},
        {"an empty file (a creation cut short)", [](const auto& d) { std::ofstream(storeFile(d)); }, T::None, false,
         false},
        {"a half-made file beside no store",
         [](const auto& d) { std::ofstream(storeFile(d).string() + ".new") << "half"; }, T::None, false, false},
        {"random bytes",
         [](const auto& d) {
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             std::ofstream(storeFile(d), std::ios::binary) << bytes;
         },
         T::Damaged, false, true},
        {"truncated inside its pages",
         [](const auto& d) {
             makeProgress(d, 300);
             std::filesystem::resize_file(storeFile(d), 3 * 4096);
         },
         T::Damaged, false, true},
        {"truncated inside its header",
         [](const auto& d) {
             makeProgress(d);
             std::filesystem::resize_file(storeFile(d), 50);
         },
         T::Damaged, false, true},
        {"a directory",
         [](const auto& d) {
             std::filesystem::create_directory(storeFile(d));
             std::ofstream(storeFile(d) / "inside") << "x";
         },
         T::NotOurs, false, true},
        {"another program's database",
         [](const auto& d) { sqlOn(storeFile(d), "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); "
                                                 "INSERT INTO notes(body) VALUES('keep me')"); },
         T::NotOurs, false, true},
        {"a table of our name in another shape",
         [](const auto& d) { sqlOn(storeFile(d), "CREATE TABLE settings(k TEXT, v TEXT); INSERT INTO settings VALUES('a','b')"); },
         T::NotOurs, false, true},
        {"our table under another application id",
         [](const auto& d) {
             makeProgress(d);
             sqlOn(storeFile(d), "PRAGMA application_id=1234");
         },
         T::NotOurs, false, true},
        {"a store of a newer version",
         [](const auto& d) {
             makeProgress(d);
             sqlOn(storeFile(d), "PRAGMA user_version=99");
         },
         T::NotOurs, false, true},
        {"a symbolic link to a store elsewhere",
         [](const auto& d) {
             const auto elsewhere = d.parent_path() / "elsewhere";
             std::filesystem::create_directory(elsewhere);
             makeProgress(elsewhere);
             std::filesystem::create_symlink(storeFile(elsewhere), storeFile(d));
         },
         T::NotOurs, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        TempDir root;
        const auto dir = root / "data";
        std::filesystem::create_directory(dir);
        c.make(dir);
        const auto before = snapshot(root.path());
        {
            Log log;
            SettingsStore s;
            EXPECT_EQ(s.open(dir, log), c.trouble == T::None);
            EXPECT_EQ(s.trouble(), c.trouble) << troubleName(s.trouble()) << ": " << s.troubleText();
            EXPECT_EQ(s.getInt("lvl_21") == 1 && s.getInt("power") == 3, c.progressRead);
            if (c.trouble != T::None) {
                EXPECT_NE(s.troubleText().find(dir.string()), std::string::npos) << s.troubleText();
                EXPECT_TRUE(log.contains("progress is kept in memory only this run"));
                EXPECT_TRUE(s.fileFound());
            }
            // Writes go on in memory either way.
            EXPECT_TRUE(s.setInt("power", 4));
            EXPECT_EQ(s.getInt("power"), 4);
        }
        if (c.untouched) {
            EXPECT_EQ(snapshot(root.path()), before);
        }
        if (c.trouble == T::None) {
            // A store we could use is ours from now on: our id, and what was written.
            Log log;
            SettingsStore again;
            ASSERT_TRUE(again.open(dir, log));
            EXPECT_EQ(again.getInt("power"), 4);
            const std::string header = readFile(storeFile(dir)).substr(68, 4);
            EXPECT_EQ(header, std::string("QXPS")) << "application id";
            EXPECT_FALSE(std::filesystem::exists(storeFile(dir).string() + ".new"));
        }
    }
}

TEST(SettingsStoreTest, ADataDirectoryThatCannotBeOneIsSaid) {
    TempDir root;
    std::ofstream(root / "a_file") << "not a directory";
    const std::filesystem::path dirs[] = {root / "a_file", root / "a_file" / "below", {}};
    for (const auto& dir : dirs) {
        Log log;
        SettingsStore s;
        EXPECT_FALSE(s.open(dir, log)) << dir;
        EXPECT_EQ(s.trouble(), SettingsStore::Trouble::NoDirectory) << dir;
        EXPECT_FALSE(s.fileFound());
        EXPECT_NE(s.troubleText().find(dir.string()), std::string::npos) << s.troubleText();
        EXPECT_TRUE(s.setInt("power", 5));
        EXPECT_EQ(s.getInt("power"), 5);
    }
    EXPECT_EQ(readFile(root / "a_file"), "not a directory");
}

TEST(SettingsStoreTest, ASecondStoreOnTheDirectoryReadsButNeverWrites) {
    TempDir dir;
    makeProgress(dir.path());
    Log log1, log2;
    SettingsStore first, second;
    ASSERT_TRUE(first.open(dir.path(), log1));
    EXPECT_FALSE(second.open(dir.path(), log2));
    EXPECT_EQ(second.trouble(), SettingsStore::Trouble::InUse);
    EXPECT_NE(second.troubleText().find("Another copy of the game is running"), std::string::npos);
    EXPECT_EQ(second.getInt("lvl_21"), 1);
    EXPECT_EQ(second.getInt("power"), 3);
    second.setInt("power", 0);
    second.deleteAll();
    ASSERT_TRUE(first.setInt("jewelry", 40));
    second.close();
    first.close();

    Log log3;
    SettingsStore later;  // the lock went with the stores
    ASSERT_TRUE(later.open(dir.path(), log3));
    EXPECT_EQ(later.getInt("power"), 3);
    EXPECT_EQ(later.getInt("jewelry"), 40);
    EXPECT_EQ(later.getInt("lvl_21"), 1);
}

// Runs body in a child process and returns its exit code (or -1 when it did not exit).
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) _exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SettingsStoreTest, AReadOnlyDirectoryIsReadAndSaidNotWritten) {
    TempDir root;
    const auto dir = root / "data";
    std::filesystem::create_directory(dir);
    makeProgress(dir);
    ::chmod(dir.c_str(), 0555);
    ::chmod(root.path().c_str(), 0755);
    const auto before = snapshot(dir);
    // Root writes anywhere: the check runs as an unprivileged user when it can switch.
    const int code = inChild([&]() -> int {
        if (::geteuid() == 0 && ::setuid(65534) != 0) return 77;
        if (::access(dir.c_str(), W_OK) == 0) return 77;
        Log log;
        SettingsStore s;
        if (s.open(dir, log)) return 1;
        if (s.trouble() != SettingsStore::Trouble::ReadOnly) {
            std::fprintf(stderr, "%s\n", s.troubleText().c_str());
            return 20 + static_cast<int>(s.trouble());
        }
        if (s.getInt("lvl_21") != 1 || s.getInt("power") != 3) return 3;
        if (s.troubleText().find(dir.string()) == std::string::npos) return 4;
        s.setInt("power", 1);
        return 0;
    });
    ::chmod(dir.c_str(), 0755);
    if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(snapshot(dir), before);
}

TEST(SettingsStoreTest, FailedWritesAreKeptCountedOnceAndCatchUpAtTheNextChange) {
    TempDir dir;
    makeProgress(dir.path());
    // The child's file size limit stands in for a disk that fills up during play.
    const int code = inChild([&]() -> int {
        ::signal(SIGXFSZ, SIG_IGN);
        Log log;
        SettingsStore s;
        if (!s.open(dir.path(), log)) return 1;
        if (!s.setInt("lvl_22", 1)) return 2;
        std::uintmax_t biggest = 0;
        for (const char* suffix : {"", "-wal"})
            biggest = std::max<std::uintmax_t>(biggest, std::filesystem::file_size(storeFile(dir.path()).string() + suffix));
        rlimit full{static_cast<rlim_t>(biggest), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) return 3;
        if (s.setInt("lvl_23", 1)) return 4;  // refused ...
        if (s.getInt("lvl_23") != 1) return 5;  // ... but the run keeps it
        if (s.setInt("lvl_24", 1) || s.setInt("power", 9)) return 6;
        if (s.writeFailures() != 1 || !s.writesPending() || s.writeError().empty()) return 7;
        if (log.count("could not write") < 3) return 8;
        rlimit room{RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &room) != 0) return 9;
        if (!s.setInt("jewelry", 77)) return 10;  // the next change takes the waiting ones along
        if (s.writesPending() || !log.contains("progress is saved again")) return 11;
        return 0;
    });
    ASSERT_EQ(code, 0);
    Log log;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.path(), log));
    for (const char* key : {"lvl_22", "lvl_23", "lvl_24"}) EXPECT_EQ(s.getInt(key), 1) << key;
    EXPECT_EQ(s.getInt("power"), 9);
    EXPECT_EQ(s.getInt("jewelry"), 77);
    EXPECT_TRUE(s.verifyIntegrity());
}

TEST(SettingsStoreTest, AFullDiskAtTheFirstStartIsSaid) {
    TempDir dir;
    const int code = inChild([&]() -> int {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return 3;
        Log log;
        SettingsStore s;
        if (s.open(dir.path(), log)) return 1;
        if (s.trouble() != SettingsStore::Trouble::DiskFull) return 10 + static_cast<int>(s.trouble());
        if (s.fileFound()) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(storeFile(dir.path())));
    EXPECT_FALSE(std::filesystem::exists(storeFile(dir.path()).string() + ".new"));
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
