// A parsed JSON document read piece by piece, for files that are not one record: a configured table
// (an array of row objects) is read row by row, each row into a record with the rules of
// json_record.h, so one bad row can be reported by its index.
//
//     std::string error;
//     std::optional<Document> table = Document::Parse(text, &error);
//     if (!table || !table->IsArray()) { /* report error */ }
//     for (size_t i = 0; i < table->Size(); ++i) {
//         BallRow row;
//         ReadResult r = table->At(i).ReadInto(row, ReadMode::Strict);
//         if (!r.ok || !r.issues.empty()) { /* "balls.json row i: " + Describe(r) */ }
//     }
//
// A Document is a cheap handle: copies, At() and Get() share the one parsed tree, which lives as
// long as any handle to it and holds its own copy of the text (the text may go once Parse returns).
// Navigating past the end or to a missing key gives an empty Document (neither object nor array,
// size 0), never an error.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json_node.h"
#include "platform/json/json_record.h"
#include "platform/json/json_result.h"

namespace engine::json {

class Document {
public:
    // Nothing when `text` is not JSON or nests deeper than kMaxDepth; *error (when given) says why.
    static std::optional<Document> Parse(std::string_view text, std::string* error);

    bool IsObject() const { return node_.IsObject(); }
    bool IsArray() const { return node_.IsArray(); }
    // Items of an array, members of an object, 0 for anything else.
    size_t Size() const { return node_.Size(); }
    // Item `index` of an array.
    Document At(size_t index) const { return Document(tree_, node_.Item(index)); }
    // Member `key` of an object.
    Document Get(std::string_view key) const { return Document(tree_, node_.Member(key)); }
    // Keys of an object in document order.
    std::vector<std::string> Keys() const { return node_.Keys(); }

    // Maps this value, which should be an object, into `out` exactly as Read() maps a text;
    // ok is false when it is not an object.
    template <Record R>
    ReadResult ReadInto(R& out, ReadMode mode) const {
        ReadResult result;
        detail::ReadRoot(node_, out, mode, result);
        return result;
    }

private:
    Document(std::shared_ptr<const detail::Tree> tree, detail::Node node) : tree_(std::move(tree)), node_(node) {}

    std::shared_ptr<const detail::Tree> tree_;
    detail::Node node_;  // a value inside *tree_
};

}  // namespace engine::json
