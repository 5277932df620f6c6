// The mine layout parser: any bytes as a MineLevel text, split and every mine read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/MineLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto mines = quellix::MineLayout::split(text);
    if (mines.size() != quellix::MineLayout::count(text)) __builtin_trap();
    for (const std::string& m : mines) {
        quellix::MineLayout::Mine mine;
        std::string error;
        if (quellix::MineLayout::parse(m, mine, error)) {
            if (mine.spheres() < 1) __builtin_trap();
            for (int id : mine.ids)
                if (id < 1 || id > 6) __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();  // a refusal always says why
        }
    }
    return 0;
}
