// The preferences file reader: any bytes as preferences.cfg, opened and read back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"

namespace {
std::filesystem::path dir() {
    static const std::filesystem::path d = [] {
        // A file is written per input: keep it in memory where the system offers a tmpfs.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        auto p = base / ("quellix_prefs_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static quellix::platform::Log log;
    log.clear();
    {
        std::ofstream out(dir() / "preferences.cfg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quellix::platform::Preferences prefs;
    prefs.open(dir(), log);
    for (const char* key : {"music_volume", "window_mode", "hand", "subtitles", "x"}) {
        (void)prefs.getInt(key);
        (void)prefs.getFloat(key);
        (void)prefs.getBool(key);
        (void)prefs.getString(key);
    }
    return 0;
}
