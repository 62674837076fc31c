#pragma once
// Parsing resource JSON without exceptions reaching the caller.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class JsonText {
public:
    // Parses text; on a syntax error fills err with "file:line:column: syntax error: ..." and
    // returns false.
    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err);
    // 1-based line and column of the byte at offset in text.
    static void LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column);
};

}  // namespace engine
