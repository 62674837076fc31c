#include "engine/resources/JsonText.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// One open array or object while scanning for the nesting depth.
struct Open {
    bool array = false;
    size_t index = 0;       // arrays: the element being read
    std::string key;        // objects: the member being read
    bool wantKey = false;   // objects: the next string is a key
};

std::string PathOf(const std::vector<Open>& open) {
    std::string path;
    for (const Open& o : open) {
        if (o.array) path += "[" + std::to_string(o.index) + "]";
        else path += (path.empty() ? "" : ".") + Log::Excerpt(o.key);
    }
    return path;
}

// Finds the first array or object opened below kMaxDepth: its offset and JSON path. Text that is
// not JSON stops the scan quietly; the parser reports it.
bool TooDeep(const std::string& text, size_t& offset, std::string& path) {
    std::vector<Open> open;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size()) return false;
            if (!open.empty() && !open.back().array && open.back().wantKey) {
                open.back().key = text.substr(i + 1, end - i - 1);
                open.back().wantKey = false;
            }
            i = end;
        } else if (c == '[' || c == '{') {
            if (open.size() >= JsonText::kMaxDepth) {
                offset = i;
                path = PathOf(open);
                return true;
            }
            Open o;
            o.array = c == '[';
            o.wantKey = !o.array;
            open.push_back(o);
        } else if (c == ']' || c == '}') {
            if (open.empty()) return false;
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            if (open.back().array) ++open.back().index;
            else open.back().wantKey = true;
        }
    }
    return false;
}

}  // namespace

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
    size_t deepAt = 0;
    std::string deepPath;
    if (TooDeep(text, deepAt, deepPath)) {
        size_t line, column;
        LineColumn(text, deepAt, line, column);
        err = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
              deepPath + ": nested deeper than " + std::to_string(kMaxDepth) +
              " arrays and objects";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the character that broke the parse.
        size_t line, column;
        LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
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
