// The non-template reading half of the record mapping: a parsed JSON document (Tree) and read-only
// views of its values (Node). The templates in json_record.h walk a record's fields over these, so
// the JSON library stays inside json_node.cpp.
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

class Node {
public:
    Node() = default;  // nothing: what a missing key or an item past the end gives
    static Node FromOpaque(const void* value) { return Node(value); }

    bool Exists() const { return value_ != nullptr; }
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
    explicit Node(const void* value) : value_(value) {}
    const void* value_ = nullptr;  // a const value of the JSON library's tree, owned by a Tree
};

// Owns one parsed document. Never throws.
class Tree {
public:
    Tree();
    ~Tree();
    Tree(Tree&&) noexcept;
    Tree& operator=(Tree&&) noexcept;

    // Parses `text` as one JSON value. On failure Root() is nothing and *error (when given) says why:
    // "not JSON: syntax error at byte 12", "not JSON: nested deeper than 64 levels", ...
    static Tree Parse(std::string_view text, std::string* error);
    Node Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "not a JSON object (array)" and the like, for a root that is not an object.
std::string NotAnObjectError(Node root);
// Appends "[index]" to a field path.
void AppendIndex(std::string& path, size_t index);

}  // namespace engine::json::detail
