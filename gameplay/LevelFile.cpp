/*
 * Reads a level's text definition into a LevelFileData. Parse walks the text line by line,
 * recognises a keyword at the start of a line, strips it with ValueOf, cuts the rest at slashes
 * where several values are allowed, and converts and range-checks each one. The first bad value
 * ends the reading and leaves its line number and reason in the result. Lines and Pieces offer
 * similar splitting to callers as strings that own their text.
 */
#include "gameplay/LevelFile.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace {

// The result is a view into the caller's characters, so it lives only as long as they do.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole token must be a number: "12x" fails because reading stops at the x, and a value too
// large for int fails as well. std::from_chars takes no leading plus, so it is removed first. Use
// out only when this returns true.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Works like ParseInt and ignores the locale, so the decimal sign is a dot. It accepts "inf" and
// "nan", which is why Parse tests for finite values afterwards.
bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A value of the file as an error text quotes it: in double quotes, cut to a readable length.
std::string Quote(std::string_view value) { return "\"" + engine::Log::Excerpt(Trim(value)) + "\""; }

// A stream prints 2.5 as "2.5", where std::to_string would give "2.500000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Outside(const std::string& what, std::string_view value, LevelFile::Range r) {
    return what + " " + Quote(value) + " is outside " + Number(r.lo) + " to " + Number(r.hi);
}

// Splits at every "/", dropping empty pieces.
std::vector<std::string_view> PieceViews(std::string_view value) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= value.size()) {
        size_t slash = value.find('/', start);
        std::string_view piece = value.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Dropping empty pieces moves later ones forward: "3//5/" gives 3 and 5, and "/60" gives
        // 60 as the first piece.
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

// Empty lines are left out, so an index here is not a line number of the text. A carriage return
// stays at the end of its line.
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

// Removes every occurrence of the key, not just the leading one, and joins what remains: "gem 1/2"
// gives "1/2". The key must not be empty, since an empty match would never move pos forward.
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

// The flag picks which value of "totalarrow" becomes the limit. A repeated key overwrites the
// values it gives again, and keys that do not appear leave their fields at the defaults.
LevelFileData Parse(std::string_view text, bool useTimeElement) {
    LevelFileData d;
    int lineNo = 0;
    size_t start = 0;
    // Only records the failure; the caller still has to break or return, or later checks would run
    // on a bad line.
    auto fail = [&](const std::string& why) {
        d.valid = false;
        d.errorLine = lineNo;
        d.error = why;
    };
    while (start <= text.size() && d.valid) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        ++lineNo;
        // One past the end stops the loop after the last line. Blank lines are counted before they
        // are skipped, so errorLine matches what an editor shows.
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (line.empty()) continue;

        // The key must be the very first characters of the line; an indented or unknown line is
        // passed over without an error.
        auto starts = [&](std::string_view key) { return line.substr(0, key.size()) == key; };

        if (starts("totalarrow")) {
            const std::string value = ValueOf(line, "totalarrow");  // the pieces point into it
            auto pieces = PieceViews(value);
            // A/T: both are checked when given, whichever the mode uses.
            const Range ranges[2] = {kArrows, kSeconds};
            const char* names[2] = {"\"totalarrow\" arrows value", "\"totalarrow\" seconds value"};
            std::vector<int> values;
            for (auto p : pieces) {
                int v;
                if (!ParseInt(p, v)) {
                    fail("\"totalarrow\" value " + Quote(p) + " is not a whole number");
                    break;
                }
                // Only the first two values have a range; further ones just have to be whole
                // numbers.
                if (values.size() < 2 && !ranges[values.size()].Holds(v)) {
                    fail(Outside(names[values.size()], p, ranges[values.size()]));
                    break;
                }
                values.push_back(v);
            }
            // The breaks above leave only the loop over the pieces; this one ends the reading.
            if (!d.valid) break;
            // With "20/60", arrow mode takes 20 and time mode 60. A lone "20" serves arrow mode
            // but is an error in time mode.
            size_t idx = useTimeElement ? 1 : 0;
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
                fail("\"targetarrow\" value " + Quote(value) + " is not a whole number");
                break;
            }
            if (!kTarget.Holds(v)) {
                fail(Outside("\"targetarrow\" value", value, kTarget));
                break;
            }
            d.targetArrow = v;
        }
        auto readFloat = [&](const char* key, Range range, std::optional<float>& target) {
            float v;
            std::string value = ValueOf(line, key);
            const std::string what = std::string("\"") + key + "\" value";
            // The order matters: v is set only if parsing succeeds, and the finite test comes
            // before the range test so that "nan" gets its own message. The target is written only
            // when all three pass.
            if (!ParseFloat(value, v)) fail(what + " " + Quote(value) + " is not a number");
            else if (!std::isfinite(v)) fail(what + " " + Quote(value) + " is not a finite number");
            else if (!range.Holds(v)) fail(Outside(what, value, range));
            else target = v;
        };
        if (starts("mousespeed")) readFloat("mousespeed", kMouseSpeed, d.mouseSpeed);
        if (d.valid && starts("autospeed")) readFloat("autospeed", kAutoSpeed, d.autoSpeed);
        if (!d.valid) break;
        // "star" lines are recognised and carry nothing.
        auto readInts = [&](const char* key, Range range, auto& target) {
            const std::string value = ValueOf(line, key);  // the pieces point into it
            auto pieces = PieceViews(value);
            // Checked before any write, so the index below stays inside the array. Fewer values
            // than the array holds are allowed and leave the later elements as they were.
            if (pieces.size() > target.size()) {
                fail(std::string("\"") + key + "\" has more than " + std::to_string(target.size()) + " values");
                return;
            }
            const std::string what = std::string("\"") + key + "\" value";
            for (size_t i = 0; i < pieces.size(); ++i) {
                int v;
                if (!ParseInt(pieces[i], v)) {
                    fail(what + " " + Quote(pieces[i]) + " is not a whole number");
                    return;
                }
                if (!range.Holds(v)) {
                    fail(Outside(what, pieces[i], range));
                    return;
                }
                target[i] = v;
            }
        };
        if (starts("gem")) readInts("gem", kGem, d.gem);
        if (d.valid && starts("lookineEndPoint")) {
            readInts("lookineEndPoint", kLookAngle, d.lookingEndPoint);
            // Largest yaw, smallest yaw, largest pitch, smallest pitch: each pair in that order,
            // as far as this line and the ones before have given them.
            const auto& L = d.lookingEndPoint;
            const char* axes[2] = {"yaw", "pitch"};
            // Elements 0 and 1 are the yaw pair, 2 and 3 the pitch pair. For "30/-30/10/20" the
            // yaw passes, but the pitch fails because 10 is below 20; equal values pass. The first
            // two tests ask whether a value was given, so an angle of 0 is still compared.
            for (size_t a = 0; a < 2 && d.valid; ++a)
                if (L[2 * a] && L[2 * a + 1] && *L[2 * a] < *L[2 * a + 1])
                    fail(std::string("\"lookineEndPoint\" largest ") + axes[a] + " " + std::to_string(*L[2 * a]) +
                         " is below smallest " + axes[a] + " " + std::to_string(*L[2 * a + 1]));
        }
    }
    // After a failure the result still holds what was read before it, so callers must look at
    // valid first.
    return d;
}

}  // namespace LevelFile
