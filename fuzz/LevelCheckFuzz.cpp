// The level checker: any bytes as a text to check, as --check-level does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menu/LevelTable.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static quellix::platform::Log log;
    log.clear();
    (void)quellix::LevelTable::checkText(std::string_view(reinterpret_cast<const char*>(data), size), log);
    return 0;
}
