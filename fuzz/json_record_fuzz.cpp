// Reads arbitrary bytes as a record with nested records and lists, in both read modes and through
// Document, and checks what the mapping promises whatever the input:
//   - nothing crashes, throws or trips a sanitizer;
//   - both modes give the same record, and Strict's issues are Lenient's plus "missing" ones;
//   - what was read writes out as JSON that reads back ok, with no issue, as an equal record,
//     and writes out again as the same text (the round trip is stable).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_document.h"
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
    return 0;
}
