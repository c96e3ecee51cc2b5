// The wall clock: calendar instants (DateTime) and a settable clock service (WallClock).
//
// DateTime is a UTC instant in milliseconds since the Unix epoch, with the proleptic Gregorian
// calendar fields computed on demand. WallClock follows the system clock until a test or the driver
// sets it; from then on it runs with the engine's real time, so a headless run that takes milliseconds
// still sees the minutes of play it simulated pass on the clock.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
// Days since 1970-01-01 of a civil date (no validation; negative before it).
int64_t DaysFromCivil(int year, int month, int day);

class DateTime {
public:
    constexpr DateTime() = default;
    static constexpr DateTime FromUnixMilliseconds(int64_t ms) { return DateTime(ms); }
    static constexpr DateTime FromUnixSeconds(int64_t s) { return DateTime(s * 1000); }
    // A UTC calendar instant; nullopt unless every field is in range (month 1..12, a day that exists in
    // that month, hour 0..23, minute and second 0..59, millisecond 0..999).
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    constexpr int64_t unixMilliseconds() const { return ms_; }
    constexpr int64_t unixSeconds() const { return FloorDiv(ms_, 1000); }

    int Year() const;
    int Month() const;   // 1..12
    int Day() const;     // 1..31
    int Hour() const;    // 0..23
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday

    // Rounded to the nearest millisecond.
    DateTime AddSeconds(double seconds) const;
    // The seconds from o to this.
    double operator-(const DateTime& o) const { return static_cast<double>(ms_ - o.ms_) / 1000.0; }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    constexpr explicit DateTime(int64_t ms) : ms_(ms) {}
    static constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
    struct Civil {
        int year, month, day;
    };
    Civil Date() const;
    int64_t MsOfDay() const { return ms_ - FloorDiv(ms_, 86'400'000) * 86'400'000; }

    int64_t ms_ = 0;
};

// "2026-12-31T10:00:00Z", with optional fractional seconds ("10:00:00.250Z") and a zone of "Z",
// "+HH:MM" or "-HH:MM" (converted to UTC). A text without a zone is read as UTC. Anything else,
// including trailing text and impossible dates, gives nullopt.
std::optional<DateTime> ParseIso8601(std::string_view text);
// "2026-12-31T10:00:00Z", or "2026-12-31T10:00:00.250Z" when there are milliseconds.
std::string FormatIso8601(DateTime utc);

class WallClock {
public:
    // realNow: the engine's real time in seconds (Time::unscaledTime); null means it stands still.
    explicit WallClock(std::function<double()> realNow);

    DateTime UtcNow() const;
    // UTC shifted by the local zone's offset at that instant, from the TZ environment variable. UTC
    // when TZ is unset, empty or "UTC": the game's times must not depend on the machine it runs on.
    DateTime LocalNow() const;
    // The local zone's offset from UTC at an instant, in seconds.
    static int64_t LocalOffsetSeconds(DateTime utc);

    // From now on the clock reads utc and runs on with the engine's real time.
    void Set(DateTime utc);
    // Moves the clock on (or back, for a negative value), set or not.
    void Advance(double seconds);
    bool isSet() const { return set_; }

private:
    double RealNow() const { return realNow_ ? realNow_() : 0.0; }

    std::function<double()> realNow_;
    bool set_ = false;
    DateTime base_;          // the time given to Set()
    double baseReal_ = 0;    // the engine's real time at Set()
    double offsetSeconds_ = 0;  // the sum of Advance() calls
};

}  // namespace engine
