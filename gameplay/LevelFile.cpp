/*
 * Turns the text of a level definition into a LevelFileData, one line at a time and in file order.
 * Parse cuts out a line, checks which key it begins with, lets ValueOf strip that key, and hands
 * the remainder to the number parsers, whole or split at slashes. The first value that does not
 * parse stops the reading, so the result then holds what earlier lines gave plus the error and its
 * line number. No state is kept between calls.
 */
#include "gameplay/LevelFile.h"

#include <charconv>
#include <vector>

namespace {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text has to be one number: "12a" stops before the end and "99999999999"
// overflows a 32-bit int, so both return false. from_chars accepts no leading plus sign, hence its
// removal first. Use out only after true, since "12a" has already written 12 into it.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Splits at every "/", dropping empty pieces.
std::vector<std::string_view> PieceViews(std::string_view value) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // start equals the size after a closing slash; substr then yields an empty piece, which is
    // dropped. "10//90/" gives "10" and "90".
    while (start <= value.size()) {
        size_t slash = value.find('/', start);
        std::string_view piece = value.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!piece.empty()) out.push_back(piece);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

namespace LevelFile {

std::vector<std::string> Pieces(std::string_view value) {
    std::vector<std::string> out;
    for (std::string_view piece : PieceViews(value)) out.emplace_back(piece);
    return out;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The text between hits is joined: "gem 5/gem10" with the key "gem" leaves " 5/10", trimmed to
// "5/10". The key must not be empty, since each hit moves pos on by its length.
std::string ValueOf(std::string_view line, std::string_view key) {
    std::string rest;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t hit = line.find(key, pos);
        if (hit == std::string_view::npos) {
            rest.append(line.substr(pos));
            break;
        }
        rest.append(line.substr(pos, hit - pos));
        pos = hit + key.size();
    }
    return std::string(Trim(rest));
}

LevelFileData Parse(std::string_view text, bool useTimeElement) {
    LevelFileData d;
    int lineNo = 0;
    size_t start = 0;
    // lineNo is captured by reference, so the error carries the number of the line being read at
    // the time of the call.
    auto fail = [&](const std::string& why) {
        d.valid = false;
        d.errorLine = lineNo;
        d.error = why;
    };
    while (start <= text.size() && d.valid) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        ++lineNo;
        // One past the end, not the end itself, because the loop still runs at start ==
        // text.size() to read an empty last line.
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (line.empty()) continue;

        auto starts = [&](std::string_view key) { return line.substr(0, key.size()) == key; };

        if (starts("totalarrow")) {
            const std::string value = ValueOf(line, "totalarrow");  // the pieces point into it
            auto pieces = PieceViews(value);
            // For "10/60" time mode takes 60 and any other mode 10. Every piece must still be a
            // number, so "10/x" fails in both cases, while "10" alone fails only in time mode.
            size_t idx = useTimeElement ? 1 : 0;
            std::vector<int> values;
            for (auto p : pieces) {
                int v;
                if (!ParseInt(p, v)) {
                    fail("\"totalarrow\" value \"" + std::string(Trim(p)) + "\" is not a whole number");
                    break;
                }
                values.push_back(v);
            }
            // The break above only left the loop over the pieces; this one stops the reading of
            // lines.
            if (!d.valid) break;
            if (idx >= values.size()) {
                fail(useTimeElement ? "\"totalarrow\" has no seconds value (A/T)" : "\"totalarrow\" has no arrow value");
                break;
            }
            d.limit = values[idx];
        }
        if (starts("targetarrow")) {
            int v;
            std::string value = ValueOf(line, "targetarrow");
            if (!ParseInt(value, v)) {
                fail("\"targetarrow\" value \"" + value + "\" is not a whole number");
                break;
            }
            d.targetArrow = v;
        }
        auto readFloat = [&](const char* key, std::optional<float>& target) {
            float v;
            std::string value = ValueOf(line, key);
            if (ParseFloat(value, v)) target = v;
            else fail(std::string("\"") + key + "\" value \"" + value + "\" is not a number");
        };
        if (starts("mousespeed")) readFloat("mousespeed", d.mouseSpeed);
        if (d.valid && starts("autospeed")) readFloat("autospeed", d.autoSpeed);
        if (!d.valid) break;
        // "star" lines are recognised and carry nothing.
        auto readInts = [&](const char* key, auto& target) {
            const std::string value = ValueOf(line, key);  // the pieces point into it
            auto pieces = PieceViews(value);
            // Checked before anything is written, so an overlong list changes no element. Further
            // down, "5/x/20" keeps 5 in element 0 and then fails, and "5/10" leaves element 2 as
            // it was.
            if (pieces.size() > target.size()) {
                fail(std::string("\"") + key + "\" has more than " + std::to_string(target.size()) + " values");
                return;
            }
            for (size_t i = 0; i < pieces.size(); ++i) {
                int v;
                if (!ParseInt(pieces[i], v)) {
                    fail(std::string("\"") + key + "\" value \"" + std::string(Trim(pieces[i])) + "\" is not a whole number");
                    return;
                }
                target[i] = v;
            }
        };
        if (starts("gem")) readInts("gem", d.gem);
        if (d.valid && starts("lookineEndPoint")) readInts("lookineEndPoint", d.lookingEndPoint);
    }
    return d;
}

}  // namespace LevelFile
