// The non-template reading half of the record mapping: a parsed JSON document (Tree) and read-only
// views of its values (Node). The templates in json_record.h walk a record's fields over these, so
// the parser stays inside json_node.cpp.
//
// The parser is our own and strict (RFC 8259): one value with optional space, tab, LF or CR around
// it (a leading UTF-8 byte order mark is skipped); strings with every escape, \uXXXX surrogate
// pairs included (a lone or mismatched surrogate is an error); raw control characters in strings
// and any byte sequence that is not valid UTF-8 are errors; numbers follow the JSON grammar
// exactly; integers that fit int64 are kept exact, other numbers are doubles (a number too large
// for a double is an error, one too small reads as zero). In an object that repeats a key, the key
// keeps the place of its first occurrence and the value of its last. Nesting deeper than kMaxDepth
// is refused.
//
// The scalar readers apply the lenient rules of the mapping:
//   - integers read from a JSON integer, from a number with no fraction (350.0), or from a string
//     holding a decimal integer ("350", "-5": optional '-', digits only); 3.7, true, "3.7", " 5",
//     "+5" are "not an integer"; a value beyond the target type is "out of range";
//   - floats and doubles read from any JSON number or from a string holding a decimal number
//     ("0.8", "-1e3"); a value beyond the float range is "out of range";
//   - bools read only from true and false; texts only from JSON strings.
// A reader that fails stores the empty value (0, false, "") and returns the problem text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json::detail {

// One value of a parsed Tree; defined in json_node.cpp.
struct Entry;

class Node {
public:
    Node() = default;  // nothing: what a missing key or an item past the end gives
    // `value` is a value of a Tree (what Root(), Item() and Member() point at), or nullptr.
    static Node FromOpaque(const void* value) { return Node(static_cast<const Entry*>(value)); }

    bool Exists() const { return entry_ != nullptr; }
    bool IsObject() const;
    bool IsArray() const;
    // "object", "array", "string", "number", "boolean", "null", or "nothing".
    const char* TypeName() const;

    // Items of an array or members of an object; 0 for anything else.
    size_t Size() const;
    // Item `index` of an array; nothing when out of range or not an array.
    Node Item(size_t index) const;
    // The member `key` of an object; nothing when absent or not an object. `hint` is the position
    // where the key is expected: Write keeps declaration order, so looking there first makes the
    // usual lookup a single comparison; any other order still works.
    Node Member(std::string_view key, size_t hint = 0) const;
    // The keys of an object in document order; empty for anything else.
    std::vector<std::string> Keys() const;

    // Nullptr on success, else one of the problem texts of json_result.h (the value is then empty).
    const char* Read(std::string& out) const;
    const char* Read(int32_t& out) const;
    const char* Read(int64_t& out) const;
    const char* Read(float& out) const;
    const char* Read(double& out) const;
    const char* Read(bool& out) const;

private:
    explicit Node(const Entry* entry) : entry_(entry) {}
    const Entry* entry_ = nullptr;  // a value owned by a Tree
};

// Owns one parsed document: all its values in one block. Never throws.
class Tree {
public:
    Tree();
    ~Tree();
    Tree(Tree&&) noexcept;
    Tree& operator=(Tree&&) noexcept;

    // Parses `text` as one JSON value. On failure Root() is nothing and *error (when given) says why:
    // "not JSON: syntax error at byte 12" (the 1-based position of the byte where the text stops
    // being JSON; the text itself is never quoted, it may hold a secret), "not JSON: nested deeper
    // than 64 levels", "not JSON: empty text".
    // The tree keeps views into `text` for its strings: `text` must outlive the tree and its Nodes.
    static Tree Parse(std::string_view text, std::string* error);
    // As Parse, but the tree keeps its own copy of `text`, so it may outlive it.
    static Tree ParseCopy(std::string_view text, std::string* error);
    Node Root() const;

private:
    struct Impl;
    static Tree ParseInto(std::unique_ptr<Impl> impl, std::string_view text, std::string* error);
    std::unique_ptr<Impl> impl_;
};

// "not a JSON object (array)" and the like, for a root that is not an object.
std::string NotAnObjectError(Node root);
// Appends "[index]" to a field path.
void AppendIndex(std::string& path, size_t index);

}  // namespace engine::json::detail
