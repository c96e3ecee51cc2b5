/*
 * Checks the time code by known answers and round trips: UTC instants, ISO 8601 text, a settable
 * wall clock, and number and date formatting. Expected instants are built with a small helper on
 * top of the civil-date constructor, so the later tests lean on the conversions that the first
 * ones check against fixed numbers. Clock tests feed in a fake real-time counter and move it by
 * hand, which keeps them exact; the one that reads the system clock allows a tolerance. The
 * time-zone test changes the process environment, so its fixture saves and restores it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/culture.h"

using namespace engine;

namespace {

// Uses EXPECT rather than ASSERT because a fatal assertion can't be used in a function that
// returns a value. Impossible fields are reported with their date, and the test goes on with a
// default DateTime.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    auto t = DateTime::FromCivil(y, mo, d, h, mi, s, ms);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime{});
}

// ---- DateTime ----

struct KnownInstant {
    // The day of the week counts from Sunday as 0: 2017-01-01 was a Sunday and has 0 in the table,
    // and the epoch, a Thursday, has 4.
    int64_t unixSeconds;
    int y, mo, d, h, mi, s;
    int dayOfWeek;
};

// The last two rows are the ends of the supported range: the final second of year 9999 and the
// first second of year 1. FromCivil refuses the years just outside, 0 and 10000.
TEST(DateTime, KnownInstantsBothWays) {
    const KnownInstant cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {951782400, 2000, 2, 29, 0, 0, 0, 2},
        {1483272000, 2017, 1, 1, 12, 0, 0, 0},
        {1798711200, 2026, 12, 31, 10, 0, 0, 4},
        {253402300799, 9999, 12, 31, 23, 59, 59, 5},
        {-62135596800, 1, 1, 1, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unixSeconds);
        DateTime t = DateTime::FromUnixSeconds(c.unixSeconds);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
        // The way back: the same fields must give the same instant, so an error in one direction
        // can't hide behind the other.
        EXPECT_EQ(Utc(c.y, c.mo, c.d, c.h, c.mi, c.s), t);
    }
}

// One millisecond before the epoch is 1969-12-31 23:59:59.999, a Wednesday. Division has to round
// down here; rounding toward zero would give day 0 and a negative millisecond.
TEST(DateTime, BeforeTheEpochFieldsCountBackwards) {
    DateTime t = DateTime::FromUnixMilliseconds(-1);
    EXPECT_EQ(t.Year(), 1969);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 31);
    EXPECT_EQ(t.Hour(), 23);
    EXPECT_EQ(t.Minute(), 59);
    EXPECT_EQ(t.Second(), 59);
    EXPECT_EQ(t.Millisecond(), 999);
    EXPECT_EQ(t.DayOfWeek(), 3);
}

TEST(DateTime, EveryDayOfNineCenturiesFollowsTheCalendar) {
    // A plain day counter, stepped one day at a time, against the closed-form conversion.
    int y = 1600, m = 1, d = 1;
    // The count starts below zero, since 1600 lies before 1970, so the walk covers both signs. It
    // also passes the century rule both ways: 1600, 2000 and 2400 are leap years, while 1700, 1800
    // and 1900 are not.
    int64_t days = DaysFromCivil(1600, 1, 1);
    while (y < 2500) {
        DateTime t = DateTime::FromUnixMilliseconds(days * 86'400'000);
        // Fatal assertions stop at the first wrong day; otherwise one slip could print a failure
        // for each of more than 300,000 days.
        ASSERT_EQ(t.Year(), y);
        ASSERT_EQ(t.Month(), m);
        ASSERT_EQ(t.Day(), d);
        ASSERT_EQ(DaysFromCivil(y, m, d), days);
        if (++d > DaysInMonth(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        ++days;
    }
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    // A month out of range has no days, so the answer is 0 and the table of months is not read
    // past its end.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(DateTime, FromCivilRejectsImpossibleFields) {
    struct Fields {
        int y, mo, d, h, mi, s, ms;
    };
    // The rows cover each field from year to millisecond, with values just past a limit such as
    // hour 24, second 60 and millisecond 1000. Nothing is carried over: 24:00 is refused, not
    // turned into the next day.
    const Fields bad[] = {
        {2017, 2, 29, 0, 0, 0, 0}, {2017, 2, 31, 0, 0, 0, 0}, {2017, 4, 31, 0, 0, 0, 0},
        {2017, 0, 1, 0, 0, 0, 0},  {2017, 13, 1, 0, 0, 0, 0}, {2017, 1, 0, 0, 0, 0, 0},
        {2017, 1, 1, 24, 0, 0, 0}, {2017, 1, 1, 0, 60, 0, 0}, {2017, 1, 1, 0, 0, 60, 0},
        {2017, 1, 1, 0, 0, 0, 1000}, {2017, 1, 1, -1, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& f : bad)
        EXPECT_FALSE(DateTime::FromCivil(f.y, f.mo, f.d, f.h, f.mi, f.s, f.ms))
            << f.y << "-" << f.mo << "-" << f.d << " " << f.h << ":" << f.mi << ":" << f.s << "." << f.ms;
    EXPECT_TRUE(DateTime::FromCivil(2016, 2, 29));
}

// 23:59:30 plus 45.25 s crosses minute, hour, day and year at once and lands on 00:00:15.250. The
// quarter second is exact both in binary and in whole milliseconds, so adding and then subtracting
// it returns to the start.
TEST(DateTime, ArithmeticInSeconds) {
    DateTime a = Utc(2026, 12, 31, 23, 59, 30);
    DateTime b = a.AddSeconds(45.25);
    EXPECT_EQ(b, Utc(2027, 1, 1, 0, 0, 15, 250));
    EXPECT_DOUBLE_EQ(b - a, 45.25);
    EXPECT_DOUBLE_EQ(a - b, -45.25);
    EXPECT_LT(a, b);
    EXPECT_EQ(b.AddSeconds(-45.25), a);
    // A NaN step leaves the time as it was.
    EXPECT_EQ(a.AddSeconds(std::numeric_limits<double>::quiet_NaN()), a);
}

// ---- ISO 8601 ----

TEST(Iso8601, ReadsUtcWithFractionsAndOffsets) {
    const DateTime ten = Utc(2026, 12, 31, 10);
    struct Case {
        const char* text;
        DateTime expected;
    };
    // An offset is subtracted to reach UTC: 12:30 at +02:30 is 10:00, and 01:00 on 1 January at
    // +15:00 falls back to 10:00 the day before. Text with no offset counts as UTC, and digits
    // past the millisecond are dropped, so .1234567 reads as 0.123.
    const Case cases[] = {
        {"2026-12-31T10:00:00Z", ten},
        {"2026-12-31T10:00:00+00:00", ten},
        {"2026-12-31T10:00:00-00:00", ten},
        {"2026-12-31T10:00:00", ten},
        {"2026-12-31T10:00:00.250Z", ten.AddSeconds(0.25)},
        {"2026-12-31T10:00:00.1234567Z", ten.AddSeconds(0.123)},
        {"2026-12-31T12:30:00+02:30", ten},
        {"2026-12-31T05:00:00-05:00", ten},
        {"2027-01-01T01:00:00+15:00", ten},
    };
    for (const auto& c : cases) {
        auto t = ParseIso8601(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(*t, c.expected) << c.text;
    }
}

// Seconds, the capital T and Z, and the colon in the offset are all required, and nothing may
// stand before or after the text.
TEST(Iso8601, RejectsAnythingElse) {
    const char* bad[] = {
        "", "2026-12-31", "2026-12-31T10:00Z", "2026-12-31 10:00:00Z", "2026-12-31T10:00:00Zjunk",
        "2026-12-31T10:00:00.Z", "2026-12-31T10:00:00+0000", "2026-12-31T10:00:00+24:00",
        "2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z", "2026-12-31T24:00:00Z", "2026-12-31t10:00:00z",
        "26-12-31T10:00:00Z", "2026-1a-31T10:00:00Z", " 2026-12-31T10:00:00Z",
    };
    for (const char* text : bad) EXPECT_FALSE(ParseIso8601(text)) << text;
}

TEST(Iso8601, FormatReadsBack) {
    for (DateTime t : {Utc(2026, 12, 31, 10), Utc(1999, 1, 2, 3, 4, 5, 678), Utc(1, 1, 1)}) {
        std::string text = FormatIso8601(t);
        // Compares an optional with a value, so text that fails to parse fails the check too.
        EXPECT_EQ(ParseIso8601(text), t) << text;
    }
    // The fraction is left out when the milliseconds are zero, and otherwise padded to three
    // digits: 5 ms is .005.
    EXPECT_EQ(FormatIso8601(Utc(2026, 12, 31, 10)), "2026-12-31T10:00:00Z");
    EXPECT_EQ(FormatIso8601(Utc(2026, 12, 31, 10, 0, 0, 5)), "2026-12-31T10:00:00.005Z");
}

// ---- WallClock ----

TEST(WallClock, SetClockRunsWithEngineRealTime) {
    // The clock's callback holds this variable by reference, so changing it is how the test lets
    // time pass.
    double real = 100.0;
    WallClock clock([&] { return real; });
    const DateTime start = Utc(2026, 12, 31, 23, 59, 0);
    clock.Set(start);
    EXPECT_TRUE(clock.isSet());
    EXPECT_EQ(clock.UtcNow(), start);
    real += 90.5;
    EXPECT_EQ(clock.UtcNow(), start.AddSeconds(90.5));
    // Advance adds to the time already run: one day on top of the 90.5 s.
    clock.Advance(86400);
    EXPECT_EQ(clock.UtcNow(), start.AddSeconds(86400 + 90.5));
    clock.Set(start);  // a new Set starts over, forgetting earlier Advance calls
    EXPECT_EQ(clock.UtcNow(), start);
}

TEST(WallClock, UnsetClockFollowsTheSystemClock) {
    // With no time source and no Set, UtcNow must still answer. The five seconds below allow for
    // the two clocks being read at different moments.
    WallClock clock(nullptr);
    auto sys = [] {
        auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
        return DateTime::FromUnixMilliseconds(now.time_since_epoch().count());
    };
    EXPECT_FALSE(clock.isSet());
    EXPECT_LT(std::abs(clock.UtcNow() - sys()), 5.0);
    clock.Advance(3600);
    EXPECT_LT(std::abs(clock.UtcNow() - sys() - 3600), 5.0);
}

// Sets TZ for one test and puts the old value back.
struct TzTest : ::testing::Test {
    TzTest() {
        // Copies the text, because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* tz = std::getenv("TZ")) saved = tz;
    }
    ~TzTest() override {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        // Makes the C library reread TZ, so later tests in this process don't keep this test's
        // zone.
        tzset();
    }
    // Empty optional means TZ was not set at all, which must be restored with unsetenv and not
    // with an empty string.
    std::optional<std::string> saved;
};

TEST_F(TzTest, LocalTimeFollowsTzAndIsUtcWithoutIt) {
    // Stays at 0 throughout, so the clock stands still and each difference below comes from the
    // zone alone.
    double real = 0;
    WallClock clock([&] { return real; });
    const DateTime winter = Utc(2026, 1, 15, 12);
    const DateTime summer = Utc(2026, 7, 15, 12);

    unsetenv("TZ");
    clock.Set(winter);
    EXPECT_EQ(clock.LocalNow(), winter);
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(clock.LocalNow(), winter);

    // POSIX zone rules need no zone database on the machine.
    setenv("TZ", "ABC-3", 1);
    // POSIX writes the offset as hours west of Greenwich, so "ABC-3" is three hours ahead of UTC.
    EXPECT_EQ(clock.LocalNow(), winter.AddSeconds(3 * 3600));
    // Daylight time runs from the second Sunday of March to the first Sunday of November.
    // Mid-January is therefore five hours behind UTC and mid-July four.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    EXPECT_EQ(clock.LocalNow(), winter.AddSeconds(-5 * 3600));
    clock.Set(summer);
    EXPECT_EQ(clock.LocalNow(), summer.AddSeconds(-4 * 3600));
    EXPECT_EQ(clock.UtcNow(), summer);
}

// ---- culture: numbers ----

TEST(Culture, NumbersGroupInThreesAndZeroIsEmpty) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The smallest int64_t has no positive counterpart, so simply negating it before formatting
    // would overflow. The rows at 999 and 1000, and -999999, check that no comma appears too early
    // or right after the minus sign.
    const Case cases[] = {
        {0, ""},
        {1, "1"},
        {350, "350"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-1000, "-1,000"},
        {-999999, "-999,999"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

// ---- culture: dates ----

TEST(Culture, FormatsPatternsAndTheDefault) {
    // Day 2 and month 1 differ, so swapped fields would show, and hour 13 proves the 24-hour
    // clock.
    DateTime t = Utc(2017, 1, 2, 13, 4, 5);
    EXPECT_EQ(FormatDate(t, "dd-MM-yyyy HH:mm:ss"), "02-01-2017 13:04:05");
    EXPECT_EQ(FormatDate(t, "dd-MM-yyyy HH:mm"), "02-01-2017 13:04");
    EXPECT_EQ(FormatDefault(t), "01/02/2017 13:04:05");
    EXPECT_EQ(kDefaultDateTimePattern, "MM/dd/yyyy HH:mm:ss");
    EXPECT_EQ(FormatDate(t, "yyyyMMdd at HH"), "20170102 at 13");  // letters outside tokens are literal
    EXPECT_EQ(FormatDate(Utc(5, 3, 4), "yyyy"), "0005");
}

TEST(Culture, ReadsExactlyItsPattern) {
    const DateTime noon = Utc(2017, 1, 1, 12);
    EXPECT_EQ(ParseDate("01-01-2017 12:00", "dd-MM-yyyy HH:mm"), noon);
    EXPECT_EQ(ParseDate("01-01-2017 12:00", "dd-MM-yyyy HH:mm:ss"), std::nullopt);
    EXPECT_EQ(ParseDate("01-01-2017 12:00:00", "dd-MM-yyyy HH:mm:ss"), noon);
    EXPECT_EQ(ParseDate("29-02-2016 23:59:59", "dd-MM-yyyy HH:mm:ss"), Utc(2016, 2, 29, 23, 59, 59));
    EXPECT_EQ(ParseDefault("12/31/2026 10:00:00"), Utc(2026, 12, 31, 10));
    // Date fields missing from the pattern fall back to 1970-01-01, so 10:30 is 37,800 s after the
    // epoch.
    EXPECT_EQ(ParseDate("10:30", "HH:mm"), DateTime::FromUnixSeconds(10 * 3600 + 30 * 60));
}

TEST(Culture, RejectsEverythingElseWithoutThrowing) {
    const char* pattern = "dd-MM-yyyy HH:mm:ss";
    const char* bad[] = {
        "31-02-2017 12:00:00",   // no such day
        "29-02-2017 12:00:00",   // not a leap year
        "00-01-2017 12:00:00",   "01-00-2017 12:00:00", "01-13-2017 12:00:00",
        "01-01-2017 24:00:00",   "01-01-2017 12:60:00", "01-01-2017 12:00:60",
        "aa-01-2017 12:00:00",   "01-01-2017 1a:00:00", "01-01-2017 12:00:00 ",
        "01-01-2017 12:00:00x",  "01-01-2017 12:00",    "1-01-2017 12:00:00",
        "01-01-17 12:00:00",     "01/01/2017 12:00:00", " 01-01-2017 12:00:00",
        "+1-01-2017 12:00:00",   "01-01-2017T12:00:00", "",
        "01-01-0000 12:00:00",
    };
    for (const char* text : bad) EXPECT_EQ(ParseDate(text, pattern), std::nullopt) << "'" << text << "'";
    EXPECT_EQ(ParseDefault("2017-01-01 12:00:00"), std::nullopt);
    // The explicit length of 20 keeps the NUL after the 19 visible characters. Without it the
    // string would end there and be a valid date.
    EXPECT_EQ(ParseDefault(std::string("01/01/2017 12:00:00\0", 20)), std::nullopt);
}

TEST(Culture, DefaultTextReadsBackToTheSecond) {
    DateTime t = Utc(1999, 12, 31, 23, 59, 59);
    for (int i = 0; i < 2000; ++i) {
        // Each step is 17 days, 1 hour, 1 minute and 11 seconds, so every field keeps changing
        // over about 93 years. Steps are whole seconds because the default pattern has no
        // milliseconds.
        t = t.AddSeconds(86400.0 * 17 + 3671);
        ASSERT_EQ(ParseDefault(FormatDefault(t)), t) << FormatDefault(t);
    }
}

}  // namespace
