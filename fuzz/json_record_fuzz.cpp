// Reads arbitrary bytes as a record with nested records and lists, in both read modes and through
// Document, and checks what the mapping promises whatever the input:
//   - nothing crashes, throws or trips a sanitizer;
//   - both modes give the same record, and Strict's issues are Lenient's plus "missing" ones;
//   - what was read writes out as JSON that reads back ok, with no issue, as an equal record,
//     and writes out again as the same text (the round trip is stable);
//   - our parser agrees with nlohmann's, the reader we had before (kept here only as the
//     reference): on every valid UTF-8 text both accept or both refuse (but for its one quirk:
//     it reads a NUL byte as the end of the text), what both accept reads as the same values,
//     and nothing that is not valid UTF-8 is ever accepted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_document.h"
#include "platform/json/json_node.h"
#include "platform/json/json_record.h"

namespace {

// Short keys so that the fuzzer finds them; every member type of the mapping appears.
struct Leaf {
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    std::vector<int32_t> v;
    std::vector<std::string> w;
    bool operator==(const Leaf&) const = default;
};

struct Branch {
    std::string n;
    std::vector<Leaf> ls;
    Leaf one;
    std::vector<float> fs;
    bool operator==(const Branch&) const = default;
};

struct Root {
    std::string t = "start";
    int32_t c = 3;
    float r = 0.5f;
    std::vector<Branch> bs;
    Branch m;
    std::vector<int64_t> ids;
    bool operator==(const Root&) const = default;
};

}  // namespace

template <>
struct engine::json::Fields<Leaf> {
    static constexpr auto list = std::make_tuple(Field("i", &Leaf::i), Field("l", &Leaf::l), Field("f", &Leaf::f),
                                                 Field("d", &Leaf::d), Field("b", &Leaf::b), Field("s", &Leaf::s),
                                                 Field("v", &Leaf::v), Field("w", &Leaf::w));
};

template <>
struct engine::json::Fields<Branch> {
    static constexpr auto list = std::make_tuple(Field("n", &Branch::n), Field("ls", &Branch::ls),
                                                 Field("one", &Branch::one), Field("fs", &Branch::fs));
};

template <>
struct engine::json::Fields<Root> {
    static constexpr auto list = std::make_tuple(Field("t", &Root::t), Field("c", &Root::c), Field("r", &Root::r),
                                                 Field("bs", &Root::bs), Field("m", &Root::m),
                                                 Field("ids", &Root::ids));
};

namespace {

using engine::json::FieldIssue;
using engine::json::ReadMode;
using engine::json::ReadResult;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "json_record_fuzz: %s\n  text: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

template <class R>
void CheckRoundTrip(const R& record) {
    const std::string text = engine::json::Write(record);
    R back;
    const ReadResult result = engine::json::Read(text, back, ReadMode::Strict);
    if (!result.ok) Fail("the written text does not read back", text);
    if (!result.issues.empty()) Fail("the written text reads back with issues", text);
    if (!(back == record)) Fail("the written text reads back as a different record", text);
    if (engine::json::Write(back) != text) Fail("writing the record read back gives another text", text);
}

void CheckModesAgree(const Root& lenient, const ReadResult& l, const Root& strict, const ReadResult& s,
                     std::string_view text) {
    if (l.ok != s.ok) Fail("the modes disagree on whether the text is an object", text);
    if (!(lenient == strict)) Fail("the modes read different records", text);
    std::vector<FieldIssue> strictWithoutMissing;
    for (const FieldIssue& issue : s.issues)
        if (issue.problem != engine::json::problem::kMissing) strictWithoutMissing.push_back(issue);
    if (strictWithoutMissing != l.issues) Fail("the modes report different issues", text);
    for (const FieldIssue& issue : l.issues)
        if (issue.problem == engine::json::problem::kMissing) Fail("Lenient reported a missing key", text);
}

void WalkDocument(std::string_view text) {
    std::string error;
    const auto doc = engine::json::Document::Parse(text, &error);
    if (!doc) {
        if (error.empty()) Fail("Document::Parse failed without saying why", text);
        return;
    }
    // A table: each row read as a record, as the content loaders do.
    const size_t rows = doc->Size();
    const std::vector<std::string> keys = doc->Keys();
    if (doc->IsObject() && keys.size() != rows) Fail("Keys() and Size() disagree", text);
    for (size_t i = 0; i < rows && i < 64; ++i) {
        Branch row;
        const engine::json::Document item = doc->IsArray() ? doc->At(i) : doc->Get(keys[i]);
        const ReadResult result = item.ReadInto(row, ReadMode::Strict);
        if (result.ok != item.IsObject()) Fail("ReadInto's ok does not match IsObject", text);
        CheckRoundTrip(row);
    }
    if (doc->At(rows).Size() != 0) Fail("an item past the end is not empty", text);
}

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF. Written out byte by byte,
// independently of the parser it checks.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, low = 0xA0;
        else if (lead == 0xED) length = 3, high = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
        else if (lead == 0xF0) length = 4, low = 0x90;
        else if (lead == 0xF4) length = 4, high = 0x8F;
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        else return false;
        if (i + length > text.size()) return false;
        if (at(i + 1) < low || at(i + 1) > high) return false;
        for (size_t k = 2; k < length; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return false;
        i += length;
    }
    return true;
}

using Reference = nlohmann::ordered_json;
using engine::json::detail::Node;

bool SameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// True when our value reads exactly as the reference's, all the way down.
bool SameValue(Node ours, const Reference& theirs) {
    if (std::string_view(ours.TypeName()) != theirs.type_name()) return false;
    int64_t integer = 0;
    double number = 0;
    switch (theirs.type()) {
        case Reference::value_t::object: {
            if (ours.Size() != theirs.size()) return false;
            const std::vector<std::string> keys = ours.Keys();
            size_t i = 0;
            for (const auto& [key, value] : theirs.items()) {
                if (keys[i] != key) return false;
                const Node member = ours.Member(key, i);
                // The hint must only make the lookup faster: the member is the same without it.
                if (!ours.Member(key).Exists() || !SameValue(ours.Member(key), value) || !SameValue(member, value))
                    return false;
                ++i;
            }
            return true;
        }
        case Reference::value_t::array: {
            if (ours.Size() != theirs.size()) return false;
            for (size_t i = 0; i < theirs.size(); ++i)
                if (!SameValue(ours.Item(i), theirs[i])) return false;
            return !ours.Item(theirs.size()).Exists();
        }
        case Reference::value_t::string: {
            std::string text;
            return ours.Read(text) == nullptr && text == theirs.get_ref<const std::string&>();
        }
        case Reference::value_t::boolean: {
            bool flag = false;
            return ours.Read(flag) == nullptr && flag == theirs.get<bool>();
        }
        case Reference::value_t::number_integer:
            return ours.Read(integer) == nullptr && integer == theirs.get<int64_t>() &&
                   ours.Read(number) == nullptr && SameDouble(number, theirs.get<double>());
        case Reference::value_t::number_unsigned: {
            const uint64_t u = theirs.get<uint64_t>();
            const char* problem = ours.Read(integer);
            const bool integerAgrees = u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                           ? problem == nullptr && integer == static_cast<int64_t>(u)
                                           : problem == engine::json::problem::kOutOfRange;
            return integerAgrees && ours.Read(number) == nullptr && SameDouble(number, static_cast<double>(u));
        }
        case Reference::value_t::number_float:
            return ours.Read(number) == nullptr && SameDouble(number, theirs.get<double>());
        case Reference::value_t::null:
            return true;
        default:
            return false;
    }
}

void CompareWithReference(std::string_view text) {
    std::string error;
    const engine::json::detail::Tree tree = engine::json::detail::Tree::Parse(text, &error);
    const bool weAccept = tree.Root().Exists();
    const bool validUtf8 = IsValidUtf8(text);
    if (weAccept && !validUtf8) Fail("a text that is not valid UTF-8 was accepted", text);
    // The reference has no depth limit of its own.
    if (!weAccept && error.find("deeper") != std::string::npos) return;
    // The reference stops at a NUL byte as if the text ended there ("{}\0junk" is {} to it); JSON
    // has no place for a raw NUL, so we refuse every text that holds one.
    if (text.find('\0') != std::string_view::npos) {
        if (weAccept) Fail("a text with a raw NUL byte was accepted", text);
        return;
    }
    Reference theirs;
    try {
        theirs = Reference::parse(text.begin(), text.end(), nullptr, false);
    } catch (const std::exception&) {
        Fail("the reference reader threw", text);
    }
    const bool theyAccept = !theirs.is_discarded();
    if (validUtf8 && weAccept != theyAccept)
        Fail(weAccept ? "we accept a text the reference refuses" : "we refuse a text the reference accepts", text);
    if (weAccept && theyAccept && !SameValue(tree.Root(), theirs)) Fail("the reference reads other values", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Root lenient;
    const ReadResult l = engine::json::Read(text, lenient, ReadMode::Lenient);
    Root strict;
    const ReadResult s = engine::json::Read(text, strict, ReadMode::Strict);
    if (!l.ok && (l.error.empty() || !(lenient == Root{})))
        Fail("a failed read changed the record or gave no error", text);
    CheckModesAgree(lenient, l, strict, s, text);
    CheckRoundTrip(lenient);

    WalkDocument(text);
    CompareWithReference(text);
    return 0;
}
