// The game's culture: fixed and invariant, whatever the machine's locale, so stored and exchanged
// texts read back the same everywhere.
//
// Numbers use the pattern "#,##": groups of three digits separated by ",", no decimals, and nothing at
// all for zero. Dates use patterns of the tokens dd, MM, yyyy, HH, mm, ss; every other character is a
// literal. A reader accepts exactly its pattern, so a stored date in another shape reads as "unknown"
// (nullopt) rather than as a wrong date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/clock.h"

namespace engine {

// The culture's default date-and-time text.
inline constexpr std::string_view kDefaultDateTimePattern = "MM/dd/yyyy HH:mm:ss";

// 350 -> "350", 1234567 -> "1,234,567", -1000 -> "-1,000", 0 -> "".
std::string FormatNumber(int64_t value);

// The UTC fields of `when` in `pattern`. Years print with at least four digits.
std::string FormatDate(DateTime when, std::string_view pattern);
// Two digits for dd, MM, HH, mm, ss, four for yyyy, literals as written, a real calendar date and time,
// nothing after the last token. Fields the pattern leaves out are taken from 1970-01-01 00:00:00.
// The text is read as UTC. Never throws.
std::optional<DateTime> ParseDate(std::string_view text, std::string_view pattern);

std::string FormatDefault(DateTime when);
std::optional<DateTime> ParseDefault(std::string_view text);

}  // namespace engine
