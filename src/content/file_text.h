// Reads a whole configuration or table file, refusing files too big to be one (a mistake, not data).
#pragma once

#include <optional>
#include <string>

std::optional<std::string> ReadFileText(const std::string& path, std::string* error);
