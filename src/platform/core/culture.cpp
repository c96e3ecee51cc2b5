/*
 * Turns numbers and dates into fixed-form text and reads such dates back, without consulting the
 * locale. FormatDate and ParseDate both walk the pattern through TokenAt, so they agree on what is
 * a field and what is a literal. ParseDate only collects digits; DateTime::FromCivil then decides
 * whether they form a real date.
 */
#include "platform/core/culture.h"

#include <cstdio>

namespace engine {

namespace {

// The order matters: ParseDate uses these values as array indexes and passes the slots to
// FromCivil in the same order. None has no slot.
enum class Field { Year, Month, Day, Hour, Minute, Second, None };

struct Token {
    Field field = Field::None;
    int width = 1;  // characters of the pattern (and digits of the text) it takes
};

// The token starting at pattern[pos]; a literal character when none matches.
Token TokenAt(std::string_view pattern, size_t pos) {
    std::string_view rest = pattern.substr(pos);
    // Matching is case-sensitive: MM is the month, mm the minute. A shorter run is literal text,
    // so a single "d" stands for itself.
    if (rest.starts_with("yyyy")) return {Field::Year, 4};
    if (rest.starts_with("dd")) return {Field::Day, 2};
    if (rest.starts_with("MM")) return {Field::Month, 2};
    if (rest.starts_with("HH")) return {Field::Hour, 2};
    if (rest.starts_with("mm")) return {Field::Minute, 2};
    if (rest.starts_with("ss")) return {Field::Second, 2};
    return {};
}

}  // namespace

std::string FormatNumber(int64_t value) {
    if (value == 0) return {};
    // Work on the magnitude as unsigned so the most negative value has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains. For 1234567 that is at i =
        // 1 (6 left) and i = 4 (3 left); i > 0 prevents a leading comma for 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatDate(DateTime when, std::string_view pattern) {
    std::string out;
    char buf[16];
    for (size_t pos = 0; pos < pattern.size();) {
        Token t = TokenAt(pattern, pos);
        int v = 0;
        switch (t.field) {
            case Field::Year: v = when.Year(); break;
            case Field::Month: v = when.Month(); break;
            case Field::Day: v = when.Day(); break;
            case Field::Hour: v = when.Hour(); break;
            case Field::Minute: v = when.Minute(); break;
            case Field::Second: v = when.Second(); break;
            case Field::None:
                out.push_back(pattern[pos]);
                ++pos;
                continue;
        }
        // The width is a minimum: month 3 prints as "03", but a year above 9999 prints all its
        // digits, and ParseDate with the same pattern then rejects the text.
        std::snprintf(buf, sizeof buf, "%0*d", t.width, v);
        out += buf;
        pos += static_cast<size_t>(t.width);
    }
    return out;
}

std::optional<DateTime> ParseDate(std::string_view text, std::string_view pattern) {
    // Starting values for fields the pattern doesn't mention. If a token occurs twice, the later
    // value overwrites the earlier one.
    int fields[6] = {1970, 1, 1, 0, 0, 0};  // indexed by Field
    size_t at = 0;
    for (size_t pos = 0; pos < pattern.size();) {
        Token t = TokenAt(pattern, pos);
        if (t.field == Field::None) {
            if (at >= text.size() || text[at] != pattern[pos]) return std::nullopt;
            ++at;
            ++pos;
            continue;
        }
        // Checked before any digit is read, so the loop below can't index past the end of the
        // text.
        if (at + static_cast<size_t>(t.width) > text.size()) return std::nullopt;
        int v = 0;
        for (int i = 0; i < t.width; ++i) {
            char c = text[at + static_cast<size_t>(i)];
            if (c < '0' || c > '9') return std::nullopt;  // ASCII digits only, whatever the locale
            v = v * 10 + (c - '0');
        }
        fields[static_cast<int>(t.field)] = v;
        at += static_cast<size_t>(t.width);
        pos += static_cast<size_t>(t.width);
    }
    // Leftover text fails the whole parse, even though every token matched.
    if (at != text.size()) return std::nullopt;
    return DateTime::FromCivil(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

std::string FormatDefault(DateTime when) { return FormatDate(when, kDefaultDateTimePattern); }

std::optional<DateTime> ParseDefault(std::string_view text) { return ParseDate(text, kDefaultDateTimePattern); }

}  // namespace engine
