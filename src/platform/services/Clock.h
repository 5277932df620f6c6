#pragma once
// The local wall clock, behind an interface so that tests and headless runs can set the
// time, and the two text forms in which the game stores a moment:
//
//   long date  "Tuesday, 17 December 2019"  (English weekday, comma, blank, two-digit day,
//                                            English month name, four-digit year)
//   long time  "14:05:09"                   (24-hour clock, two digits each)
//
// A moment is stored as the pair and read back exact to the second. The forms do not
// depend on the process locale, so a stamp written under one language reads under any
// other. Parsing is strict: exactly the form above, a real calendar date, and a weekday
// that matches it; anything else is refused (nullopt), never guessed at.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace quellix::platform {

// A local date and time of day, to the second, in the proleptic Gregorian calendar.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12
    int hour = 0, minute = 0, second = 0;

    // Year 1..9999, a day that exists in its month, 00:00:00..23:59:59.
    bool valid() const;
    // 0 = Sunday … 6 = Saturday.
    int weekday() const;
    // Seconds since 1970-01-01 00:00:00 on this calendar, ignoring time zones and
    // daylight saving: the difference of two values is the wall-clock time between them.
    long long toSeconds() const;
    static LocalDateTime fromSeconds(long long seconds);

    auto operator<=>(const LocalDateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;

    // Empty for a date-time that is not valid().
    static std::string formatLongDate(const LocalDateTime& t);
    static std::string formatLongTime(const LocalDateTime& t);
    // The date at 00:00:00.
    static std::optional<LocalDateTime> parseLongDate(std::string_view text);
    // Seconds since midnight, 0..86399.
    static std::optional<int> parseLongTime(std::string_view text);
    // The date of one text with the time of day of the other: a stored stamp.
    static std::optional<LocalDateTime> parseStamp(std::string_view longDate, std::string_view longTime);
};

}  // namespace quellix::platform
