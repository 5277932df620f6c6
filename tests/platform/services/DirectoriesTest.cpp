// Default data and configuration directories follow the XDG variables, then HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/services/Directories.h"

using namespace quellix::platform;

namespace {

// Sets or unsets an environment variable for the scope of a test.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DirectoriesTest, XdgVariablesThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* data;
        const char* config;
    } cases[] = {
        {"/xdg", "/home/p", "/xdg/quellix", "/xdg/quellix"},
        {nullptr, "/home/p", "/home/p/.local/share/quellix", "/home/p/.config/quellix"},
        {"", "/home/p", "/home/p/.local/share/quellix", "/home/p/.config/quellix"},
        {"relative/dir", "/home/p", "/home/p/.local/share/quellix", "/home/p/.config/quellix"},
    };
    for (const Case& c : cases) {
        EnvOverride home("HOME", c.home);
        EnvOverride data("XDG_DATA_HOME", c.xdg);
        EnvOverride config("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(defaultDataDir(), c.data) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_EQ(defaultConfigDir(), c.config) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
