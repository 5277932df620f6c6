#pragma once
// The game in a headset under test: the tests' own OpenXR runtime, loaded by the real
// Khronos loader from its manifest, driven through the commands it exports, and the
// loader's core validation layer on when Debian's package is installed, its findings
// written to a file that each test reads at its end (any VALID_ERROR fails the test).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/xr/HeadsetBackend.h"
#include "support/PixelCheck.h"

namespace quellix::testing {

class TestRuntime {
public:
    using Command = void (*)(const char*);
    using Eye = int (*)(int, const unsigned char**, int*, int*);
    using Value = double (*)(const char*);

    static TestRuntime& get() {
        static TestRuntime r;
        return r;
    }
    bool loaded() const { return command_ && eye_ && value_; }
    void command(const std::string& line) const { command_(line.c_str()); }
    double value(const char* name) const { return value_(name); }
    // An eye's last submitted picture, rows bottom to top (GL's order).
    bool eye(int i, const unsigned char*& rgba, int& w, int& h) const { return eye_(i, &rgba, &w, &h) != 0; }

private:
    TestRuntime() {
        // The loader opens the same file later and gets this very copy, state and all.
        lib_ = dlopen(QUELLIX_TEST_XR_RUNTIME, RTLD_NOW | RTLD_GLOBAL);
        if (!lib_) return;
        command_ = reinterpret_cast<Command>(dlsym(lib_, "quellix_xrt_command"));
        eye_ = reinterpret_cast<Eye>(dlsym(lib_, "quellix_xrt_eye"));
        value_ = reinterpret_cast<Value>(dlsym(lib_, "quellix_xrt_value"));
    }
    void* lib_ = nullptr;
    Command command_ = nullptr;
    Eye eye_ = nullptr;
    Value value_ = nullptr;
};

inline bool validationLayerInstalled() {
    std::error_code ec;
    for (const char* dir : {"/usr/share/openxr/1/api_layers/explicit.d", "/etc/openxr/1/api_layers/explicit.d"})
        if (std::filesystem::exists(std::string(dir) + "/XrApiLayer_core_validation.json", ec) ||
            std::filesystem::exists(std::string(dir) + "/XrApiLayer_core_validation.x86_64-linux-gnu.json", ec))
            return true;
    return false;
}

// Points the loader at the test runtime (with the validation layer) for this process.
class HeadsetEnvironment {
public:
    explicit HeadsetEnvironment(const std::string& eye = "256x256") {
        setenv("XR_RUNTIME_JSON", QUELLIX_TEST_XR_MANIFEST, 1);
        setenv("QUELLIX_XRT_EYE", eye.c_str(), 1);
        unsetenv("QUELLIX_XRT_MODE");
        unsetenv("QUELLIX_XRT_SCRIPT");
        validation_ = validationLayerInstalled();
        if (validation_) {
            report_ = (std::filesystem::temp_directory_path() / ("quellix-xr-validation-" + std::to_string(getpid()) + ".txt")).string();
            std::filesystem::remove(report_);
            setenv("XR_ENABLE_API_LAYERS", "XR_APILAYER_LUNARG_core_validation", 1);
            setenv("XR_CORE_VALIDATION_EXPORT_TYPE", "text", 1);
            setenv("XR_CORE_VALIDATION_FILE_NAME", report_.c_str(), 1);
        }
    }
    ~HeadsetEnvironment() {
        unsetenv("XR_ENABLE_API_LAYERS");
        unsetenv("XR_CORE_VALIDATION_FILE_NAME");
    }
    // What the validation layer reported as errors so far (empty without the layer).
    std::string validationErrors() const {
        if (!validation_) return {};
        std::ifstream in(report_);
        std::string line, errors;
        while (std::getline(in, line))
            if (line.find("VALID_ERROR") != std::string::npos) errors += line + "\n";
        return errors;
    }
    bool validating() const { return validation_; }

private:
    bool validation_ = false;
    std::string report_;
};

inline platform::HeadsetOptions testHeadset() {
    platform::HeadsetOptions o;
    o.window = testWindow(256, 256);
    return o;
}

}  // namespace quellix::testing
