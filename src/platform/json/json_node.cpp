#include "platform/json/json_node.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/json/json_result.h"

namespace engine::json::detail {

namespace {

using Json = nlohmann::ordered_json;

const Json* AsJson(const void* value) { return static_cast<const Json*>(value); }

// True when `text` opens more than kMaxDepth arrays or objects at once. Skips strings the way a
// JSON lexer reads them (a quote preceded by an odd number of backslashes is escaped), so brackets
// inside strings do not count. On text that is not JSON the count may differ from a parser's only
// after the point where the parser fails anyway. Strings are skipped with memchr: most of a
// document's bytes are in strings, and this runs before every parse.
bool NestsTooDeep(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    while (p < end) {
        switch (*p++) {
            case '"':
                for (;;) {
                    const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
                    if (quote == nullptr) return false;  // unterminated: the parser refuses it
                    size_t backslashes = 0;
                    for (const char* b = quote; b > p && b[-1] == '\\'; --b) ++backslashes;
                    p = quote + 1;
                    if (backslashes % 2 == 0) break;
                }
                break;
            case '[':
            case '{':
                if (++depth > kMaxDepth) return true;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

// Parses again, only after a failure, to learn where the syntax broke. The library's own message
// quotes the offending input, which may hold a secret, so only the byte offset is kept.
class SyntaxErrorProbe : public nlohmann::json_sax<Json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        position_ = position;
        return false;
    }
    size_t position_ = 0;
};

std::string DescribeSyntaxError(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "not JSON: empty text";
    SyntaxErrorProbe probe;
    try {
        Json::sax_parse(text.data(), text.data() + text.size(), &probe);
    } catch (const std::exception&) {
        return "not JSON";
    }
    return "not JSON: syntax error at byte " + std::to_string(probe.position_);
}

bool IsDigits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A decimal integer as a server may quote it: optional '-', then digits only.
bool IsDecimalInteger(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return IsDigits(s);
}

// A decimal number: optional '-', digits, optional fraction, optional exponent. Rejects what
// from_chars would also take but no JSON writer means: "inf", "nan", hex, leading '+' or spaces.
bool IsDecimalNumber(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    const size_t intEnd = s.find_first_not_of("0123456789");
    const std::string_view intPart = s.substr(0, intEnd);
    if (!IsDigits(intPart)) return false;
    if (intEnd == std::string_view::npos) return true;
    s.remove_prefix(intEnd);
    if (s.front() == '.') {
        s.remove_prefix(1);
        const size_t fracEnd = s.find_first_not_of("0123456789");
        if (!IsDigits(s.substr(0, fracEnd))) return false;
        if (fracEnd == std::string_view::npos) return true;
        s.remove_prefix(fracEnd);
    }
    if (s.front() != 'e' && s.front() != 'E') return false;
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return IsDigits(s);
}

// Reads any integer the lenient rules allow into a 64-bit value; the caller narrows.
const char* ReadWideInteger(const Json* v, int64_t& out) {
    out = 0;
    if (v == nullptr) return problem::kNotAnInteger;
    switch (v->type()) {
        case Json::value_t::number_integer:
            out = v->get<int64_t>();
            return nullptr;
        case Json::value_t::number_unsigned: {
            const uint64_t u = v->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return problem::kOutOfRange;
            out = static_cast<int64_t>(u);
            return nullptr;
        }
        case Json::value_t::number_float: {
            // A number with no fraction (350.0, 1e3) is that integer; 3.7 is never cut to 3.
            const double d = v->get<double>();
            if (std::trunc(d) != d) return problem::kNotAnInteger;
            constexpr double kTwoTo63 = 9223372036854775808.0;
            if (d < -kTwoTo63 || d >= kTwoTo63) return problem::kOutOfRange;
            out = static_cast<int64_t>(d);
            return nullptr;
        }
        case Json::value_t::string: {
            const std::string& s = v->get_ref<const std::string&>();
            if (!IsDecimalInteger(s)) return problem::kNotAnInteger;
            int64_t parsed = 0;
            const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
            if (ec == std::errc::result_out_of_range) return problem::kOutOfRange;
            if (ec != std::errc() || ptr != s.data() + s.size()) return problem::kNotAnInteger;
            out = parsed;
            return nullptr;
        }
        default:
            return problem::kNotAnInteger;
    }
}

const char* ReadWideNumber(const Json* v, double& out) {
    out = 0;
    if (v == nullptr) return problem::kNotANumber;
    switch (v->type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            out = v->get<double>();  // the parser refuses infinities, so this is finite
            return nullptr;
        case Json::value_t::string: {
            const std::string& s = v->get_ref<const std::string&>();
            if (!IsDecimalNumber(s)) return problem::kNotANumber;
            double parsed = 0;
            const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
            if (ec == std::errc::result_out_of_range) return problem::kOutOfRange;
            if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(parsed))
                return problem::kNotANumber;
            out = parsed;
            return nullptr;
        }
        default:
            return problem::kNotANumber;
    }
}

}  // namespace

bool Node::IsObject() const { return value_ != nullptr && AsJson(value_)->is_object(); }
bool Node::IsArray() const { return value_ != nullptr && AsJson(value_)->is_array(); }

const char* Node::TypeName() const { return value_ == nullptr ? "nothing" : AsJson(value_)->type_name(); }

size_t Node::Size() const {
    const Json* v = AsJson(value_);
    return v != nullptr && (v->is_array() || v->is_object()) ? v->size() : 0;
}

Node Node::Item(size_t index) const {
    const Json* v = AsJson(value_);
    if (v == nullptr || !v->is_array() || index >= v->size()) return Node();
    return Node(&(*v)[index]);
}

Node Node::Member(std::string_view key, size_t hint) const {
    const Json* v = AsJson(value_);
    if (v == nullptr || !v->is_object()) return Node();
    const auto& members = v->get_ref<const Json::object_t&>();  // a vector of pairs, in document order
    if (hint < members.size()) {
        const auto& expected = *(members.begin() + static_cast<std::ptrdiff_t>(hint));
        if (expected.first == key) return Node(&expected.second);
    }
    for (const auto& [name, value] : members)
        if (name == key) return Node(&value);
    return Node();
}

std::vector<std::string> Node::Keys() const {
    std::vector<std::string> keys;
    const Json* v = AsJson(value_);
    if (v == nullptr || !v->is_object()) return keys;
    keys.reserve(v->size());
    for (const auto& [name, value] : v->get_ref<const Json::object_t&>()) keys.push_back(name);
    return keys;
}

const char* Node::Read(std::string& out) const {
    const Json* v = AsJson(value_);
    if (v != nullptr && v->is_string()) {
        out = v->get_ref<const std::string&>();
        return nullptr;
    }
    out.clear();
    return problem::kNotAText;
}

const char* Node::Read(int32_t& out) const {
    int64_t wide = 0;
    out = 0;
    if (const char* p = ReadWideInteger(AsJson(value_), wide)) return p;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return problem::kOutOfRange;
    out = static_cast<int32_t>(wide);
    return nullptr;
}

const char* Node::Read(int64_t& out) const { return ReadWideInteger(AsJson(value_), out); }

const char* Node::Read(float& out) const {
    double wide = 0;
    out = 0;
    if (const char* p = ReadWideNumber(AsJson(value_), wide)) return p;
    // Doubles up to half a float step above FLT_MAX still round to FLT_MAX (its shortest text,
    // 3.4028235e+38, reads as such a double); beyond that lies infinity.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    constexpr double kRoundsToInfinity = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
    const double magnitude = std::fabs(wide);
    if (magnitude >= kRoundsToInfinity) return problem::kOutOfRange;
    if (magnitude > kFloatMax) out = wide > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    else out = static_cast<float>(wide);
    return nullptr;
}

const char* Node::Read(double& out) const { return ReadWideNumber(AsJson(value_), out); }

const char* Node::Read(bool& out) const {
    const Json* v = AsJson(value_);
    if (v != nullptr && v->is_boolean()) {
        out = v->get<bool>();
        return nullptr;
    }
    out = false;
    return problem::kNotABool;
}

struct Tree::Impl {
    Json root;
};

Tree::Tree() = default;
Tree::~Tree() = default;
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&&) noexcept = default;

Tree Tree::Parse(std::string_view text, std::string* error) {
    Tree tree;
    std::string why;
    if (NestsTooDeep(text)) {
        why = "not JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else {
        try {
            Json parsed = Json::parse(text.data(), text.data() + text.size(), nullptr, false);
            if (parsed.is_discarded()) why = DescribeSyntaxError(text);
            else tree.impl_ = std::make_unique<Impl>(Impl{std::move(parsed)});
        } catch (const std::exception&) {
            why = "not JSON: out of memory";  // parse reports syntax as a value; only allocation throws
        }
    }
    if (error != nullptr) *error = std::move(why);
    return tree;
}

Node Tree::Root() const { return impl_ ? Node::FromOpaque(&impl_->root) : Node(); }

std::string NotAnObjectError(Node root) {
    if (!root.Exists()) return "no value";
    return std::string("not a JSON object (") + root.TypeName() + ")";
}

void AppendIndex(std::string& path, size_t index) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, index);
    path += '[';
    path.append(buffer, result.ptr);
    path += ']';
}

}  // namespace engine::json::detail
