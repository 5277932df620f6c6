/*
 * Converts between calendar fields, seconds counted from 1970-01-01 and a fixed English text form.
 * Dates pass through a day number, from which both the weekday and the seconds follow. The parsers
 * eat their text from the front piece by piece and accept it only when nothing is left over, so
 * they read back what the formatters write.
 */
#include "platform/services/Clock.h"

#include <array>
#include <cstdio>

namespace quellix::platform {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",
                                                      "May",     "June",     "July",      "August",
                                                      "September", "October", "November", "December"};

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (H. Hinnant's civil-calendar algorithm).
long long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so a leap day falls at the year's end and January and February
    // belong to the year before. 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306, doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // (153 * month + 2) / 5 gives the days before a month counted from March as 0: 0 for March, 31
    // for April, 61 for May.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same March-based years. Day 0 gives doe 135080, yoe 369,
// doy 306 and mp 10, which is January 1, and the year goes up by one to 1970.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds down where C++ division rounds towards zero, so times before 1970 keep a non-negative
// rest: second -1 is day -1 with 86399 left, 23:59:59.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Exactly n ASCII digits at the front of text, consumed.
bool digits(std::string_view& text, int n, int& out) {
    // On failure text is left as it was, but out may already hold part of the number.
    if (text.size() < static_cast<std::size_t>(n)) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    text.remove_prefix(static_cast<std::size_t>(n));
    return true;
}

bool literal(std::string_view& text, std::string_view lit) {
    if (!text.starts_with(lit)) return false;
    text.remove_prefix(lit.size());
    return true;
}

// One of the names, consumed; its index or -1.
template <std::size_t N>
int name(std::string_view& text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (literal(text, names[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool LocalDateTime::valid() const {
    // The month is checked before daysInMonth, which uses it as an array index.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

int LocalDateTime::weekday() const {
    const long long days = daysFromCivil(year, month, day);
    // days % 7 can be as low as -6; adding 11 (4 for Thursday plus 7) keeps the sum positive. Day
    // -1 gives 10 % 7 = 3, Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

long long LocalDateTime::toSeconds() const {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::fromSeconds(long long seconds) {
    LocalDateTime t;
    const long long days = floorDiv(seconds, 86400);
    const long long rest = seconds - days * 86400;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string Clock::formatLongDate(const LocalDateTime& t) {
    // Also keeps the weekday and month lookups below inside their tables.
    if (!t.valid()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, ", %02d ", t.day);
    std::string out(kWeekdays[static_cast<std::size_t>(t.weekday())]);
    out += buf;
    out += kMonths[static_cast<std::size_t>(t.month - 1)];
    std::snprintf(buf, sizeof buf, " %04d", t.year);
    out += buf;
    return out;
}

std::string Clock::formatLongTime(const LocalDateTime& t) {
    if (!t.valid()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::optional<LocalDateTime> Clock::parseLongDate(std::string_view text) {
    LocalDateTime t;
    // valid() checks the time fields too, so they need values in range; a date alone means
    // midnight.
    t.hour = t.minute = t.second = 0;
    const int weekday = name(text, kWeekdays);
    if (weekday < 0 || !literal(text, ", ") || !digits(text, 2, t.day) || !literal(text, " ")) return std::nullopt;
    const int month = name(text, kMonths);
    if (month < 0 || !literal(text, " ") || !digits(text, 4, t.year) || !text.empty()) return std::nullopt;
    t.month = month + 1;
    // The weekday can be checked only once the whole date is known; a name that disagrees with the
    // date rejects the text.
    if (!t.valid() || t.weekday() != weekday) return std::nullopt;
    return t;
}

std::optional<int> Clock::parseLongTime(std::string_view text) {
    int h, m, s;
    if (!digits(text, 2, h) || !literal(text, ":") || !digits(text, 2, m) || !literal(text, ":") ||
        !digits(text, 2, s) || !text.empty())
        return std::nullopt;
    // No lower bounds are needed, as digits() accepts no sign.
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    return h * 3600 + m * 60 + s;
}

std::optional<LocalDateTime> Clock::parseStamp(std::string_view longDate, std::string_view longTime) {
    std::optional<LocalDateTime> date = parseLongDate(longDate);
    const std::optional<int> time = parseLongTime(longTime);
    if (!date || !time) return std::nullopt;
    // Splits the seconds of the day again: 45296 becomes 12:34:56.
    date->hour = *time / 3600;
    date->minute = *time / 60 % 60;
    date->second = *time % 60;
    return date;
}

}  // namespace quellix::platform
