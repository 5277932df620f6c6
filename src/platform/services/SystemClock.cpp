#include "platform/services/SystemClock.h"

#include <ctime>

namespace quellix::platform {

LocalDateTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return LocalDateTime::fromSeconds(static_cast<long long>(t));  // UTC at worst
    LocalDateTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second would not round-trip through the text forms
    return out;
}

}  // namespace quellix::platform
