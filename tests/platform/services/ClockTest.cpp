// The long date and long time text forms, the civil calendar behind them, and the clocks.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/services/Clock.h"
#include "platform/services/ManualClock.h"
#include "platform/services/SystemClock.h"

using namespace quellix::platform;

namespace {

// Sends dates both ways: out as text and back through the parsers, and out as a count of seconds
// and back through fromSeconds(). A table fixes the exact wording, gmtime_r confirms the calendar
// day by day, and malformed text has to give an empty result instead of a guess. Parsed values are
// optional, so they are asserted before being read. ManualClock is then moved by seconds over
// calendar borders, and SystemClock is held between two readings of the C library's clock.
TEST(ClockTest, FormatsAndParsesBackATableOfDates) {
    struct Case {
        LocalDateTime t;
        const char* date;
        const char* time;
    } cases[] = {
        {{2019, 12, 17, 14, 5, 9}, "Tuesday, 17 December 2019", "14:05:09"},
        {{2020, 1, 5, 0, 0, 0}, "Sunday, 05 January 2020", "00:00:00"},
        {{2020, 2, 29, 23, 59, 59}, "Saturday, 29 February 2020", "23:59:59"},
        {{2000, 2, 29, 12, 0, 1}, "Tuesday, 29 February 2000", "12:00:01"},
        {{1900, 3, 1, 1, 2, 3}, "Thursday, 01 March 1900", "01:02:03"},
        {{2023, 4, 9, 9, 9, 9}, "Sunday, 09 April 2023", "09:09:09"},
        {{2021, 5, 31, 10, 10, 10}, "Monday, 31 May 2021", "10:10:10"},
        {{2022, 6, 1, 6, 30, 0}, "Wednesday, 01 June 2022", "06:30:00"},
        {{2023, 7, 4, 7, 4, 0}, "Tuesday, 04 July 2023", "07:04:00"},
        {{2024, 8, 8, 8, 8, 8}, "Thursday, 08 August 2024", "08:08:08"},
        {{2025, 9, 30, 19, 45, 30}, "Tuesday, 30 September 2025", "19:45:30"},
        {{2026, 10, 2, 20, 0, 0}, "Friday, 02 October 2026", "20:00:00"},
        {{2027, 11, 11, 11, 11, 11}, "Thursday, 11 November 2027", "11:11:11"},
        {{1969, 12, 31, 23, 0, 0}, "Wednesday, 31 December 1969", "23:00:00"},
        {{1, 1, 1, 0, 0, 0}, "Monday, 01 January 0001", "00:00:00"},
        {{9999, 12, 31, 23, 59, 59}, "Friday, 31 December 9999", "23:59:59"},
    };
    // The seconds round trip runs on the same rows, so it covers dates before 1970, where the
    // count is negative, as well as the years 1 and 9999.
    for (const Case& c : cases) {
        EXPECT_EQ(Clock::formatLongDate(c.t), c.date);
        EXPECT_EQ(Clock::formatLongTime(c.t), c.time);
        const auto back = Clock::parseStamp(c.date, c.time);
        ASSERT_TRUE(back) << c.date << " " << c.time;
        EXPECT_EQ(*back, c.t) << c.date;
        EXPECT_EQ(LocalDateTime::fromSeconds(c.t.toSeconds()), c.t) << c.date;
    }
}

TEST(ClockTest, EveryDayOfFiveCenturiesAgreesWithTheCLibrary) {
    // gmtime is an independent calendar; UTC keeps time zones out of it.
    LocalDateTime t{1800, 1, 1, 0, 0, 0};
    // The span holds 182,621 days, fewer than the 183,000 steps allowed, so a correct calendar
    // ends the loop by reaching 2300. If the date ever stopped advancing, the step limit would end
    // the loop and the last check would fail.
    for (int i = 0; i < 500 * 366 && t.year < 2300; ++i) {
        const std::time_t secs = static_cast<std::time_t>(t.toSeconds());
        std::tm tm{};
        ASSERT_TRUE(gmtime_r(&secs, &tm));
        // The C library counts years from 1900 and months from 0, hence the offsets. Its weekdays
        // start with Sunday as 0, and weekday() has to use the same numbering.
        ASSERT_EQ(tm.tm_year + 1900, t.year);
        ASSERT_EQ(tm.tm_mon + 1, t.month);
        ASSERT_EQ(tm.tm_mday, t.day);
        ASSERT_EQ(tm.tm_wday, t.weekday()) << Clock::formatLongDate(t);
        const auto back = Clock::parseLongDate(Clock::formatLongDate(t));
        ASSERT_TRUE(back) << Clock::formatLongDate(t);
        // The text carries no time of day, so equality also shows that a parsed date comes back as
        // midnight.
        ASSERT_EQ(*back, t);
        t = LocalDateTime::fromSeconds(t.toSeconds() + 86400);
    }
    EXPECT_EQ(t.year, 2300);
}

TEST(ClockTest, GarbageIsRefused) {
    const char* dates[] = {
        "",
        "Tuesday",
        "Tuesday 17 December 2019",     // no comma
        "Tuesday,17 December 2019",     // no blank
        "Tuesday,  17 December 2019",   // two blanks
        "tuesday, 17 December 2019",    // case
        "Monday, 17 December 2019",     // wrong weekday for the date
        "Tuesday, 7 December 2019",     // one-digit day
        "Tuesday, 17 Dec 2019",         // short month
        "Tuesday, 17 december 2019",
        "Tuesday, 17 December 19",      // short year
        "Tuesday, 17 December 20190",   // trailing digit
        "Tuesday, 17 December 2019 ",   // trailing blank
        " Tuesday, 17 December 2019",
        "Friday, 29 February 2019",     // no leap day in 2019
        "Thursday, 29 February 1900",   // nor in 1900
        "Wednesday, 31 April 2019",     // April has 30 days
        "Sunday, 00 December 2019",
        "Wednesday, 32 December 2019",
        "Saturday, 01 January 0000",
        "Tuesday, +7 December 2019",
        "Tuesday, 17 December -019",
        "Dienstag, 17. Dezember 2019",  // another locale's long date
        "2019-12-17",
    };
    // EXPECT carries on after a failure, so one run lists every string that was wrongly accepted.
    // The quotes around the text make stray blanks visible.
    for (const char* d : dates) EXPECT_FALSE(Clock::parseLongDate(d)) << '"' << d << '"';
    const char* times[] = {"", "24:00:00", "14:60:00", "14:05:60", "4:05:09", "14:5:09", "14:05", "14:05:09 ",
                           " 14:05:09", "14-05-09", "ab:cd:ef", "+1:05:09", "14:05:09.5", "2:05:09 PM"};
    for (const char* t : times) EXPECT_FALSE(Clock::parseLongTime(t)) << '"' << t << '"';
    // A stamp needs both halves to be right: here the date is good and the hour is not, while in
    // the next line the weekday does not fit the date.
    EXPECT_FALSE(Clock::parseStamp("Tuesday, 17 December 2019", "25:00:00"));
    EXPECT_FALSE(Clock::parseStamp("Tuesday, 18 December 2019", "14:05:09"));
    // Formatting refuses impossible values as well, giving empty text that the parsers in turn
    // reject.
    EXPECT_EQ(Clock::formatLongDate({2019, 2, 29, 0, 0, 0}), "");  // not a date: nothing to store
    EXPECT_EQ(Clock::formatLongTime({2019, 12, 17, 24, 0, 0}), "");
}

TEST(ClockTest, ElapsedSecondsAcrossMidnightMonthAndYear) {
    const auto a = Clock::parseStamp("Tuesday, 17 December 2019", "23:59:59");
    const auto b = Clock::parseStamp("Wednesday, 18 December 2019", "00:00:01");
    ASSERT_TRUE(a && b);
    // Two seconds apart although the day differs, because the subtraction is done on one running
    // count and not on the separate fields.
    EXPECT_EQ(b->toSeconds() - a->toSeconds(), 2);

    // 2020 is a leap year, so one second leads to 29 February and a further day to 1 March.
    ManualClock clock({2020, 2, 28, 23, 59, 59});
    clock.advance(1);
    EXPECT_EQ(clock.now(), (LocalDateTime{2020, 2, 29, 0, 0, 0}));
    clock.advance(86400);
    EXPECT_EQ(clock.now(), (LocalDateTime{2020, 3, 1, 0, 0, 0}));
    clock.set({2019, 12, 31, 23, 59, 59});
    clock.advance(2);
    EXPECT_EQ(clock.now(), (LocalDateTime{2020, 1, 1, 0, 0, 1}));
    // Negative steps borrow through every field: 3 s before 00:00:01 on New Year's Day is 23:59:58
    // on 31 December of the year before.
    clock.advance(-3);
    EXPECT_EQ(clock.now(), (LocalDateTime{2019, 12, 31, 23, 59, 58}));
    clock.set({1970, 1, 1, 0, 0, 0});
    // Crosses the zero of the count, where rounding toward zero instead of down would give the
    // wrong day.
    clock.advance(-1);
    EXPECT_EQ(clock.now(), (LocalDateTime{1969, 12, 31, 23, 59, 59}));
    // 1970 has 365 days, so 366 days on from the last second of 1969 is the last second of 1
    // January 1971.
    clock.advance(3600LL * 24 * 366);
    EXPECT_EQ(clock.now(), (LocalDateTime{1971, 1, 1, 23, 59, 59}));
}

TEST(ClockTest, SystemClockGivesTheLocalTimeOfNow) {
    SystemClock clock;
    // Readings taken on both sides of now() bracket it, so the test holds even when a second ticks
    // over between the calls.
    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = clock.now();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(now.valid());
    std::tm tb{}, ta{};
    localtime_r(&before, &tb);
    localtime_r(&after, &ta);
    // Turns local calendar fields into a count with the same toSeconds() that is applied to now,
    // so both sides of the comparison are in local time. These counts are not the raw time_t
    // values unless local time is UTC.
    const auto civil = [](const std::tm& tm) {
        return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}.toSeconds();
    };
    EXPECT_GE(now.toSeconds(), civil(tb));
    EXPECT_LE(now.toSeconds(), civil(ta));
    EXPECT_TRUE(Clock::parseStamp(Clock::formatLongDate(now), Clock::formatLongTime(now)));
}

}  // namespace
