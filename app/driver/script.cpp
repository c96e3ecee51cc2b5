/*
 * Turns script text into a list of commands, or into the first fault with its line number.
 * ParseScript cuts the text into lines, SplitWords turns a line into words with quotes and escapes
 * resolved, and CheckCommand matches the words against the kSpecs table before CheckArguments
 * looks at their values. Field names and profile values are checked through the lookups of
 * fields.h, which in turn use ReadNumber and ReadInteger from here. The commands keep their words
 * as text, and no state is kept between calls.
 */
#include "driver/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "driver/fields.h"
#include "platform/core/clock.h"

namespace driver {

std::optional<double> ReadNumber(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan", so the isfinite test is what keeps them out of durations
    // and coordinates. The end test refuses leftovers, as in "5s".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> ReadInteger(std::string_view text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Empty text, a leading plus sign, leftovers as in 7.0 and numbers beyond the range of long
    // long all give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::variant<std::vector<std::string>, std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;   // a word has started (a quoted part may make it empty)
    bool quoted = false;
    // One pass with two states, inside and outside quotes. For example, say "b # c" # note gives
    // the two words say and b # c: the first # is quoted, the second ends the line.
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 >= line.size()) return std::string("a line ends inside a quoted word");
                // Stepping over the escaped character here keeps an escaped quote from closing the
                // quoted part on the next turn.
                const char next = line[++i];
                if (next == '"')
                    word += '"';
                else if (next == '\\')
                    word += '\\';
                else if (next == 'n')
                    word += '\n';
                else if (next == 'r')
                    word += '\r';
                else
                    return std::string("unknown escape \\") + next + " in a quoted word (use \\\", \\\\, \\n or \\r)";
            } else {
                word += c;
            }
            // Skips the plain rules below, so spaces and # inside quotes stay part of the word.
            continue;
        }
        // Also ends a word in progress: ab#c gives ab, which is added after the loop.
        if (c == '#') break;
        if (c == ' ' || c == '\t') {
            // The inWord test makes a run of spaces count as one separator instead of producing
            // empty words.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quote is examined, so that "" counts as a word although it adds no
        // characters.
        inWord = true;
        if (c == '"')
            quoted = true;
        else
            word += c;
    }
    if (quoted) return std::string("a quoted word is not closed");
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::variant<std::vector<Command>, ScriptError> ParseScript(std::string_view text) {
    std::vector<Command> commands;
    int lineNumber = 0;
    size_t pos = 0;
    // The condition holds on each turn, as pos is at most the text's size; the loop ends at the
    // break below or at a fault. An empty text is thus read as one blank line.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Blank and comment lines are counted too, so the numbers agree with a text editor.
        ++lineNumber;
        // Must come before the split, or the \r would join the last word and quit would become an
        // unknown command.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto split = SplitWords(line);
        if (auto* error = std::get_if<std::string>(&split)) return ScriptError{lineNumber, *error};
        auto& words = std::get<std::vector<std::string>>(split);
        if (!words.empty()) {
            // The check has to read the words before the next line moves them into the command.
            if (auto error = CheckCommand(words)) return ScriptError{lineNumber, *error};
            commands.push_back({lineNumber, std::move(words)});
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    return commands;
}

namespace {

struct Spec {
    std::string_view name;
    std::string_view sub;  // the second word when the command has one
    int args;              // words after the name (and the second word)
    int optional;          // of which may be left out, at the end
    std::string_view usage;
};

// CheckCommand takes the first row that fits, so a row without a second word would hide later rows
// of the same name. The counts matter to CheckArguments as well, which reads arguments by fixed
// position.
constexpr Spec kSpecs[] = {
    {"run", "", 1, 0, "run SECONDS"},
    {"frames", "", 1, 0, "frames N"},
    {"until", "scene", 2, 1, "until scene NAME [TIMEOUT]"},
    {"until", "active", 2, 1, "until active PATH [TIMEOUT]"},
    {"click", "", 1, 0, "click PATH"},
    {"press", "", 1, 0, "press HANDLER"},
    {"swipe", "", 5, 0, "swipe X0 Y0 X1 Y1 SECONDS"},
    {"tap", "", 2, 0, "tap X Y"},
    {"key", "back", 0, 0, "key back"},
    {"pause", "", 0, 0, "pause"},
    {"resume", "", 0, 0, "resume"},
    {"focus", "lost", 0, 0, "focus lost"},
    {"focus", "gained", 0, 0, "focus gained"},
    {"quit", "", 0, 0, "quit"},
    {"ad", "reward", 0, 0, "ad reward"},
    {"ad", "close", 0, 0, "ad close"},
    {"ad", "fail", 0, 0, "ad fail"},
    {"store", "approve", 0, 0, "store approve"},
    {"store", "decline", 0, 0, "store decline"},
    {"login", "approve", 2, 0, "login approve ID NAME"},
    {"login", "cancel", 0, 0, "login cancel"},
    {"login", "error", 0, 0, "login error"},
    {"network", "off", 0, 0, "network off"},
    {"network", "on", 0, 0, "network on"},
    {"clock", "set", 1, 0, "clock set ISO8601"},
    {"clock", "advance", 1, 0, "clock advance SECONDS"},
    {"scene", "", 1, 0, "scene NAME"},
    {"set", "", 2, 0, "set FIELD VALUE"},
    {"kv", "set", 3, 0, "kv set KEY int|float|text VALUE"},
    {"kv", "delete", 1, 0, "kv delete KEY"},
    {"expect", "scene", 1, 0, "expect scene NAME"},
    {"expect", "active", 1, 0, "expect active PATH"},
    {"expect", "inactive", 1, 0, "expect inactive PATH"},
    {"expect", "text", 2, 0, "expect text PATH \"TEXT\""},
    {"expect", "profile", 2, 0, "expect profile FIELD VALUE"},
    {"expect", "field", 2, 0, "expect field NAME VALUE"},
    {"expect", "kv", 2, 0, "expect kv KEY VALUE"},
    {"expect", "log", 1, 0, "expect log \"TEXT\""},
    {"expect", "sound", 1, 0, "expect sound NAME"},
    {"expect", "event", 1, 0, "expect event NAME"},
    {"print", "profile", 0, 0, "print profile"},
    {"print", "kv", 1, 0, "print kv KEY"},
    {"print", "field", 1, 0, "print field NAME"},
    {"print", "text", 1, 0, "print text PATH"},
    {"print", "value", 1, 0, "print value PATH"},
    {"print", "scene", 0, 0, "print scene"},
    {"print", "tree", 0, 0, "print tree"},
    {"print", "events", 0, 0, "print events"},
    {"print", "sounds", 0, 0, "print sounds"},
    {"print", "requests", 0, 0, "print requests"},
    {"screenshot", "", 1, 0, "screenshot FILE"},
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The checks of the arguments a command's shape does not show; `a` are the words after the name and
// the second word.
std::optional<std::string> CheckArguments(const Spec& spec, const std::vector<std::string>& a) {
    // Gives messages such as: SECONDS must be a non-negative number, not "-1".
    auto number = [](const std::string& w, const char* what, bool nonNegative) -> std::optional<std::string> {
        auto v = ReadNumber(w);
        if (!v || (nonNegative && *v < 0)) return std::string(what) + " must be a" + (nonNegative ? " non-negative" : "") +
                                                  " number, not " + Quoted(w);
        return std::nullopt;
    };
    // CheckCommand has compared the word count with the row, so the fixed indexes below are in
    // range. An optional word still needs its own size test, as the timeout of until does.
    const std::string_view n = spec.name, s = spec.sub;
    if (n == "run") return number(a[0], "SECONDS", true);
    if (n == "frames") {
        auto v = ReadInteger(a[0]);
        if (!v || *v < 0) return "N must be a non-negative whole number, not " + Quoted(a[0]);
        return std::nullopt;
    }
    if (n == "until" && a.size() > 1) return number(a[1], "TIMEOUT", true);
    if (n == "swipe") {
        // The four coordinates may be negative; the fifth word is a duration and may not.
        for (int i = 0; i < 4; ++i)
            if (auto e = number(a[static_cast<size_t>(i)], "a coordinate", false)) return e;
        return number(a[4], "SECONDS", true);
    }
    if (n == "tap") {
        for (int i = 0; i < 2; ++i)
            if (auto e = number(a[static_cast<size_t>(i)], "a coordinate", false)) return e;
        return std::nullopt;
    }
    if (n == "clock" && s == "set") {
        // Tests only that the time parses; the result is dropped and the command keeps the text.
        if (!engine::ParseIso8601(a[0])) return "a time like 2026-12-31T10:00:00Z, not " + Quoted(a[0]);
        return std::nullopt;
    }
    // A negative number passes here, unlike for run.
    if (n == "clock" && s == "advance") return number(a[0], "SECONDS", false);
    if (n == "set") {
        const std::string& field = a[0];
        if (field.rfind("profile.", 0) == 0) {
            // The prefix "profile." has 8 characters, so profile.abc leaves abc.
            const std::string name = field.substr(8);
            if (!IsProfileField(name)) return "the profile has no field " + Quoted(name);
            // Writes the word into a throwaway profile, so the check follows the same rules as a
            // real write without touching the game.
            UserDataModel scratch;
            return WriteProfileField(scratch, name, a[1]);
        }
        // Only the name is checked for these fields; WriteField judges the value when it is
        // called.
        if (!IsSettableField(field)) return "no settable field " + Quoted(field);
        return std::nullopt;
    }
    if (n == "kv" && s == "set") {
        const std::string& kind = a[1];
        if (kind == "int") {
            auto v = ReadInteger(a[2]);
            // 2147483647 passes and 2147483648 is refused.
            if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
                return "an int value must be a 32-bit whole number, not " + Quoted(a[2]);
        } else if (kind == "float") {
            // Read as a float, so 1e39 is refused although it would fit a double.
            float v = 0;
            auto [end, ec] = std::from_chars(a[2].data(), a[2].data() + a[2].size(), v);
            if (ec != std::errc() || end != a[2].data() + a[2].size())
                return "a float value must be a number, not " + Quoted(a[2]);
        } else if (kind != "text") {
            return "the kind of a stored value is int, float or text, not " + Quoted(kind);
        }
        return std::nullopt;
    }
    if (n == "expect" && s == "profile" && !IsProfileField(a[0])) return "the profile has no field " + Quoted(a[0]);
    if ((n == "expect" || n == "print") && s == "field" && !IsReadableField(a[0]))
        return "no field " + Quoted(a[0]);
    // Commands with no branch above, such as click, are accepted on their shape alone.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckCommand(const std::vector<std::string>& words) {
    if (words.empty()) return std::string("an empty command");
    const std::string& name = words[0];
    std::string usages;
    // The first pass gathers the usage of the rows with this name. No row has an empty usage, so
    // an empty result means the name is unknown.
    for (const Spec& spec : kSpecs) {
        if (spec.name != name) continue;
        if (!usages.empty()) usages += " | ";
        usages += spec.usage;
    }
    if (usages.empty()) return "unknown command " + Quoted(name);
    for (const Spec& spec : kSpecs) {
        if (spec.name != name) continue;
        // Counts the words that name the command. For until scene Menu it is 2, leaving 1 given
        // word, which lies within the allowed 1 to 2.
        const size_t head = spec.sub.empty() ? 1 : 2;
        // Another second word is not yet a fault, as a later row may fit.
        if (!spec.sub.empty() && (words.size() < 2 || words[1] != spec.sub)) continue;
        const size_t given = words.size() - head;
        if (given > static_cast<size_t>(spec.args) || given < static_cast<size_t>(spec.args - spec.optional))
            return "wrong number of words; usage: " + std::string(spec.usage);
        std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(head), words.end());
        if (auto error = CheckArguments(spec, args)) return *error + "; usage: " + std::string(spec.usage);
        return std::nullopt;
    }
    // Reached when the name is known but its second word fits no row: ad foo gives "usage: ad
    // reward | ad close | ad fail".
    return "usage: " + usages;
}

}  // namespace driver
