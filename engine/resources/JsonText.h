#pragma once
// Parsing resource JSON without exceptions reaching the caller.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class JsonText {
public:
    // The deepest nesting of arrays and objects a resource file may have (the deepest shipped
    // file nests 20). Reading, copying and writing values walk the nesting on the stack, so a
    // deeper file is refused before it is parsed.
    static constexpr size_t kMaxDepth = 100;

    // Parses text; on a syntax error fills err with "file:line:column: syntax error: ..." and
    // returns false. A file nested deeper than kMaxDepth fails the same way, naming the JSON path
    // of the value that goes too deep ("file:1:240: objects[0].clips[0][0]...: ...").
    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err);
    // 1-based line and column of the byte at offset in text.
    static void LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column);
};

}  // namespace engine
