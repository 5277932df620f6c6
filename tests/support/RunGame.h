#pragma once
// Runs the real game binary with a command line and collects what it says and how it
// ends, for tests of the program as a player or a script starts it.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace quellix::testing {

struct RunOutcome {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

inline RunOutcome runGame(const std::string& args) {
    const std::string cmd = std::string(QUELLIX_BINARY) + " " + args + " 2>&1";
    RunOutcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace quellix::testing
