#pragma once
// Reading JSON files with errors that name the file and the place.
#include <string>

#include <nlohmann/json.hpp>

namespace fb {

// Reads and parses a file; throws LoadError(file, "", "line L, column C: …")
// for a file that cannot be read or does not parse.
nlohmann::json readJsonFile(const std::string& path);
nlohmann::json parseJsonText(const std::string& text, const std::string& file);
// Reads a whole file; throws LoadError when it cannot be read, is not a regular
// file or is larger than the input cap (engine/io/input_file.hpp).
std::string readTextFile(const std::string& path);

}  // namespace fb
