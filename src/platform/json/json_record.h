// JSON of plain records: each record type lists its fields once, and one generic writer and reader
// map every such record to a compact JSON object and back.
//
// Declaring a record: specialise engine::json::Fields with a constexpr tuple of Field(name, member)
// in declaration order, right after the struct (before anything reads or writes it):
//
//     struct GiftData { int32_t rarity = 0, league = 0, state = 0; };
//     template <> struct engine::json::Fields<GiftData> {
//         static constexpr auto list = std::make_tuple(engine::json::Field("rarity", &GiftData::rarity),
//                                                      engine::json::Field("league", &GiftData::league),
//                                                      engine::json::Field("state", &GiftData::state));
//     };
//
// Member types: std::string, int32_t, int64_t, float, double, bool, any record with a field list,
// and std::vector of any of these (std::vector<bool> excepted). Members that are not listed are
// neither written nor touched by a read.
//
// Writing: Write(record) gives one compact object, keys in declaration order, every field present:
//     {"rarity":2,"league":0,"state":1}
// Texts are escaped and invalid UTF-8 becomes U+FFFD; floats take the shortest text that reads back
// as the same float (0.8f is 0.8); lists are arrays ([] when empty); records are objects.
//
// Reading: Read(text, record, mode) is lenient about what servers and old saves send:
//   - keys in any order, unknown keys ignored;
//   - a missing key leaves the field EMPTY (0, false, "", []; a record with all its fields empty),
//     not at the member's initialiser; in ReadMode::Strict it is also an issue "missing";
//   - integers also read from quoted decimals ("350", "-5") and from numbers with no fraction
//     (350.0); floats also from quoted decimals ("0.8"); bools only from true and false;
//   - a value of the wrong type or out of range leaves that field empty and adds one issue naming
//     it; 3.7 is never cut to 3; the rest of the record is still read;
//   - in a list, a bad item is an issue for that item ("cards[3]") and becomes empty, so the list
//     keeps its length; record items report their own fields ("gifts[2].rarity").
// ok is false only when the text is not a JSON object; the record is then left as it was.
// Nothing here throws (allocation failure aside).
//
// Tables and other documents read piece by piece: see json_document.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/json/json_node.h"
#include "platform/json/json_result.h"
#include "platform/json/json_writer.h"

namespace engine::json {

// One entry of a field list: the JSON key (a string literal: it is kept as a view) and the member
// it maps to. Names within a record must differ; that is checked at compile time.
template <class R, class M>
struct Field {
    constexpr Field(std::string_view fieldName, M R::*fieldMember) : name(fieldName), member(fieldMember) {}
    std::string_view name;
    M R::*member;
};

// Specialise for each record type with `static constexpr auto list = std::make_tuple(Field(...), ...)`.
template <class R>
struct Fields;

template <class T>
concept Record = requires { Fields<T>::list; };

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
constexpr bool IsScalar() {
    return std::is_same_v<T, std::string> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
           std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool>;
}

template <class T>
constexpr bool IsSupported() {
    if constexpr (IsScalar<T>()) return true;
    else if constexpr (IsVector<T>::value)
        return !std::is_same_v<typename T::value_type, bool> && IsSupported<typename T::value_type>();
    else return Record<T>;
}

// Field names of a record must be distinct: a repeated key would make the written object ambiguous.
template <Record R>
constexpr bool NamesAreDistinct() {
    constexpr auto& list = Fields<R>::list;
    const auto names = std::apply(
        [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, list);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[i] == names[j]) return false;
    return true;
}

template <class T>
constexpr void CheckMember() {
    static_assert(IsSupported<T>(),
                  "json field of an unsupported type: use std::string, int32_t, int64_t, float, double, bool, "
                  "a record with a Fields list, or a std::vector of one of these (not std::vector<bool>)");
}

template <Record R>
constexpr void CheckRecord() {
    static_assert(NamesAreDistinct<R>(), "two fields of this record share a JSON name");
}

// ---- empty values

template <class T>
void Clear(T& value);

template <Record R>
void ClearFields(R& record) {
    std::apply([&](const auto&... field) { (detail::Clear(record.*(field.member)), ...); }, Fields<R>::list);
}

template <class T>
void Clear(T& value) {
    if constexpr (Record<T>) ClearFields(value);
    else if constexpr (IsVector<T>::value || std::is_same_v<T, std::string>) value.clear();
    else value = T{};
}

// ---- writing

template <class T>
void WriteValue(Writer& writer, const T& value);

template <Record R>
void WriteFields(Writer& writer, const R& record) {
    CheckRecord<R>();
    writer.BeginObject();
    std::apply(
        [&](const auto&... field) {
            ((writer.Key(field.name), WriteValue(writer, record.*(field.member))), ...);
        },
        Fields<R>::list);
    writer.EndObject();
}

template <class T>
void WriteValue(Writer& writer, const T& value) {
    CheckMember<T>();
    if constexpr (Record<T>) {
        WriteFields(writer, value);
    } else if constexpr (IsVector<T>::value) {
        writer.BeginArray();
        for (const auto& item : value) WriteValue(writer, item);
        writer.EndArray();
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        writer.Double(value);
    } else {
        writer.Int(value);
    }
}

// ---- reading

struct ReadContext {
    ReadMode mode = ReadMode::Lenient;
    std::vector<FieldIssue>* issues = nullptr;
    std::string path;  // where the value being read sits: "gifts[2].rarity"

    void Issue(const char* problem) { issues->push_back(FieldIssue{path, problem}); }
};

template <class T>
void ReadValue(Node node, T& out, ReadContext& context);

template <class T>
void ReadField(Node object, std::string_view name, size_t position, T& member, ReadContext& context) {
    const size_t base = context.path.size();
    if (base > 0) context.path += '.';
    context.path += name;
    const Node value = object.Member(name, position);
    if (value.Exists()) {
        ReadValue(value, member, context);
    } else {
        detail::Clear(member);
        if (context.mode == ReadMode::Strict) context.Issue(problem::kMissing);
    }
    context.path.resize(base);
}

template <Record R>
void ReadFields(Node object, R& record, ReadContext& context) {
    CheckRecord<R>();
    size_t position = 0;
    std::apply(
        [&](const auto&... field) {
            (ReadField(object, field.name, position++, record.*(field.member), context), ...);
        },
        Fields<R>::list);
}

template <class T>
void ReadValue(Node node, T& out, ReadContext& context) {
    CheckMember<T>();
    if constexpr (Record<T>) {
        if (!node.IsObject()) {
            ClearFields(out);
            context.Issue(problem::kNotAnObject);
            return;
        }
        ReadFields(node, out, context);
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (!node.IsArray()) {
            context.Issue(problem::kNotAList);
            return;
        }
        const size_t count = node.Size();
        out.resize(count);
        const size_t base = context.path.size();
        for (size_t i = 0; i < count; ++i) {
            AppendIndex(context.path, i);
            ReadValue(node.Item(i), out[i], context);
            context.path.resize(base);
        }
    } else {
        if (const char* problem = node.Read(out)) context.Issue(problem);
    }
}

template <Record R>
void ReadRoot(Node root, R& out, ReadMode mode, ReadResult& result) {
    if (!root.IsObject()) {
        result.ok = false;
        if (result.error.empty()) result.error = NotAnObjectError(root);
        return;
    }
    result.ok = true;
    ReadContext context{mode, &result.issues, {}};
    ReadFields(root, out, context);
}

}  // namespace detail

// The record as one compact JSON object. Never fails.
template <Record R>
std::string Write(const R& record) {
    std::string text;
    text.reserve(256);
    detail::Writer writer(text);
    detail::WriteFields(writer, record);
    return text;
}

// Reads `text` (one JSON object) into `out` with the rules above.
template <Record R>
ReadResult Read(std::string_view text, R& out, ReadMode mode) {
    ReadResult result;
    const detail::Tree tree = detail::Tree::Parse(text, &result.error);
    detail::ReadRoot(tree.Root(), out, mode, result);
    return result;
}

// Sets every listed field to its empty value, as a read of "{}" would.
template <Record R>
void Clear(R& record) {
    detail::ClearFields(record);
}

}  // namespace engine::json
