#include "platform/json/json_document.h"

namespace engine::json {

std::optional<Document> Document::Parse(std::string_view text, std::string* error) {
    // A Document outlives the text it was parsed from, so its tree holds its own copy.
    auto tree = std::make_shared<detail::Tree>(detail::Tree::ParseCopy(text, error));
    const detail::Node root = tree->Root();
    if (!root.Exists()) return std::nullopt;
    return Document(std::move(tree), root);
}

}  // namespace engine::json
