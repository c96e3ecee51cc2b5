// What a JSON read reports: whether the text was a JSON object at all, and one issue per field that
// could not be read. Issues name fields by path and describe the problem; they never quote the value,
// so a result can be logged even when the text held a token.
#pragma once

#include <string>
#include <vector>

namespace engine::json {

enum class ReadMode {
    Lenient,  // a missing key is not an issue (profiles and server replies grow new fields)
    Strict,   // a missing key is an issue "missing" (configured tables must be complete)
};

struct FieldIssue {
    std::string field;    // path from the top record: "name", "gifts[2].rarity", "cards[3]"
    std::string problem;  // one of the texts in `problem` below
    bool operator==(const FieldIssue&) const = default;
};

struct ReadResult {
    // False only when the text is not a JSON object (not JSON, too deeply nested, or JSON of
    // another kind); `error` then says which, and the record was left as it was.
    bool ok = false;
    std::string error;
    // Fields that were missing (Strict only), of the wrong type or out of range. Each such field
    // holds its empty value; every other field was still read.
    std::vector<FieldIssue> issues;
};

// The problems a FieldIssue can name.
namespace problem {
inline constexpr char kMissing[] = "missing";
inline constexpr char kNotAnInteger[] = "not an integer";
inline constexpr char kNotANumber[] = "not a number";
inline constexpr char kNotAText[] = "not a text";
inline constexpr char kNotABool[] = "not true or false";
inline constexpr char kNotAList[] = "not a list";
inline constexpr char kNotAnObject[] = "not an object";
inline constexpr char kOutOfRange[] = "out of range";
}  // namespace problem

// Texts nesting arrays and objects deeper than this are refused as not JSON. The parser does not
// recurse, but the record readers walk nested values recursively: the bound keeps them shallow.
inline constexpr int kMaxDepth = 64;

// One line for a log: "" for a clean read, else the error or the issues
// ("gifts[2].rarity: not an integer; name: missing").
std::string Describe(const ReadResult& result);

}  // namespace engine::json
