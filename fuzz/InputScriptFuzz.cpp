// The input script parser: any bytes as a script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "autoplay/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quellix::InputScript script;
    std::string error;
    if (!script.parse(std::string_view(reinterpret_cast<const char*>(data), size), error) && error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
