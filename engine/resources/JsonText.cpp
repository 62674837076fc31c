/*
 * Runs the nlohmann parser, turns its exceptions into a false return with a message, and finds the
 * line and column by rescanning the text up to the failing byte.
 */
#include "engine/resources/JsonText.h"

namespace engine {

void JsonText::LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
    if (offset > text.size()) offset = text.size();
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = offset - lineStart + 1;
}

bool JsonText::Parse(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the character that broke the parse.
        size_t line, column;
        LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // Drops the library's prefix up to the first ": " after "parse error"; without that
        // pattern the whole message is kept.
        size_t at = what.find("parse error");
        size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        err = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + reason;
    } catch (const std::exception& e) {
        err = file + ": unreadable JSON: " + e.what();
    }
    return false;
}

}  // namespace engine
