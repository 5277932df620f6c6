// The level text reader: any bytes as a level text, read, derived and judged playable.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/Level.h"
#include "model/LevelRules.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static quellix::platform::Log log;
    log.clear();
    quellix::Level level;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (level.read(text, log)) {
        (void)quellix::LevelRules::unplayable(level);
        // What is read must write back to a text that reads the same.
        quellix::Level again;
        if (!again.read(level.write(), log) || again.write() != level.write()) __builtin_trap();
    }
    return 0;
}
