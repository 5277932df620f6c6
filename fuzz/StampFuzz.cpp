// The clock's stamp parser: the bytes split at the first newline into the date text and
// the time text of a stored stamp.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/Clock.h"

using quellix::platform::Clock;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = all.find('\n');
    const std::string_view date = all.substr(0, nl);
    const std::string_view time = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
    (void)Clock::parseLongDate(date);
    (void)Clock::parseLongTime(time);
    if (const auto stamp = Clock::parseStamp(date, time)) {
        // A stamp that reads is one the clock could have written: it reads back the same.
        const auto again = Clock::parseStamp(Clock::formatLongDate(*stamp), Clock::formatLongTime(*stamp));
        if (!again || !(*again == *stamp)) __builtin_trap();
    }
    return 0;
}
