// Appends compact JSON tokens to a text. This is the non-template half of Write() in json_record.h:
// the templates walk a record's fields and call these, so no JSON library reaches a header.
//
// Output is compact (no spaces, no line breaks). Strings are escaped as JSON requires (\" \\, the
// control characters, as \n \t \r \b \f or \u00XX) and any byte sequence that is not valid UTF-8 is
// replaced by U+FFFD, so the output is always valid JSON and writing never fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json::detail {

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // An object key; the next call writes its value.
    void Key(std::string_view name);

    void String(std::string_view text);
    void Int(int64_t value);
    void Bool(bool value);
    // The shortest text that reads back as the same float (through a double, as every JSON reader
    // does; negative zero is -0.0). JSON has no NaN or infinity: those are written as null, which reads back as an issue.
    void Float(float value);
    // The shortest text that reads back as the same double; NaN and infinity as null.
    void Double(double value);

private:
    // Starts a number; writes the ones JSON has no digits for (non-finite as null, negative zero) and
    // says so.
    bool NumberWithoutDigits(double value);
    void Separate();

    std::string& out_;
    // True once a value has been written at the current level, so the next one needs a ','.
    bool needComma_ = false;
};

// Appends `text` to `out` as the body of a JSON string (without the quotes), escaped and with
// invalid UTF-8 replaced by U+FFFD.
void AppendEscaped(std::string& out, std::string_view text);

}  // namespace engine::json::detail
