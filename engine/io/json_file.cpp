#include "engine/io/json_file.hpp"

#include <algorithm>

#include "engine/core/error.hpp"
#include "engine/io/input_file.hpp"

namespace fb {

std::string readTextFile(const std::string& path) { return readInputFile(path); }

nlohmann::json parseJsonText(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        std::size_t line = 1, column = 1;
        const std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: ".
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        throw LoadError(file, "", "line " + std::to_string(line) + ", column " + std::to_string(column) +
                                      ": malformed JSON (" + what + ")");
    } catch (const nlohmann::json::exception& e) {
        // Numbers too large for a double end up here (out_of_range), not as a parse error.
        std::string what = e.what();
        if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
        throw LoadError(file, "", "malformed JSON (" + what + ")");
    }
}

nlohmann::json readJsonFile(const std::string& path) { return parseJsonText(readTextFile(path), path); }

}  // namespace fb
