#include "platform/json/json_node.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>

#include "platform/json/json_result.h"
#include "platform/json/utf8.h"

namespace engine::json::detail {

enum class Kind : uint8_t { Null, False, True, Integer, Double, String, Array, Object };

// One value of a tree, 16 bytes. A tree is one block of these: the root last, and the children of
// every array or object as consecutive entries (an object's members as key, value pairs), so a
// lookup is pointer arithmetic and the block is freed in one go.
struct Entry {
    Kind kind = Kind::Null;
    uint32_t size = 0;  // bytes of a string, items of an array, members of an object
    union {
        int64_t integer = 0;
        double number;
        const char* text;  // a string's bytes: in the parsed text, or in the tree's decoded buffer
        int64_t children;  // offset from this entry to its first child, in entries (never positive)
    };
};
static_assert(sizeof(Entry) == 16, "entries are kept small: a profile has about a hundred of them");

struct Tree::Impl {
    std::string copy;                  // ParseCopy's own copy of the text
    std::unique_ptr<char[]> decoded;   // the strings that had escapes, decoded
    std::vector<Entry> entries;        // the root is the last one
};

namespace {

bool IsContainer(Kind kind) { return kind == Kind::Array || kind == Kind::Object; }

// Keys are short: comparing them in place beats a call to memcmp.
bool SameBytes(const char* a, const char* b, size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++) return false;
    return true;
}

bool SameText(const Entry& key, std::string_view text) {
    return key.size == text.size() && SameBytes(key.text, text.data(), text.size());
}

bool SameKey(const Entry& a, const Entry& b) { return a.size == b.size && SameBytes(a.text, b.text, a.size); }

// Printable ASCII other than '"' and '\\': the bytes a string copies as they are.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Bytes of `w` that are not plain (a control character, '"', '\\' or >= 0x80) have their high bit
// set in the result; bytes above the first such byte may be set too, never bytes below it. The
// usual bit tricks: (x - 0x01..) & ~x & 0x80.. marks the zero bytes of x.
uint64_t SpecialBytes(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    const uint64_t control = (w - kOnes * 0x20) & ~w;  // bytes below 0x20 (among those below 0x80)
    const uint64_t quote = w ^ (kOnes * '"');
    const uint64_t backslash = w ^ (kOnes * '\\');
    return (control | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | w) & kHigh;
}

// The first byte at or after `p` that is not plain, or `end`. Eight bytes at a time: most of a
// document's bytes are in strings.
const char* SkipPlain(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            uint64_t w = 0;
            std::memcpy(&w, p, 8);
            if (const uint64_t special = SpecialBytes(w)) return p + (std::countr_zero(special) >> 3);
            p += 8;
        }
    }
    while (p < end && kPlain[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hash of a key for finding repeated keys in large objects: length and every byte, 8 at a time.
uint64_t KeyHash(const Entry& key) {
    const char* p = key.text;
    size_t n = key.size;
    uint64_t h = 0x9E3779B97F4A7C15ULL * (n + 1);
    while (n >= 8) {
        uint64_t w = 0;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    uint64_t tail = 0;
    for (size_t i = 0; i < n; ++i) tail |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 29);
}

// Working memory of the parser, kept per thread so that parsing a document allocates only the
// tree itself: the profile is read on every load and server reply.
struct Scratch {
    std::vector<Entry> pending;   // values of the containers still open, in document order
    std::vector<Entry> block;     // finished values, laid out as the tree will hold them
    std::vector<uint32_t> slots;  // hash table of the keys of one large object

    // A huge document must not pin its memory in every thread that ever parsed one.
    void Trim() {
        constexpr size_t kKeepEntries = size_t{1} << 16;
        if (pending.capacity() > kKeepEntries) std::vector<Entry>().swap(pending);
        if (block.capacity() > kKeepEntries) std::vector<Entry>().swap(block);
        if (slots.capacity() > kKeepEntries) std::vector<uint32_t>().swap(slots);
    }
};

thread_local Scratch tScratch;

// A strict, iterative JSON parser. Values are collected in `pending` while their container is
// open; when it closes they move, as one run, to the end of `block`, and the container becomes a
// pending value of its parent. Strings without escapes stay views into the text; the others are
// decoded into one buffer, allocated on the first escape with room for all the rest of the text
// (a decoded string is never longer than its source), so pointers into it stay valid.
class Parser {
public:
    Parser(std::string_view text, Scratch& scratch, std::unique_ptr<char[]>& decoded)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), scratch_(scratch),
          decoded_(decoded) {}

    // True when the whole text is one JSON value; its tree is then in scratch.block, root last.
    bool Run();
    size_t ErrorOffset() const { return static_cast<size_t>(error_ - begin_); }
    bool TooDeep() const { return tooDeep_; }

private:
    struct Frame {
        uint32_t start = 0;  // where the container's values begin in pending (text size < 4 GiB)
        bool object = false;
    };

    bool Fail(const char* at) {
        error_ = at;
        return false;
    }
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool Key();
    bool String(Entry& out);
    bool Escaped(const char* start, Entry& out);
    bool Escape();
    bool Unicode();
    bool Hex4(const char* at, uint32_t& value);
    size_t Utf8Length();
    bool Number();
    bool Literal(const char* word, size_t length, Kind kind);
    void Close();
    size_t RemoveRepeatedKeys(size_t start, size_t count);
    void MoveToBlock(size_t start, size_t count);

    const char* const begin_;
    const char* p_;
    const char* const end_;
    Scratch& scratch_;
    std::unique_ptr<char[]>& decoded_;
    char* out_ = nullptr;  // where the next decoded byte goes
    Frame frames_[kMaxDepth];
    int depth_ = 0;
    const char* error_ = nullptr;
    bool tooDeep_ = false;
};

bool Parser::Run() {
    // A byte order mark some editors put first; JSON readers may ignore it, and we always have.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    for (;;) {
        // A value starts here.
        SkipSpace();
        if (p_ == end_) return Fail(p_);
        switch (*p_) {
            case '{':
            case '[': {
                const bool object = *p_ == '{';
                if (depth_ == kMaxDepth) {
                    tooDeep_ = true;
                    return Fail(p_);
                }
                frames_[depth_++] = Frame{static_cast<uint32_t>(scratch_.pending.size()), object};
                ++p_;
                SkipSpace();
                if (p_ < end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    Close();
                    break;
                }
                if (object && !Key()) return false;
                continue;  // to the first item or member value
            }
            case '"': {
                Entry value;
                if (!String(value)) return false;
                scratch_.pending.push_back(value);
                break;
            }
            case 't':
                if (!Literal("true", 4, Kind::True)) return false;
                break;
            case 'f':
                if (!Literal("false", 5, Kind::False)) return false;
                break;
            case 'n':
                if (!Literal("null", 4, Kind::Null)) return false;
                break;
            default:
                if (*p_ != '-' && !IsDigit(*p_)) return Fail(p_);
                if (!Number()) return false;
                break;
        }
        // A value ended: separators and closing brackets until the next value starts.
        for (;;) {
            SkipSpace();
            if (depth_ == 0) {
                if (p_ != end_) return Fail(p_);
                MoveToBlock(0, 1);
                return true;
            }
            if (p_ == end_) return Fail(p_);
            const Frame& frame = frames_[depth_ - 1];
            const char c = *p_++;
            if (c == ',') {
                if (frame.object && !Key()) return false;
                break;
            }
            if (c != (frame.object ? '}' : ']')) return Fail(p_ - 1);
            Close();
        }
    }
}

// A member's key and its ':'; the value follows.
bool Parser::Key() {
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return Fail(p_);
    Entry key;
    if (!String(key)) return false;
    scratch_.pending.push_back(key);
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return Fail(p_);
    ++p_;
    return true;
}

bool Parser::String(Entry& out) {
    const char* const start = ++p_;  // past the opening quote
    for (;;) {
        p_ = SkipPlain(p_, end_);
        if (p_ == end_) return Fail(p_);
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            out.kind = Kind::String;
            out.size = static_cast<uint32_t>(p_ - start);
            out.text = start;
            ++p_;
            return true;
        }
        if (c == '\\') return Escaped(start, out);
        if (c < 0x20) return Fail(p_);  // raw control characters must be escaped
        const size_t length = Utf8Length();
        if (length == 0) return false;
        p_ += length;
    }
}

// The rest of a string from its first backslash at p_, decoded.
bool Parser::Escaped(const char* start, Entry& out) {
    if (!decoded_) {
        decoded_.reset(new char[static_cast<size_t>(end_ - start)]);
        out_ = decoded_.get();
    }
    char* const first = out_;
    std::memcpy(out_, start, static_cast<size_t>(p_ - start));
    out_ += p_ - start;
    for (;;) {
        const char* const run = p_;
        p_ = SkipPlain(p_, end_);
        std::memcpy(out_, run, static_cast<size_t>(p_ - run));
        out_ += p_ - run;
        if (p_ == end_) return Fail(p_);
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') break;
        if (c == '\\') {
            if (!Escape()) return false;
            continue;
        }
        if (c < 0x20) return Fail(p_);
        const size_t length = Utf8Length();
        if (length == 0) return false;
        std::memcpy(out_, p_, length);
        out_ += length;
        p_ += length;
    }
    out.kind = Kind::String;
    out.size = static_cast<uint32_t>(out_ - first);
    out.text = first;
    ++p_;
    return true;
}

bool Parser::Escape() {
    if (end_ - p_ < 2) return Fail(end_);
    char c = 0;
    switch (p_[1]) {
        case '"': c = '"'; break;
        case '\\': c = '\\'; break;
        case '/': c = '/'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'u': return Unicode();
        default: return Fail(p_ + 1);
    }
    *out_++ = c;
    p_ += 2;
    return true;
}

bool Parser::Hex4(const char* at, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at + i >= end_) return Fail(end_);
        const int digit = HexValue(at[i]);
        if (digit < 0) return Fail(at + i);
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

// \uXXXX at p_, or a surrogate pair \uD83C\uDFC0, appended as UTF-8.
bool Parser::Unicode() {
    uint32_t code = 0;
    if (!Hex4(p_ + 2, code)) return false;
    const char* const lastDigit = p_ + 5;
    p_ += 6;
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail(lastDigit);  // a low half with no high half before it
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (p_ == end_ || *p_ != '\\') return Fail(p_);
        if (end_ - p_ < 2 || p_[1] != 'u') return Fail(p_ + 1);
        uint32_t low = 0;
        if (!Hex4(p_ + 2, low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return Fail(p_ + 5);
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        p_ += 6;
    }
    const auto put = [this](uint32_t byte) { *out_++ = static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return true;
}

// Length of the UTF-8 sequence at p_ (whose first byte is >= 0x80), or 0 after Fail at the byte
// that breaks it when it is not valid UTF-8.
size_t Parser::Utf8Length() {
    const Utf8Sequence seq = Utf8SequenceAt(std::string_view(p_, static_cast<size_t>(end_ - p_)), 0);
    if (seq.length == 0) Fail(p_ + seq.badAt);
    return seq.length;
}

// True when a number that from_chars found out of range is too small rather than too large: its
// first significant digit sits below the decimal point once the exponent is applied.
bool Underflows(const char* digits, const char* intEnd, const char* end) {
    int64_t position = 0;  // decimal exponent of the first significant digit, plus one
    const char* p = intEnd;
    if (*digits != '0') {
        position = intEnd - digits;
    } else if (p < end && *p == '.') {
        for (++p; p < end && *p == '0'; ++p) --position;
    }
    while (p < end && *p != 'e' && *p != 'E') ++p;
    int64_t exponent = 0;
    if (p < end) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        for (; p < end; ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t{1} << 40);
        if (negative) exponent = -exponent;
    }
    return position + exponent <= 0;
}

// A number exactly as the JSON grammar has it; integers that fit int64 stay exact.
bool Parser::Number() {
    const char* const start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* const digits = p_;
    if (p_ == end_) return Fail(p_);
    if (*p_ == '0') {
        ++p_;  // no leading zeros: "01" ends after the 0 and then fails as trailing text
    } else if (IsDigit(*p_)) {
        do ++p_;
        while (p_ < end_ && IsDigit(*p_));
    } else {
        return Fail(p_);
    }
    const char* const intEnd = p_;
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return Fail(p_);
        do ++p_;
        while (p_ < end_ && IsDigit(*p_));
        integral = false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return Fail(p_);
        do ++p_;
        while (p_ < end_ && IsDigit(*p_));
        integral = false;
    }
    Entry value;
    if (integral && intEnd - digits <= 19) {  // 19 digits always fit a uint64
        uint64_t magnitude = 0;
        for (const char* d = digits; d < intEnd; ++d) magnitude = magnitude * 10 + static_cast<uint64_t>(*d - '0');
        constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (magnitude <= kMaxPositive + (negative ? 1 : 0)) {
            value.kind = Kind::Integer;
            value.integer = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
            scratch_.pending.push_back(value);
            return true;
        }
    }
    double number = 0;
    const auto [ptr, ec] = std::from_chars(start, p_, number);
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double has no value (JSON has no infinity); too small is zero.
        if (!Underflows(digits, intEnd, p_)) return Fail(p_ - 1);
        number = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != p_) {
        return Fail(start);  // the grammar above leaves from_chars nothing to refuse
    }
    value.kind = Kind::Double;
    value.number = number;
    scratch_.pending.push_back(value);
    return true;
}

bool Parser::Literal(const char* word, size_t length, Kind kind) {
    for (size_t i = 0; i < length; ++i)
        if (p_ + i == end_ || p_[i] != word[i]) return Fail(p_ + i);
    p_ += length;
    Entry value;
    value.kind = kind;
    scratch_.pending.push_back(value);
    return true;
}

// Moves pending[start, start + count) to the end of the block, turning the children indices of
// containers into offsets from their new place.
void Parser::MoveToBlock(size_t start, size_t count) {
    std::vector<Entry>& block = scratch_.block;
    const size_t first = block.size();
    block.insert(block.end(), scratch_.pending.begin() + static_cast<std::ptrdiff_t>(start),
                 scratch_.pending.begin() + static_cast<std::ptrdiff_t>(start + count));
    for (size_t i = first; i < block.size(); ++i)
        if (IsContainer(block[i].kind)) block[i].children -= static_cast<int64_t>(i);
    scratch_.pending.resize(start);
}

// Closes the innermost container: its values go to the block, it becomes a value of its parent.
void Parser::Close() {
    const Frame frame = frames_[--depth_];
    size_t count = scratch_.pending.size() - frame.start;
    if (frame.object) count = RemoveRepeatedKeys(frame.start, count);
    Entry container;
    container.kind = frame.object ? Kind::Object : Kind::Array;
    container.size = static_cast<uint32_t>(frame.object ? count / 2 : count);
    container.children = static_cast<int64_t>(scratch_.block.size());  // made relative by MoveToBlock
    MoveToBlock(frame.start, count);
    scratch_.pending.push_back(container);
}

// An object that repeats a key keeps the key where it first appeared, with the value it was given
// last (what our earlier JSON library did, so saved documents read as they always have). Works on
// the object's key, value pairs at pending[start, start + count) and returns their new count.
size_t Parser::RemoveRepeatedKeys(size_t start, size_t count) {
    Entry* const m = scratch_.pending.data() + start;
    const size_t members = count / 2;
    if (members < 2) return count;
    size_t kept = 0;
    const auto keep = [&](size_t r) {
        m[2 * kept] = m[2 * r];
        m[2 * kept + 1] = m[2 * r + 1];
        ++kept;
    };
    constexpr size_t kCompareAll = 8;  // up to this many members, comparing every pair is cheaper
    if (members <= kCompareAll) {
        bool repeated = false;
        for (size_t i = 1; i < members && !repeated; ++i)
            for (size_t j = 0; j < i && !repeated; ++j) repeated = SameKey(m[2 * i], m[2 * j]);
        if (!repeated) return count;
        for (size_t r = 0; r < members; ++r) {
            size_t k = 0;
            while (k < kept && !SameKey(m[2 * k], m[2 * r])) ++k;
            if (k < kept) m[2 * k + 1] = m[2 * r + 1];
            else keep(r);
        }
        return 2 * kept;
    }
    size_t slotCount = 16;
    while (slotCount < 2 * members) slotCount *= 2;
    const size_t mask = slotCount - 1;
    constexpr uint32_t kFree = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t>& slots = scratch_.slots;
    slots.assign(slotCount, kFree);
    for (size_t r = 0; r < members; ++r) {
        for (size_t h = KeyHash(m[2 * r]) & mask;; h = (h + 1) & mask) {
            const uint32_t k = slots[h];
            if (k == kFree) {
                slots[h] = static_cast<uint32_t>(kept);
                keep(r);
                break;
            }
            if (SameKey(m[2 * k], m[2 * r])) {
                m[2 * k + 1] = m[2 * r + 1];
                break;
            }
        }
    }
    return 2 * kept;
}

// True when `text` opens more than kMaxDepth arrays or objects at once. Skips strings the way a
// JSON lexer reads them (a quote preceded by an odd number of backslashes is escaped), so brackets
// inside strings do not count. Used only to word the error of a text that failed to parse: one
// that nests too deep is reported as such even when a syntax error comes first, as it always was.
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

std::string DescribeFailure(std::string_view text, size_t offset, bool tooDeep) {
    if (tooDeep || NestsTooDeep(text)) return "not JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "not JSON: empty text";
    return "not JSON: syntax error at byte " + std::to_string(offset + 1);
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

std::string_view TextOf(const Entry& e) { return std::string_view(e.text, e.size); }

// Reads any integer the lenient rules allow into a 64-bit value; the caller narrows.
const char* ReadWideInteger(const Entry* v, int64_t& out) {
    out = 0;
    if (v == nullptr) return problem::kNotAnInteger;
    switch (v->kind) {
        case Kind::Integer:
            out = v->integer;
            return nullptr;
        case Kind::Double: {
            // A number with no fraction (350.0, 1e3) is that integer; 3.7 is never cut to 3.
            const double d = v->number;
            if (std::trunc(d) != d) return problem::kNotAnInteger;
            constexpr double kTwoTo63 = 9223372036854775808.0;
            if (d < -kTwoTo63 || d >= kTwoTo63) return problem::kOutOfRange;
            out = static_cast<int64_t>(d);
            return nullptr;
        }
        case Kind::String: {
            const std::string_view s = TextOf(*v);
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

const char* ReadWideNumber(const Entry* v, double& out) {
    out = 0;
    if (v == nullptr) return problem::kNotANumber;
    switch (v->kind) {
        case Kind::Integer:
            out = static_cast<double>(v->integer);
            return nullptr;
        case Kind::Double:
            out = v->number;  // the parser refuses numbers beyond the double range, so this is finite
            return nullptr;
        case Kind::String: {
            const std::string_view s = TextOf(*v);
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

bool Node::IsObject() const { return entry_ != nullptr && entry_->kind == Kind::Object; }
bool Node::IsArray() const { return entry_ != nullptr && entry_->kind == Kind::Array; }

const char* Node::TypeName() const {
    if (entry_ == nullptr) return "nothing";
    switch (entry_->kind) {
        case Kind::Null: return "null";
        case Kind::False:
        case Kind::True: return "boolean";
        case Kind::Integer:
        case Kind::Double: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "array";
        case Kind::Object: return "object";
    }
    return "nothing";
}

size_t Node::Size() const { return entry_ != nullptr && IsContainer(entry_->kind) ? entry_->size : 0; }

Node Node::Item(size_t index) const {
    if (!IsArray() || index >= entry_->size) return Node();
    return Node(entry_ + entry_->children + static_cast<std::ptrdiff_t>(index));
}

Node Node::Member(std::string_view key, size_t hint) const {
    if (!IsObject()) return Node();
    const Entry* const members = entry_ + entry_->children;  // key, value, key, value, ...
    const size_t count = entry_->size;
    if (hint < count && SameText(members[2 * hint], key)) return Node(&members[2 * hint + 1]);
    for (size_t i = 0; i < count; ++i)
        if (SameText(members[2 * i], key)) return Node(&members[2 * i + 1]);
    return Node();
}

std::vector<std::string> Node::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    const Entry* const members = entry_ + entry_->children;
    keys.reserve(entry_->size);
    for (size_t i = 0; i < entry_->size; ++i) keys.emplace_back(TextOf(members[2 * i]));
    return keys;
}

const char* Node::Read(std::string& out) const {
    if (entry_ != nullptr && entry_->kind == Kind::String) {
        out.assign(entry_->text, entry_->size);
        return nullptr;
    }
    out.clear();
    return problem::kNotAText;
}

const char* Node::Read(int32_t& out) const {
    int64_t wide = 0;
    out = 0;
    if (const char* p = ReadWideInteger(entry_, wide)) return p;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return problem::kOutOfRange;
    out = static_cast<int32_t>(wide);
    return nullptr;
}

const char* Node::Read(int64_t& out) const { return ReadWideInteger(entry_, out); }

const char* Node::Read(float& out) const {
    double wide = 0;
    out = 0;
    if (const char* p = ReadWideNumber(entry_, wide)) return p;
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

const char* Node::Read(double& out) const { return ReadWideNumber(entry_, out); }

const char* Node::Read(bool& out) const {
    if (entry_ != nullptr && (entry_->kind == Kind::True || entry_->kind == Kind::False)) {
        out = entry_->kind == Kind::True;
        return nullptr;
    }
    out = false;
    return problem::kNotABool;
}

Tree::Tree() = default;
Tree::~Tree() = default;
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&&) noexcept = default;

Tree Tree::Parse(std::string_view text, std::string* error) { return ParseInto(nullptr, text, error); }

Tree Tree::ParseCopy(std::string_view text, std::string* error) {
    std::unique_ptr<Impl> impl;
    try {
        impl = std::make_unique<Impl>();
        impl->copy.assign(text);
    } catch (const std::exception&) {
        if (error != nullptr) *error = "not JSON: out of memory";
        return Tree();
    }
    const std::string_view copy = impl->copy;
    return ParseInto(std::move(impl), copy, error);
}

Tree Tree::ParseInto(std::unique_ptr<Impl> impl, std::string_view text, std::string* error) {
    Tree tree;
    std::string why;
    Scratch& scratch = tScratch;
    try {
        if (!impl) impl = std::make_unique<Impl>();
        scratch.pending.clear();
        scratch.block.clear();
        Parser parser(text, scratch, impl->decoded);
        if (text.size() >= std::numeric_limits<uint32_t>::max()) {
            why = "not JSON: text too large";  // sizes are kept in 32 bits
        } else if (parser.Run()) {
            impl->entries.assign(scratch.block.begin(), scratch.block.end());
            tree.impl_ = std::move(impl);
        } else {
            why = DescribeFailure(text, parser.ErrorOffset(), parser.TooDeep());
        }
    } catch (const std::exception&) {
        why = "not JSON: out of memory";  // the parser reports syntax as a value; only allocation throws
    }
    scratch.Trim();
    if (error != nullptr) *error = std::move(why);
    return tree;
}

Node Tree::Root() const { return impl_ ? Node::FromOpaque(&impl_->entries.back()) : Node(); }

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
