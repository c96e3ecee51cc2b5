/*
 * Checks a JSON layer that turns C++ structs into text and back through a Fields list per struct,
 * plus a Document handle over a parsed tree. Reading has two levels of failure: a text that is not
 * a JSON object clears ok and leaves the record alone, while a wrong value inside a good object
 * keeps ok true, empties that field and adds an issue with its path. Strict mode also reports
 * missing keys. The parser tests compare what is accepted and decoded with nlohmann's reader.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/json_document.h"
#include "platform/json/json_record.h"

using namespace engine::json;

namespace {

// Serves both as a nested member and as a list item. Its initialisers are zero, so Gift{} equals
// the empty value that reading gives, and the defaulted comparison lets whole vectors of rows be
// compared at once.
struct Gift {
    int32_t rarity = 0;
    int32_t league = 0;
    int32_t state = 0;
    bool operator==(const Gift&) const = default;
};

// Initialisers are deliberately not empty: a missing key must give the empty value, not these.
struct Everything {
    // Because of these values Everything{} differs from Empty(), and the tests rely on that: equal
    // to Everything{} means the reader did not touch the record, equal to Empty() means it reset
    // the fields.
    std::string name = "unset";
    int32_t level = 7;
    int64_t coins = 7;
    float speed = 7;
    double ratio = 7;
    bool vip = true;
    std::vector<int32_t> cards = {7};
    std::vector<std::string> tags = {"seven"};
    std::vector<Gift> gifts = {Gift{7, 7, 7}};
    Gift best = {7, 7, 7};
    bool operator==(const Everything&) const = default;
};

// The record expected from reading an empty object. A member added to Everything must be reset
// here too, or it keeps its initialiser and the missing-key tests compare against the wrong value.
Everything Empty() {
    Everything e;
    e.name.clear();
    e.level = 0;
    e.coins = 0;
    e.speed = 0;
    e.ratio = 0;
    e.vip = false;
    e.cards.clear();
    e.tags.clear();
    e.gifts.clear();
    e.best = {};
    return e;
}

// Must agree with kSampleText value for value, since one test compares the written text with it
// exactly and another reads a reordered form of it back to this record.
Everything Sample() {
    Everything e;
    e.name = "Ann";
    e.level = 12;
    // Larger than 32 bits can hold, so a path that narrowed the value to int32_t on the way would
    // show.
    e.coins = 9000000000;
    e.speed = 0.8f;
    e.ratio = 0.25;
    e.vip = true;
    e.cards = {1, 2};
    e.tags = {};
    e.gifts = {Gift{1, 2, 3}};
    e.best = Gift{4, 5, 6};
    return e;
}

// The two raw literals join into one line without a break. The keys stand in the order of
// Fields<Everything>::list, which is the order Write uses, so reordering that list changes this
// text.
constexpr char kSampleText[] =
    R"({"name":"Ann","level":12,"coins":9000000000,"speed":0.8,"ratio":0.25,"vip":true,"cards":[1,2],)"
    R"("tags":[],"gifts":[{"rarity":1,"league":2,"state":3}],"best":{"rarity":4,"league":5,"state":6}})";

// Gives failure messages a readable form, for example "[level: not an integer] ", since a bare
// vector of issues would say little.
std::string FormatIssues(const std::vector<FieldIssue>& issues) {
    std::string s;
    for (const auto& i : issues) s += "[" + i.field + ": " + i.problem + "] ";
    return s;
}

}  // namespace

// The specialisation has to sit outside the unnamed namespace, because it belongs to engine::json,
// and has to come before the first Write or Read that would instantiate the template for Gift.
template <>
struct engine::json::Fields<Gift> {
    static constexpr auto list = std::make_tuple(Field("rarity", &Gift::rarity), Field("league", &Gift::league),
                                                 Field("state", &Gift::state));
};

template <>
struct engine::json::Fields<Everything> {
    // The list drives both directions: a member left out of it is neither written nor read. Its
    // order also decides the order of keys in the output and of issues in a ReadResult. The key
    // text is given separately from the member pointer, so renaming a member does not change the
    // JSON.
    static constexpr auto list = std::make_tuple(
        Field("name", &Everything::name), Field("level", &Everything::level), Field("coins", &Everything::coins),
        Field("speed", &Everything::speed), Field("ratio", &Everything::ratio), Field("vip", &Everything::vip),
        Field("cards", &Everything::cards), Field("tags", &Everything::tags), Field("gifts", &Everything::gifts),
        Field("best", &Everything::best));
};

namespace {

TEST(JsonWrite, CompactObjectWithKeysInDeclarationOrder) {
    EXPECT_EQ(Write(Sample()), kSampleText);
    EXPECT_EQ(Write(Gift{}), R"({"rarity":0,"league":0,"state":0})");
}

TEST(JsonRoundTrip, EveryMemberTypeComesBackEqual) {
    Everything e;
    // The NUL is added through std::string(1, '\0') because a plain literal would be cut at that
    // byte when converted to a string. The rest covers quotes, a backslash, a control character
    // and characters of two and four UTF-8 bytes.
    e.name = "quote \" backslash \\ newline \n tab \t nul " + std::string(1, '\0') +
             " \x01 caf\xC3\xA9 \xF0\x9F\x8F\x80";
    e.level = std::numeric_limits<int32_t>::min();
    e.coins = std::numeric_limits<int64_t>::max();
    e.speed = FLT_MAX;
    e.ratio = -1e-300;
    e.vip = false;
    e.cards = {std::numeric_limits<int32_t>::max(), 0, -1};
    e.tags = {"", "a", "[{\"x\":1}]"};
    e.gifts = {Gift{1, 2, 3}, Gift{}, Gift{-4, 5, -6}};
    e.best = Gift{9, 8, 7};

    const std::string text = Write(e);
    Everything back;
    // Strict mode makes a key that Write left out appear as an issue, so an empty issue list also
    // proves that the fields were all present.
    const ReadResult r = Read(text, back, ReadMode::Strict);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.issues.empty()) << FormatIssues(r.issues);
    EXPECT_EQ(back, e) << text;
    EXPECT_EQ(Write(back), text);
}

TEST(JsonWrite, FloatsTakeTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Each text is the shortest one that still reads back to the same float. 0.8f is really about
    // 0.800000012, yet "0.8" rounds to it again, so the longer digits are not written.
    // FLT_TRUE_MIN is about 1.4e-45, and "1e-45" already rounds to it.
    const Case cases[] = {
        {0.8f, "0.8"},
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {-0.0f, "-0.0"},  // "-0" would read back as the integer 0
        {100.0f, "100"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_TRUE_MIN, "1e-45"},
        // The float-shortest "7.038531e-26" lands on a neighbour when read through a double, as JSON
        // readers do, so one more digit is needed.
        {7.038531e-26f, "7.0385307e-26"},
    };
    for (const Case& c : cases) {
        Everything e = Empty();
        e.speed = c.value;
        const std::string text = Write(e);
        // The comma in the searched text marks the end of the number; without it an expected "1"
        // would also match "100". It works because ratio follows speed in the field list.
        EXPECT_NE(text.find(std::string("\"speed\":") + c.text + ","), std::string::npos) << text;
        Everything back;
        ASSERT_TRUE(Read(text, back, ReadMode::Strict).ok);
        EXPECT_EQ(back.speed, c.value) << c.text;
        // -0.0f == 0.0f is true, so the comparison above cannot notice a lost minus sign. The sign
        // bit has to be checked by itself.
        EXPECT_EQ(std::signbit(back.speed), std::signbit(c.value)) << c.text;
    }
}

// JSON has no spelling for NaN or infinity, so null is written to keep the text valid. Such a
// value does not survive a round trip: on reading, null is not a number and becomes an issue.
TEST(JsonWrite, NonFiniteNumbersBecomeNullAndReadBackAsAnIssue) {
    Everything e = Empty();
    e.speed = std::numeric_limits<float>::quiet_NaN();
    e.ratio = -std::numeric_limits<double>::infinity();
    const std::string text = Write(e);
    EXPECT_NE(text.find(R"("speed":null,"ratio":null,)"), std::string::npos) << text;
    Everything back;
    const ReadResult r = Read(text, back, ReadMode::Lenient);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.issues, (std::vector<FieldIssue>{{"speed", problem::kNotANumber}, {"ratio", problem::kNotANumber}}));
}

TEST(JsonWrite, InvalidUtf8IsReplacedAndTheOutputStaysJson) {
    struct Case {
        std::string in;
        std::string out;  // the escaped string body
    };
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    // How many replacements appear depends on how far a sequence was valid. E2 82 is a correct
    // start of a three-byte character, so the cut piece becomes one. C0 can never start a
    // character and A0 may not follow ED, so there each byte gets its own. The literal "a\xFF" "b"
    // is split because b is a hex digit and would otherwise join the escape.
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x80"},
        {"a\xFF" "b", "a" + fffd + "b"},
        {"\xC0\xAF", fffd + fffd},                      // overlong '/'
        {"\xE2\x82", fffd},                             // truncated at the end: one replacement
        {"\xE2\x82x", fffd + "x"},                      // truncated before ASCII: the x survives
        {"\xED\xA0\x80", fffd + fffd + fffd},           // a UTF-16 surrogate is not UTF-8
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\x80\x80", fffd + fffd},                      // lone continuation bytes
        {"\"\\\n\r\t\b\f\x01\x1F\x7F", "\\\"\\\\\\n\\r\\t\\b\\f\\u0001\\u001f\x7F"},
    };
    for (const Case& c : cases) {
        Everything e = Empty();
        e.name = c.in;
        const std::string text = Write(e);
        // Cuts the text just before the level key, leaving the opening brace and the name member.
        // That compares the escaped form byte for byte without repeating the other fields.
        EXPECT_EQ(text.substr(0, text.find(",\"level\"")), "{\"name\":\"" + c.out + "\"") << c.out;
        EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << text;
        Everything back;
        ASSERT_TRUE(Read(text, back, ReadMode::Strict).ok) << text;
        // After one write the bad bytes are already replaced, so a second pass through Read and
        // Write must change nothing more.
        EXPECT_EQ(Write(back), text);
    }
}

TEST(JsonRead, IntegersAndFloatsAlsoReadFromQuotedDecimals) {
    Everything e;
    // Quoted integers may have leading zeros, so "007" reads as 7, although a bare 007 is not JSON
    // at all. The bare 12.0 is accepted for an integer because its fraction is zero.
    const ReadResult r = Read(
        R"({"level":"350","coins":"-9223372036854775808","speed":"0.8","ratio":"-1.5e3","cards":["-5","007",12.0]})",
        e, ReadMode::Lenient);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.issues.empty()) << FormatIssues(r.issues);
    EXPECT_EQ(e.level, 350);
    EXPECT_EQ(e.coins, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(e.speed, 0.8f);
    EXPECT_EQ(e.ratio, -1500.0);
    EXPECT_EQ(e.cards, (std::vector<int32_t>{-5, 7, 12}));
}

TEST(JsonRead, QuotedTextsThatAreNotPlainDecimalsAreIssues) {
    // Quoted integers are held to digits with an optional minus. "1e3" is refused here although
    // the bare number 1E2 reads as 100 into an integer, because exponents and fractions count only
    // for real JSON numbers.
    const char* notIntegers[] = {"", "-", "+5", " 5", "5 ", "3.7", "1e3", "0x10", "5a", "--5"};
    for (const char* text : notIntegers) {
        Everything e;
        const ReadResult r = Read(std::string(R"({"level":")") + text + "\"}", e, ReadMode::Lenient);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.issues, (std::vector<FieldIssue>{{"level", problem::kNotAnInteger}})) << text;
        // The field ends at zero and not at its initialiser of 7: a bad value empties the member
        // instead of leaving it alone.
        EXPECT_EQ(e.level, 0);
    }
    // These follow the JSON form of a number and not what strtod would take, so a leading dot, hex
    // floats, surrounding space and words such as "inf" are refused.
    const char* notNumbers[] = {"", "inf", "nan", "infinity", "+1", " 1", "1.", ".5", "1e", "0x1p3", "1,5"};
    for (const char* text : notNumbers) {
        Everything e;
        const ReadResult r = Read(std::string(R"({"speed":")") + text + "\"}", e, ReadMode::Lenient);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.issues, (std::vector<FieldIssue>{{"speed", problem::kNotANumber}})) << text;
        EXPECT_EQ(e.speed, 0.0f);
    }
}

// Each case breaks one field of an otherwise good record: that field must come back empty with
// exactly one issue naming it, and every other field must still be read.
TEST(JsonRead, AWrongValueEmptiesOnlyItsFieldAndNamesIt) {
    struct Case {
        const char* key;
        const char* value;
        const char* problem;
        // Applies to the expected record the same emptying that the reader should have done, so
        // the comparison covers the broken field and its neighbours together.
        std::function<void(Everything&)> clear;
    };
    const auto level = [](Everything& e) { e.level = 0; };
    const auto coins = [](Everything& e) { e.coins = 0; };
    const auto name = [](Everything& e) { e.name.clear(); };
    const auto speed = [](Everything& e) { e.speed = 0; };
    const auto ratio = [](Everything& e) { e.ratio = 0; };
    const auto vip = [](Everything& e) { e.vip = false; };
    const auto cards = [](Everything& e) { e.cards.clear(); };
    const auto tags = [](Everything& e) { e.tags.clear(); };
    const auto gifts = [](Everything& e) { e.gifts.clear(); };
    const auto best = [](Everything& e) { e.best = {}; };
    // Several rows sit right at a limit: 2147483648 is one above the int32_t maximum and
    // 9223372036854775808 one above the int64_t maximum. 1e10 is a whole number, so it is out of
    // range and not "not an integer", while -0.5 must not be truncated to 0. 1e39 fits a double
    // but not a float. 1e999 is quoted because as a bare number it would make the whole text fail
    // to parse.
    const Case cases[] = {
        {"level", "3.7", problem::kNotAnInteger, level},
        {"level", "-0.5", problem::kNotAnInteger, level},
        {"level", "2147483648", problem::kOutOfRange, level},
        {"level", "-2147483649", problem::kOutOfRange, level},
        {"level", "\"2147483648\"", problem::kOutOfRange, level},
        {"level", "1e10", problem::kOutOfRange, level},
        {"level", "true", problem::kNotAnInteger, level},
        {"level", "null", problem::kNotAnInteger, level},
        {"level", "\"abc\"", problem::kNotAnInteger, level},
        {"level", "[1]", problem::kNotAnInteger, level},
        {"coins", "9223372036854775808", problem::kOutOfRange, coins},
        {"coins", "18446744073709551615", problem::kOutOfRange, coins},
        {"coins", "\"99999999999999999999\"", problem::kOutOfRange, coins},
        {"coins", "1e19", problem::kOutOfRange, coins},
        {"coins", "{}", problem::kNotAnInteger, coins},
        {"name", "5", problem::kNotAText, name},
        {"name", "{}", problem::kNotAText, name},
        {"name", "[\"a\"]", problem::kNotAText, name},
        {"name", "null", problem::kNotAText, name},
        {"speed", "\"fast\"", problem::kNotANumber, speed},
        {"speed", "1e39", problem::kOutOfRange, speed},
        {"speed", "3.4028236e38", problem::kOutOfRange, speed},  // just past rounding to FLT_MAX
        {"speed", "\"-1e39\"", problem::kOutOfRange, speed},
        {"speed", "true", problem::kNotANumber, speed},
        {"ratio", "\"1e999\"", problem::kOutOfRange, ratio},
        {"ratio", "[]", problem::kNotANumber, ratio},
        {"vip", "1", problem::kNotABool, vip},
        {"vip", "\"true\"", problem::kNotABool, vip},
        {"cards", "5", problem::kNotAList, cards},
        {"cards", "{\"0\":1}", problem::kNotAList, cards},
        {"tags", "\"a\"", problem::kNotAList, tags},
        {"gifts", "{}", problem::kNotAList, gifts},
        {"best", "[]", problem::kNotAnObject, best},
        {"best", "5", problem::kNotAnObject, best},
    };
    Everything base = Sample();
    // Sample() has an empty tags list, which would equal the cleared one. With an item in it, the
    // tags case can tell an emptied field from an untouched one.
    base.tags = {"x"};
    const std::string good = Write(base);
    for (const Case& c : cases) {
        // Replace the good value of c.key by the bad one.
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(good);
        // Assigning to an existing key swaps its value and keeps the other fields, so Strict has
        // no missing key to report. The bad value is itself valid JSON, so ok must stay true and
        // the fault must show as an issue.
        doc[c.key] = nlohmann::ordered_json::parse(c.value);
        const std::string text = doc.dump();

        Everything got;
        const ReadResult r = Read(text, got, ReadMode::Strict);
        ASSERT_TRUE(r.ok) << text;
        EXPECT_EQ(r.issues, (std::vector<FieldIssue>{{c.key, c.problem}})) << text << "\n" << FormatIssues(r.issues);
        Everything expected = base;
        c.clear(expected);
        EXPECT_EQ(got, expected) << text;
    }
}

TEST(JsonRead, BadListItemsAreIssuesByIndexAndKeepTheLength) {
    Everything e;
    const ReadResult r = Read(
        R"({"cards":[1,"2",3.5,"x",null,5],"tags":["a",1,"b"],)"
        R"("gifts":[{"rarity":1,"league":2,"state":3},5,{"rarity":"2","league":1.5,"state":true},{}]})",
        e, ReadMode::Lenient);
    ASSERT_TRUE(r.ok);
    // A bad item leaves an empty value in its slot, so later items keep their index: "2" reads as
    // 2, then 3.5, "x" and null each become 0, and 5 stays at index 5.
    EXPECT_EQ(e.cards, (std::vector<int32_t>{1, 2, 0, 0, 0, 5}));
    EXPECT_EQ(e.tags, (std::vector<std::string>{"a", "", "b"}));
    // The bare 5 gives a whole empty Gift and a single issue. The next item keeps its good rarity,
    // read from "2", and loses the other two. The last one, {}, is silent because Lenient does not
    // report missing keys.
    EXPECT_EQ(e.gifts, (std::vector<Gift>{{1, 2, 3}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}}));
    // Issues come in field-list order, and inside a list in item order. A problem inside a nested
    // record carries the full path, as in gifts[2].league.
    const std::vector<FieldIssue> expected = {
        {"cards[2]", problem::kNotAnInteger},       {"cards[3]", problem::kNotAnInteger},
        {"cards[4]", problem::kNotAnInteger},       {"tags[1]", problem::kNotAText},
        {"gifts[1]", problem::kNotAnObject},        {"gifts[2].league", problem::kNotAnInteger},
        {"gifts[2].state", problem::kNotAnInteger},
    };
    EXPECT_EQ(r.issues, expected) << FormatIssues(r.issues);

    // Strict also names the missing fields inside items, by their full path.
    Everything strict;
    const ReadResult s = Read(R"({"gifts":[{"rarity":1,"league":2,"state":3},{"league":1}],"best":{"state":2}})",
                              strict, ReadMode::Strict);
    ASSERT_TRUE(s.ok);
    // Missing nested fields stand at the place of their parent: those of gifts[1] come after tags
    // and before those of best. The first gift is complete and adds nothing.
    const std::vector<std::string> missing = {"name", "level", "coins", "speed", "ratio", "vip", "cards",
                                              "tags", "gifts[1].rarity", "gifts[1].state", "best.rarity",
                                              "best.league"};
    std::vector<FieldIssue> expectedMissing;
    for (const auto& m : missing) expectedMissing.push_back({m, problem::kMissing});
    EXPECT_EQ(s.issues, expectedMissing) << FormatIssues(s.issues);
}

TEST(JsonRead, MissingKeysGiveEmptyValuesAndOnlyStrictReportsThem) {
    Everything lenient;
    const ReadResult l = Read("{}", lenient, ReadMode::Lenient);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.issues.empty());
    EXPECT_EQ(lenient, Empty());

    Everything strict;
    // An unknown key is ignored, even in Strict and even when its value is nested, so a text with
    // extra members still reads.
    const ReadResult s = Read(R"({"level":3,"unknown":{"deep":[1,2]}})", strict, ReadMode::Strict);
    ASSERT_TRUE(s.ok);
    Everything expected = Empty();
    expected.level = 3;
    EXPECT_EQ(strict, expected);
    // A missing nested record is one issue, not one per inner field.
    std::vector<FieldIssue> issues;
    for (const char* f : {"name", "coins", "speed", "ratio", "vip", "cards", "tags", "gifts", "best"})
        issues.push_back({f, problem::kMissing});
    EXPECT_EQ(s.issues, issues) << FormatIssues(s.issues);
}

TEST(JsonRead, KeysInAnyOrder) {
    Everything e;
    // The nested objects have their keys shuffled as well, and "extra" belongs to no field. Strict
    // still finds nothing to report, which shows that fields are found by name and not by
    // position.
    const ReadResult r = Read(
        R"({"best":{"state":6,"league":5,"rarity":4},"tags":[],"gifts":[{"state":3,"rarity":1,"league":2}],)"
        R"("cards":[1,2],"vip":true,"ratio":0.25,"extra":1,"speed":0.8,"coins":9000000000,"level":12,"name":"Ann"})",
        e, ReadMode::Strict);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.issues.empty()) << FormatIssues(r.issues);
    EXPECT_EQ(e, Sample());
}

TEST(JsonRead, TextsThatAreNotAnObjectLeaveTheRecordAlone) {
    // Mixes two kinds: valid JSON of another type, such as [{}] or null, and texts that are not
    // JSON, such as a trailing comma or a stray byte 0xFF. Both must clear ok.
    const char* texts[] = {"", "   ", "garbage", "[]", "[{}]", "5", "\"text\"", "null", "true",
                           "{", "{\"name\":}", "{\"a\":1}x", "{'a':1}", "{\"a\":1,}", "{\"a\":\"\xFF\"}"};
    for (const char* text : texts) {
        Everything e;
        const ReadResult r = Read(text, e, ReadMode::Lenient);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        // Compared with Everything{} and not with Empty(): on a failed read the sevens must still
        // be there, so a caller keeps the record it passed in.
        EXPECT_EQ(e, Everything{}) << text;
    }
    Everything e;
    EXPECT_EQ(Read("[1]", e, ReadMode::Lenient).error, "not a JSON object (array)");
    // {"a":1} takes seven bytes, so the x after it is byte 8. A text that parses but has the wrong
    // type gets the message with the type name instead, as in the line above.
    EXPECT_EQ(Read("{\"a\":1}x", e, ReadMode::Lenient).error, "not JSON: syntax error at byte 8");
}

TEST(JsonRead, DeepNestingIsRefusedBeforeParsing) {
    // The outer object counts as one level, hence levels - 1 arrays inside it: nested(64) is one
    // object around 63 arrays.
    const auto nested = [](int levels) {
        return std::string("{\"x\":") + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    Everything e;
    EXPECT_TRUE(Read(nested(kMaxDepth), e, ReadMode::Lenient).ok);
    const ReadResult deep = Read(nested(kMaxDepth + 1), e, ReadMode::Lenient);
    EXPECT_FALSE(deep.ok);
    EXPECT_NE(deep.error.find("deeper"), std::string::npos) << deep.error;
    // Unbalanced hostile input, far beyond any stack.
    EXPECT_FALSE(Read(std::string(1000000, '['), e, ReadMode::Lenient).ok);
    EXPECT_FALSE(Read("{\"a\":" + std::string(1000000, '{'), e, ReadMode::Lenient).ok);
    // Brackets inside strings, escaped quotes included, are not nesting.
    const ReadResult strings =
        Read("{\"name\":\"\\\"" + std::string(1000, '[') + "\",\"tags\":[\"{{{{\"]}", e, ReadMode::Lenient);
    // The name begins with an escaped quote followed by 1000 brackets. A counter that took that
    // quote for the end of the string would count them as nesting and refuse the text.
    EXPECT_TRUE(strings.ok) << strings.error;
    EXPECT_EQ(e.name, "\"" + std::string(1000, '['));
    // A string that ends in an escaped backslash is over: what follows is counted again.
    const std::string afterBackslash =
        R"({"name":"a\\","x":)" + std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']') + "}";
    // The object plus kMaxDepth arrays is one level too many. A counter that read the last
    // backslash as escaping the quote would think the string still open, skip the brackets and
    // miss the depth.
    EXPECT_FALSE(Read(afterBackslash, e, ReadMode::Lenient).ok);
}

TEST(JsonRead, DescribeListsIssuesForALogLine) {
    Everything e;
    // Issues are joined by "; " as field and problem. A result without issues describes as an
    // empty string, and a failed read gives its error instead, so a caller can use emptiness as
    // the sign of a clean read.
    EXPECT_EQ(Describe(Read(R"({"level":"x","gifts":[3]})", e, ReadMode::Lenient)),
              "level: not an integer; gifts[0]: not an object");
    EXPECT_EQ(Describe(Read(kSampleText, e, ReadMode::Strict)), "");
    EXPECT_EQ(Describe(Read("", e, ReadMode::Strict)), "not JSON: empty text");
}

TEST(JsonDocument, ReadsATableRowByRow) {
    std::string error;
    const std::optional<Document> table = Document::Parse(
        R"([{"rarity":1,"league":2,"state":3},{"rarity":"x","league":2},7,{"rarity":4,"league":5,"state":6}])",
        &error);
    ASSERT_TRUE(table.has_value()) << error;
    ASSERT_TRUE(table->IsArray());
    EXPECT_FALSE(table->IsObject());
    ASSERT_EQ(table->Size(), 4u);

    std::vector<Gift> rows;
    std::vector<std::string> reports;
    for (size_t i = 0; i < table->Size(); ++i) {
        Gift row;
        // Each row has its own result, so a broken row is reported and the loop goes on. Row 1
        // loses its rarity and lacks a state but keeps league 2; row 2 is a number, so the fresh
        // Gift stays as it was.
        const ReadResult r = table->At(i).ReadInto(row, ReadMode::Strict);
        rows.push_back(row);
        reports.push_back(Describe(r));
    }
    EXPECT_EQ(rows, (std::vector<Gift>{{1, 2, 3}, {0, 2, 0}, {0, 0, 0}, {4, 5, 6}}));
    EXPECT_EQ(reports, (std::vector<std::string>{"", "rarity: not an integer; state: missing",
                                                 "not a JSON object (number)", ""}));

    // Past the end: an empty document, never a crash.
    const Document past = table->At(99);
    EXPECT_FALSE(past.IsArray());
    EXPECT_EQ(past.Size(), 0u);
    Gift g;
    // The empty document can be passed on to ReadInto without a check first: it fails through ok
    // like any other value that is not an object.
    EXPECT_FALSE(past.ReadInto(g, ReadMode::Lenient).ok);
}

TEST(JsonDocument, ObjectsGiveTheirKeysAndMembers) {
    std::string error;
    std::optional<Document> doc = Document::Parse(R"({"b":{"rarity":9},"a":[1,2],"c":5})", &error);
    ASSERT_TRUE(doc.has_value()) << error;
    EXPECT_TRUE(doc->IsObject());
    // Keys keep the order of the text and are not sorted.
    EXPECT_EQ(doc->Keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(doc->Size(), 3u);
    EXPECT_EQ(doc->Get("a").Size(), 2u);
    // An unknown key gives an empty document, the same answer At gives past the end, so lookups
    // can be chained and checked once at the end.
    EXPECT_FALSE(doc->Get("zzz").IsObject());

    // A handle keeps the parsed tree alive after the document it came from is gone.
    const Document inner = doc->Get("b");
    doc.reset();
    Gift g;
    ASSERT_TRUE(inner.ReadInto(g, ReadMode::Lenient).ok);
    EXPECT_EQ(g, (Gift{9, 0, 0}));
}

TEST(JsonDocument, ParseFailuresSayWhy) {
    std::string error;
    EXPECT_FALSE(Document::Parse("[1,", &error).has_value());
    // rfind with position 0 looks only at the start of the string, so this asks whether the
    // message begins with "not JSON".
    EXPECT_EQ(error.rfind("not JSON", 0), 0u) << error;
    EXPECT_FALSE(Document::Parse(std::string(kMaxDepth + 1, '['), &error).has_value());
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
    // Parse takes a bare number as a whole document, whereas Read demands an object. The error
    // pointer may be null here.
    EXPECT_TRUE(Document::Parse("5", nullptr).has_value());
}

// ---- the parser: strict JSON, checked against nlohmann as the reference reader

// Bytes made printable for a failure message.
std::string Visible(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // char may be signed, and then 0xC3 would be negative: it would fail the range check for
        // the wrong reason and print as FFFFFFC3 once widened to int. As an unsigned byte it
        // prints as \xC3.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            // Enough for the longest output, a backslash, an x, two hex digits and the closing
            // NUL.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// The last argument turns exceptions off, so a syntax error comes back as a discarded value that
// can be tested in one expression.
bool ReferenceAccepts(const std::string& text) { return !nlohmann::json::parse(text, nullptr, false).is_discarded(); }

TEST(JsonParse, RefusesEverythingThatIsNotStrictJson) {
    // Values, each placed as "name" in an object: the whole text must be refused.
    const std::string values[] = {
        // numbers
        "01", "-01", "00", "+1", ".5", "1.", "1.e3", "1e", "1e+", "-", "--1", "- 1", "NaN", "Infinity",
        "-Infinity", "0x10", "1.5.2", "1_000", "1e400", "-1e400", "1.7976931348623159e308",
        // literals
        "tru", "True", "nul", "nulll", "falsey", "undefined",
        // escapes
        R"("\x")", R"("\u12")", R"("\u12G4")", R"("\U00e9")", R"("\)", R"("\u")", "\"\\\xC3\xA9\"",
        // surrogates: lone, reversed, mismatched, cut short
        R"("\uD800")", R"("\uDC00")", R"("\uDFFF\uD800")", R"("\uD800\u0041")", R"("\uD800\uD800")",
        R"("\uD800x")", R"("\uD800\")", R"("\uD800\u")", R"("\uDBFF\uE000")",
        // raw control characters
        "\"a\x01z\"", "\"\t\"", "\"\n\"", "\"\x1F\"", std::string("\"a\0z\"", 5),
        // invalid UTF-8: overlong forms, encoded surrogates, above U+10FFFF, stray and cut bytes
        "\"\xC0\xAF\"", "\"\xC1\xBF\"", "\"\xE0\x80\xAF\"", "\"\xE0\x9F\xBF\"", "\"\xF0\x8F\xBF\xBF\"",
        "\"\xED\xA0\x80\"", "\"\xED\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xFF\"",
        "\"\x80\"", "\"\xBF\"", "\"\xE2\x82\"", "\"\xE2\x82x\"", "\"\xC3\"", "\"\xF0\x9F\x8F\"", "\"a\xC3\xC3\xA9\"",
        "\"\\u00e9\xFF\"",
        // unterminated strings and containers
        "\"abc", "[1,2", "{\"a\":1", "[", "{",
    };
    // Whole texts.
    std::vector<std::string> texts = {
        "{\"a\" 1}", "{\"a\":1,}", "{,}", "{1:2}", "{\"a\":1 \"b\":2}", "{\"a\"}", "{\"a\":}", "{}}", "{} {}",
        "{}x", "{\"a\":[1,2}", "{\"a\":{]}", "{'a':1}", "{a:1}", "{\"\xFF\":1}",
        "[1,]", "[,1]", "[1 2]", "[1,,2]", "]", "\v{}", "{}\f", "\xC2\xA0{}", " \xEF\xBB\xBF{}",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}", "\xEF\xBB{}", "//c\n{}", "{}/**/", "\"a\"\"b\"", "1 2",
    };
    // The added brace matters for the unfinished values: an open string swallows it, [1,2 meets
    // the wrong closer, and {"a":1 uses it up and leaves the outer object open.
    for (const std::string& v : values) texts.push_back("{\"name\":" + v + "}");
    for (const std::string& text : texts) {
        Everything e;
        const ReadResult r = Read(text, e, ReadMode::Lenient);
        EXPECT_FALSE(r.ok) << Visible(text);
        // The prefix separates a refusal by the parser from "not a JSON object". It also covers
        // 1e400, which has a correct number form but exceeds a double: the whole text is refused
        // instead of reading as infinity.
        EXPECT_EQ(r.error.rfind("not JSON", 0), 0u) << Visible(text) << ": " << r.error;
        EXPECT_EQ(e, Everything{}) << Visible(text);
        // Keeps the list honest: a text that nlohmann accepts does not belong here. Texts with a
        // raw NUL between tokens have their own test for that reason.
        EXPECT_FALSE(ReferenceAccepts(text)) << "the reference reader takes " << Visible(text);
    }
}

// nlohmann took a NUL byte for the end of the text and ignored whatever followed; JSON has no
// place for a raw NUL, and a reader that stops there would accept anything glued after one.
TEST(JsonParse, RefusesARawNulByteAnywhere) {
    // The lengths are passed explicitly because a string built from a plain literal would stop at
    // the NUL, and the byte under test would be gone. "{}\0junk" is 2 + 1 + 4 = 7 bytes.
    for (const std::string& text : {std::string("{}\0", 3), std::string("{}\0junk", 7), std::string("{\"a\":1\0}", 8),
                                    std::string("\0{}", 3), std::string("{\"a\0\":1}", 8)}) {
        Everything e;
        const ReadResult r = Read(text, e, ReadMode::Lenient);
        EXPECT_FALSE(r.ok) << Visible(text);
        EXPECT_EQ(r.error.rfind("not JSON: syntax error at byte", 0), 0u) << Visible(text) << ": " << r.error;
    }
}

TEST(JsonParse, DecodesEveryEscapeAndValidUtf8) {
    struct Case {
        std::string json;  // a JSON string, quotes included
        std::string text;  // what it reads as
    };
    // The rows touch the edges where UTF-8 changes length: 7F and 80, 7FF and 800, FFFF and 10000.
    // A surrogate pair is joined first: D83C gives 3C and DFC0 gives 3C0, so 10000 + 3C * 400 +
    // 3C0 = 1F3C0 in hex, written as F0 9F 8F 80.
    const Case cases[] = {
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u00C9")", "\xC3\x89"},
        {R"("\u20AC")", "\xE2\x82\xAC"},
        {R"("\u0041\u007f\u0080\u07FF\u0800\uFFFF")", "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {R"("\ud83c\udfc0")", "\xF0\x9F\x8F\x80"},
        {R"("\uD800\uDC00")", "\xF0\x90\x80\x80"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\/\b\f\n\r\t\"\\")", "/\b\f\n\r\t\"\\"},
        {R"("a\\\"b\\")", "a\\\"b\\"},
        {"\"\x7F\"", "\x7F"},
        {"\"\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\"",
         "\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
        {"\"caf\xC3\xA9 \\u00e9\"", "caf\xC3\xA9 \xC3\xA9"},
        {R"("")", ""},
    };
    for (const Case& c : cases) {
        // Puts the same string in three places, followed by a comma or by a closing bracket, so a
        // scanner that loses its place after an escape would also spoil the strings behind it.
        const std::string json = "{\"name\":" + c.json + ",\"tags\":[" + c.json + "," + c.json + "]}";
        Everything e;
        const ReadResult r = Read(json, e, ReadMode::Lenient);
        ASSERT_TRUE(r.ok) << Visible(json) << ": " << r.error;
        EXPECT_TRUE(r.issues.empty()) << FormatIssues(r.issues);
        EXPECT_EQ(e.name, c.text) << Visible(json);
        EXPECT_EQ(e.tags, (std::vector<std::string>{c.text, c.text})) << Visible(json);
        EXPECT_EQ(nlohmann::json::parse(json)["name"].get<std::string>(), c.text) << Visible(json);
    }
}

// The string scanner reads eight bytes at a time: put an escape, a multi-byte character or a
// forbidden byte at every position around those steps.
TEST(JsonParse, StringsAreReadTheSameWhereverTheSpecialByteFalls) {
    for (size_t at = 0; at <= 20; ++at) {
        const std::string before(at, 'a');
        // Keeps 20 plain letters around the special byte wherever it falls, so there is text to
        // scan on both sides except at the two ends.
        const std::string after(20 - at, 'z');
        struct Variant {
            std::string json;
            std::optional<std::string> text;  // nothing: the text must be refused
        };
        const Variant variants[] = {
            {before + "\\n" + after, before + "\n" + after},
            {before + "\\u00e9" + after, before + "\xC3\xA9" + after},
            {before + "\\\"" + after, before + "\"" + after},
            {before + "\xF0\x9F\x8F\x80" + after, before + "\xF0\x9F\x8F\x80" + after},
            {before + "\\\\\xC3\xA9" + after, before + "\\\xC3\xA9" + after},
            {before + "\x01" + after, std::nullopt},
            {before + "\x80" + after, std::nullopt},
            {before + "\\u00e9\x1F" + after, std::nullopt},
            {before, before},  // the closing quote itself at every position
        };
        for (const Variant& v : variants) {
            const std::string json = "{\"name\":\"" + v.json + "\",\"level\":5}";
            Everything e;
            const ReadResult r = Read(json, e, ReadMode::Lenient);
            EXPECT_EQ(r.ok, v.text.has_value()) << Visible(json) << ": " << r.error;
            EXPECT_EQ(ReferenceAccepts(json), v.text.has_value()) << Visible(json);
            // EXPECT_EQ does not stop the test, so both conditions are checked again before the
            // optional is dereferenced.
            if (r.ok && v.text) {
                EXPECT_EQ(e.name, *v.text) << Visible(json);
                // The level comes after the string, so reading 5 shows that the scanner resumed
                // exactly behind the closing quote.
                EXPECT_EQ(e.level, 5) << Visible(json);
            }
        }
    }
}

TEST(JsonParse, NumbersFollowTheGrammarAndIntegersStayExact) {
    struct IntCase {
        const char* json;
        int64_t value;
    };
    // Plain integers must not pass through a double, which is exact only up to 2^53. Forms with a
    // fraction or exponent still count as integers when their value is whole: 1.5e1 is 15.
    const IntCase ints[] = {
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9007199254740993", 9007199254740993},  // 2^53 + 1: a double would make it ...992
        {"-9007199254740993", -9007199254740993},
        {"1234567890123456789", 1234567890123456789},
        {"0", 0},
        {"-0", 0},
        {"1E2", 100},
        {"1e+2", 100},
        {"12.0", 12},
        {"1.5e1", 15},
        {"0.0e5", 0},
    };
    for (const IntCase& c : ints) {
        Everything e;
        const std::string json = std::string("{\"coins\":") + c.json + "}";
        const ReadResult r = Read(json, e, ReadMode::Lenient);
        ASSERT_TRUE(r.ok) << json << ": " << r.error;
        EXPECT_TRUE(r.issues.empty()) << json << " " << FormatIssues(r.issues);
        EXPECT_EQ(e.coins, c.value) << json;
    }
    struct DoubleCase {
        const char* json;
        double value;
    };
    // Integers beyond 64 bits fall back to a double: 18446744073709551616 is 2^64. Values too
    // small for a double become a signed zero instead of an error. In the last row 1e-330 alone
    // would already be zero, so digits and exponent must be combined before rounding: 1e29 times
    // 1e-330 is 1e-301.
    const DoubleCase doubles[] = {
        {"0.1", 0.1},
        {"-1.5e-3", -1.5e-3},
        {"1E-2", 0.01},
        {"-0.0", -0.0},
        {"1.7976931348623157e308", DBL_MAX},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"1e-400", 0.0},  // below the smallest double: zero, as strtod gives
        {"-1e-400", -0.0},
        {"0.00000000000000000000000000000000000000000000000000001e-300", 0.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775808.0},
        {"100000000000000000000000000000e-330", 1e-301},
    };
    for (const DoubleCase& c : doubles) {
        Everything e;
        const std::string json = std::string("{\"ratio\":") + c.json + "}";
        const ReadResult r = Read(json, e, ReadMode::Lenient);
        ASSERT_TRUE(r.ok) << json << ": " << r.error;
        EXPECT_TRUE(r.issues.empty()) << json << " " << FormatIssues(r.issues);
        EXPECT_EQ(e.ratio, c.value) << json;
        // Needed for the rows that expect -0.0, which compares equal to 0.0 above.
        EXPECT_EQ(std::signbit(e.ratio), std::signbit(c.value)) << json;
        const double reference = nlohmann::json::parse(json)["ratio"].get<double>();
        EXPECT_EQ(e.ratio, reference) << json;
        EXPECT_EQ(std::signbit(e.ratio), std::signbit(reference)) << json;
    }
}

TEST(JsonParse, WhitespaceAndAByteOrderMarkAroundTheValue) {
    // One byte order mark is accepted at the very start, with or without space after it. Two
    // marks, or one after a space, are in the list of refused texts further up.
    const std::string texts[] = {
        " \t\r\n{ \"level\" : 3 ,\n\t\"cards\" : [ 1 , 2 ] , \"best\" : { } } \r\n\t",
        "\xEF\xBB\xBF{\"level\":3,\"cards\":[1,2],\"best\":{}}",
        "\xEF\xBB\xBF {\"level\":3,\"cards\":[1,2],\"best\":{}}\n",
    };
    for (const std::string& text : texts) {
        Everything e;
        const ReadResult r = Read(text, e, ReadMode::Lenient);
        ASSERT_TRUE(r.ok) << Visible(text) << ": " << r.error;
        EXPECT_EQ(e.level, 3);
        EXPECT_EQ(e.cards, (std::vector<int32_t>{1, 2}));
        EXPECT_TRUE(ReferenceAccepts(text)) << Visible(text);
    }
}

// Our earlier reader (nlohmann's ordered_json) kept a repeated key where it first appeared, with
// the value it was given last; saved documents must keep reading the same way.
TEST(JsonParse, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    // The last value replaces the earlier one completely: best ends as 5, so the object given
    // first is not merged in and the field is reported as not an object.
    const std::string small = R"({"level":1,"name":"a","level":2,"best":{"rarity":1},"name":"b","level":3,"best":5})";
    Everything e;
    const ReadResult r = Read(small, e, ReadMode::Lenient);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(e.level, 3);
    EXPECT_EQ(e.name, "b");
    EXPECT_EQ(r.issues, (std::vector<FieldIssue>{{"best", problem::kNotAnObject}})) << FormatIssues(r.issues);

    // Many members (found through a hash table rather than by comparing every pair), keys that
    // differ only in their middle, and repeats early, late and several times over.
    std::string big = "{";
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("key_with_a_long_common_prefix_" + std::to_string(i) + "_and_suffix");
        big += (i > 0 ? "," : "") + ("\"" + keys.back() + "\":{\"rarity\":" + std::to_string(i) + "}");
    }
    // Appends second values for keys already present: 7 becomes 107, 0 becomes 100 and 39 becomes
    // 139, with 7 repeated once more. No new member may appear, so the object still has 40 keys in
    // their first order.
    for (const int repeat : {7, 0, 39, 7}) big += ",\"" + keys[static_cast<size_t>(repeat)] + "\":{\"rarity\":" + std::to_string(100 + repeat) + "}";
    big += "}";

    for (const std::string& text : {small, big}) {
        std::string error;
        const std::optional<Document> doc = Document::Parse(text, &error);
        ASSERT_TRUE(doc.has_value()) << error;
        const nlohmann::ordered_json reference = nlohmann::ordered_json::parse(text);
        std::vector<std::string> referenceKeys;
        for (const auto& item : reference.items()) referenceKeys.push_back(item.key());
        EXPECT_EQ(doc->Keys(), referenceKeys);
        EXPECT_EQ(doc->Size(), reference.size());
    }
    std::string error;
    const std::optional<Document> doc = Document::Parse(big, &error);
    ASSERT_TRUE(doc.has_value()) << error;
    EXPECT_EQ(doc->Keys(), keys);
    // Index 8 was not repeated and must still hold its first value, which shows that a repeat did
    // not overwrite a neighbour.
    for (const auto& [index, rarity] : std::vector<std::pair<size_t, int32_t>>{{7, 107}, {0, 100}, {39, 139}, {8, 8}}) {
        Gift g;
        ASSERT_TRUE(doc->Get(keys[index]).ReadInto(g, ReadMode::Lenient).ok);
        EXPECT_EQ(g.rarity, rarity) << keys[index];
    }
}

TEST(JsonParse, ErrorsGiveTheBytePositionAndNeverQuoteTheText) {
    struct Case {
        std::string text;
        int byte;  // 1-based: the first byte that cannot be JSON (one past the end when it ends early)
    };
    const Case cases[] = {
        {"{\"a\":1}x", 8},  {"[1,]", 4},       {"{\"a\":tru}", 9},         {"\"\\x\"", 3},
        {"{\"a\" 1}", 6},   {"[1", 3},         {"\"abc", 5},               {"{\"a\":01}", 7},
        {"{\"a\":\"b\x01\"}", 8},              {"{\"a\":\"\xC0\xAF\"}", 7}, {"\"ab\xE2\x82\"", 6},
        {"x", 1},           {"-", 2},          {"1.", 3},                  {"\"\\uD800\"", 8},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Document::Parse(c.text, &error).has_value());
        EXPECT_EQ(error, "not JSON: syntax error at byte " + std::to_string(c.byte)) << Visible(c.text);
    }
    // Each text breaks in a different way around the same value: an open string, a control
    // character, an unknown escape and an unquoted word. The message may give a position but no
    // part of the input, as errors tend to end up in logs.
    for (const std::string text : {R"({"token":"s3cr3t-value)", "{\"token\":\"s3cr3t-value\x01\"}",
                                   R"({"token":"s3cr3t-value\q"})", R"({"token":s3cr3t-value})"}) {
        Everything e;
        const ReadResult r = Read(text, e, ReadMode::Lenient);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.find("s3cr3t"), std::string::npos) << r.error;
    }
}

TEST(JsonParse, TooDeepIsReportedAsSuchEvenAfterASyntaxError) {
    std::string error;
    // Exactly kMaxDepth levels are still allowed; the limit is crossed by the next one.
    EXPECT_TRUE(Document::Parse(std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']'), &error).has_value()) << error;
    EXPECT_FALSE(Document::Parse(std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']'), &error));
    EXPECT_EQ(error, "not JSON: nested deeper than 64 levels");
    // The text would fail anyway, but the depth is what it was always refused for.
    EXPECT_FALSE(Document::Parse("[1,]" + std::string(kMaxDepth + 1, '{'), &error));
    EXPECT_EQ(error, "not JSON: nested deeper than 64 levels");
    // With one brace fewer the limit holds, and the syntax error is reported instead.
    EXPECT_FALSE(Document::Parse("[1,]" + std::string(kMaxDepth, '{'), &error));
    EXPECT_EQ(error, "not JSON: syntax error at byte 4");
}

TEST(JsonDocument, OutlivesTheTextItWasParsedFrom) {
    std::optional<Document> doc;
    {
        // The escaped key has to be decoded and so differs from its bytes in the text, while the
        // plain keys could be mere references into it. Both kinds must outlive the string.
        std::string text = R"({"rows":[{"rarity":1,"league":2,"state":3}],"name\u00e9":{"rarity":4}})";
        std::string error;
        doc = Document::Parse(text, &error);
        ASSERT_TRUE(doc.has_value()) << error;
        // Same length as before, so the string overwrites its existing buffer in place. Leaving
        // the block then destroys it altogether.
        text.assign(text.size(), 'x');  // a tree still pointing into the text would now read x's
    }
    EXPECT_EQ(doc->Keys(), (std::vector<std::string>{"rows", "name\xC3\xA9"}));
    Gift g;
    ASSERT_TRUE(doc->Get("rows").At(0).ReadInto(g, ReadMode::Strict).ok);
    EXPECT_EQ(g, (Gift{1, 2, 3}));
    // g still holds {1,2,3} from the read above. Getting {4,0,0} shows that missing keys reset old
    // values, so a record can be reused between reads that succeed.
    ASSERT_TRUE(doc->Get("name\xC3\xA9").ReadInto(g, ReadMode::Lenient).ok);
    EXPECT_EQ(g, (Gift{4, 0, 0}));
}

}  // namespace
