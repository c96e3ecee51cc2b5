/*
 * Turns calendar fields and ISO 8601 text into one signed count of milliseconds since 1970-01-01
 * UTC, and back again. FromCivil is the checked way in: the parser hands its fields to it, and it
 * relies on DaysFromCivil, which checks nothing itself. Date reverses that arithmetic, and the
 * formatter reads its fields through the accessors. WallClock builds on the same type, reporting
 * system time until Set is called and a base plus elapsed real time afterwards, with Advance's
 * offset added in both modes.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace engine {

namespace {
constexpr int64_t kMsPerDay = 86'400'000;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// Reads exactly n ASCII digits at text[pos]; advances pos. Locale-free on purpose.
bool ReadDigits(std::string_view text, size_t& pos, int n, int& out) {
    // On any failure pos and out keep their old values, since both are written only after all n
    // digits have passed.
    if (pos + static_cast<size_t>(n) > text.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        char c = text[pos + static_cast<size_t>(i)];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += static_cast<size_t>(n);
    out = v;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This must come before the table lookup. Returning 0 for a bad month leaves no day that could
    // be valid.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days-from-civil: counts in 400-year eras that start on 1 March, so the leap day
// is the last day of the era's year.
int64_t DaysFromCivil(int year, int month, int day) {
    int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are shifted first to round down: -1 gives
    // era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m: 31
    // for April, 61 for May.
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 in this count. That date has y = 1969, era 4, yoe
    // 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

DateTime::Civil DateTime::Date() const {
    int64_t z = FloorDiv(ms_, kMsPerDay) + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on an era's final
    // day: for doe 146096, 145999 / 365 gives 399, where leaving it out would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    // Second 60 is refused, so a leap second cannot be represented, and hour 24 is refused too.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    int64_t ms = DaysFromCivil(year, month, day) * kMsPerDay +
                 ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return DateTime(ms);
}

int DateTime::Year() const { return Date().year; }
int DateTime::Month() const { return Date().month; }
int DateTime::Day() const { return Date().day; }
int DateTime::Hour() const { return static_cast<int>(MsOfDay() / 3'600'000); }
int DateTime::Minute() const { return static_cast<int>(MsOfDay() / 60'000 % 60); }
int DateTime::Second() const { return static_cast<int>(MsOfDay() / 1000 % 60); }
int DateTime::Millisecond() const { return static_cast<int>(MsOfDay() % 1000); }

int DateTime::DayOfWeek() const {
    int64_t days = FloorDiv(ms_, kMsPerDay);
    // 0 is Sunday. The second % 7 keeps days before 1970 in range: day -5 gives -1, then 6, a
    // Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

DateTime DateTime::AddSeconds(double seconds) const {
    // llround has no meaningful result for NaN or infinity, so such a value leaves the time
    // unchanged.
    if (!std::isfinite(seconds)) return *this;
    return DateTime(ms_ + static_cast<int64_t>(std::llround(seconds * 1000.0)));
}

std::optional<DateTime> ParseIso8601(std::string_view text) {
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s))
        return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t first = pos;
        int scale = 100;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // ".5" gives 500 and ".1239" gives 123, because scale has reached 0 by the fourth
            // digit.
            ms += (text[pos] - '0') * scale;  // digits past the millisecond are dropped
            scale /= 10;
            ++pos;
        }
        if (pos == first) return std::nullopt;
    }
    int64_t offsetMinutes = 0;
    // Text that ends without a zone is read as UTC.
    if (pos < text.size()) {
        char zone = text[pos++];
        if (zone == 'Z') {
            // UTC
        } else if (zone == '+' || zone == '-') {
            int oh = 0, om = 0;
            if (!ReadDigits(text, pos, 2, oh) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, om) ||
                oh > 23 || om > 59)
                return std::nullopt;
            offsetMinutes = (zone == '+' ? 1 : -1) * (oh * 60 + om);
        } else {
            return std::nullopt;
        }
    }
    // Anything left after the zone rejects the whole text.
    if (pos != text.size()) return std::nullopt;
    auto local = DateTime::FromCivil(y, mo, d, h, mi, s, ms);
    if (!local) return std::nullopt;
    // The offset is subtracted to reach UTC: 12:00 at +02:00 becomes 10:00.
    return local->AddSeconds(static_cast<double>(-offsetMinutes * 60));
}

std::string FormatIso8601(DateTime utc) {
    char buf[40];
    if (utc.Millisecond() != 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.Year(), utc.Month(), utc.Day(),
                      utc.Hour(), utc.Minute(), utc.Second(), utc.Millisecond());
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.Year(), utc.Month(), utc.Day(),
                      utc.Hour(), utc.Minute(), utc.Second());
    return buf;
}

// ---- WallClock ----

WallClock::WallClock(std::function<double()> realNow) : realNow_(std::move(realNow)) {}

DateTime WallClock::UtcNow() const {
    if (set_) return base_.AddSeconds(RealNow() - baseReal_ + offsetSeconds_);
    auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return DateTime::FromUnixMilliseconds(now.time_since_epoch().count()).AddSeconds(offsetSeconds_);
}

DateTime WallClock::LocalNow() const {
    DateTime utc = UtcNow();
    // The result is shifted so that its fields read as local time. It is no longer a true UTC
    // instant, and FormatIso8601 would still mark it with Z.
    return utc.AddSeconds(static_cast<double>(LocalOffsetSeconds(utc)));
}

int64_t WallClock::LocalOffsetSeconds(DateTime utc) {
    const char* tz = std::getenv("TZ");
    if (!tz || !*tz || std::strcmp(tz, "UTC") == 0) return 0;
    // localtime_r need not re-read TZ by itself; tzset makes a changed TZ take effect.
    tzset();
    std::time_t t = static_cast<std::time_t>(utc.unixSeconds());
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    // Seconds east of UTC at that instant, daylight saving included, so the offset has to be
    // looked up for each time.
    return static_cast<int64_t>(tm.tm_gmtoff);
}

void WallClock::Set(DateTime utc) {
    set_ = true;
    base_ = utc;
    baseReal_ = RealNow();
    // Setting the clock discards whatever Advance had added before.
    offsetSeconds_ = 0;
}

void WallClock::Advance(double seconds) {
    // A NaN would stay in the sum for good, and AddSeconds would then ignore the elapsed time
    // along with it.
    if (std::isfinite(seconds)) offsetSeconds_ += seconds;
}

}  // namespace engine
