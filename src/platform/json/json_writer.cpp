#include "platform/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/json/utf8.h"

namespace engine::json::detail {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
// "-0" is the shortest text for negative zero, but JSON readers take it for the integer 0 and the
// sign is lost; "-0.0" reads back as negative zero.
constexpr std::string_view kNegativeZero = "-0.0";

bool ReadsBackAs(const char* first, const char* last, float value) {
    double back = 0;
    const auto [ptr, ec] = std::from_chars(first, last, back);
    return ec == std::errc() && ptr == last && static_cast<float>(back) == value;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    size_t i = 0;
    while (i < text.size()) {
        // Copy the longest run of plain printable ASCII in one go: the usual case.
        size_t run = i;
        while (run < text.size()) {
            const auto c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;

        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\t': out += "\\t"; break;
                case '\r': out += "\\r"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
            }
            ++i;
            continue;
        }
        // A broken sequence is skipped up to the byte that broke it (at least one byte), so it
        // becomes one U+FFFD.
        const Utf8Sequence seq = Utf8SequenceAt(text, i);
        if (seq.length > 0) {
            out.append(text.data() + i, seq.length);
            i += seq.length;
        } else {
            out += kReplacement;
            i += seq.badAt > 0 ? seq.badAt : 1;
        }
    }
}

void Writer::Separate() {
    if (needComma_) out_ += ',';
}

void Writer::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
}

void Writer::EndObject() {
    out_ += '}';
    needComma_ = true;
}

void Writer::BeginArray() {
    Separate();
    out_ += '[';
    needComma_ = false;
}

void Writer::EndArray() {
    out_ += ']';
    needComma_ = true;
}

void Writer::Key(std::string_view name) {
    Separate();
    out_ += '"';
    AppendEscaped(out_, name);
    out_ += "\":";
    needComma_ = false;
}

void Writer::String(std::string_view text) {
    Separate();
    out_ += '"';
    AppendEscaped(out_, text);
    out_ += '"';
    needComma_ = true;
}

void Writer::Int(int64_t value) {
    Separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    needComma_ = true;
}

void Writer::Bool(bool value) {
    Separate();
    out_ += value ? "true" : "false";
    needComma_ = true;
}

bool Writer::NumberWithoutDigits(double value) {
    Separate();
    needComma_ = true;
    if (!std::isfinite(value)) {
        out_ += "null";
        return true;
    }
    if (value == 0 && std::signbit(value)) {
        out_ += kNegativeZero;
        return true;
    }
    return false;
}

void Writer::Float(float value) {
    if (NumberWithoutDigits(value)) return;
    char buffer[48];
    // The shortest form reads back as the same float when parsed straight to float; JSON readers
    // parse to double first, and for a handful of floats (7.038531e-26f is one) that double rounding
    // lands on the neighbour. Then add digits until the text survives the trip through a double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (!ReadsBackAs(buffer, result.ptr, value)) {
        for (int digits = 8; digits <= 17; ++digits) {
            result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::general, digits);
            if (ReadsBackAs(buffer, result.ptr, value)) break;
        }
    }
    out_.append(buffer, result.ptr);
}

void Writer::Double(double value) {
    if (NumberWithoutDigits(value)) return;
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

}  // namespace engine::json::detail
