// The real binary on a data directory whose store cannot save: a run without a screen
// says so on stderr before it starts, never reports progress as kept, and a second copy
// does not start at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/services/DirectoryLock.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

Outcome run(const std::string& args) {
    const std::string cmd = std::string(QUELLIX_BINARY) + " " + args + " 2>&1";
    Outcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreRunTest, AHeadlessRunSaysWhatBecomesOfItsProgress) {
    using quellix::platform::DirectoryLock;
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
        quellix::testing::TempDir root;
        const std::filesystem::path data = c.make(root.path());
        DirectoryLock other;
        if (c.code == 2) {
            ASSERT_EQ(other.acquire(data), DirectoryLock::State::Held);
        }
        const std::string store = bytesOf(data / "progress.db");
        const Outcome r = run("--headless --frames 20 --report --data-dir '" + data.string() + "'");
        EXPECT_EQ(r.exitCode, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        if (c.code == 0) {
            EXPECT_NE(r.out.find(c.saved ? "\"progress_saved\":true" : "\"progress_saved\":false"), std::string::npos)
                << r.out;
        }
        if (!c.saved) {
            EXPECT_EQ(bytesOf(data / "progress.db"), store) << "left as it was";
        }
    }
}

}  // namespace
