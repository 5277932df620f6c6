/*
 * Works out the data and configuration directories from the environment without creating them. An
 * absolute XDG variable wins; otherwise the fallback is joined to the home directory.
 */
#include "platform/services/Directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quellix::platform {

namespace {

std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    // HOME can be missing under some service managers; the password database still knows.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, hence the test of found.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::filesystem::path baseDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v && *v == '/') return std::filesystem::path(v) / "quellix";
    std::filesystem::path home = homeDir();
    // Without this, the join would give a path relative to the working directory.
    if (home.empty()) return {};
    return home / fallbackUnderHome / "quellix";
}

}  // namespace

std::filesystem::path defaultDataDir() { return baseDir("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path defaultConfigDir() { return baseDir("XDG_CONFIG_HOME", ".config"); }

}  // namespace quellix::platform
