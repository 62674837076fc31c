/*
 * Turns script text into a list of commands, or into one error that names the first bad line.
 * Control runs from LoadScript, which reads the whole file, to ParseScript, which cuts it into
 * lines and splits the first word off each, and on to ParseLine, which fills one ScriptCommand
 * from the rest. Small helpers beneath deal with spaces, comments, quoted texts and numbers. They
 * pass string views into the source text around, so that text must outlive the parse, while
 * finished commands own copies of their strings. Nothing is executed here.
 */
#include "app/Script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace app {
namespace {

// '\r' counts as a space so that a file with CRLF line ends parses like one with LF. '\n' needs no
// mention, since ParseScript has already split the lines there.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts a comment off: '#' at the start or after a space or tab.
std::string_view StripComment(std::string_view s) {
    // A '#' inside a word is text: "a#b" stays whole, while "a #b" gives "a".
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || IsSpace(s[i - 1]))) return TrimRight(s.substr(0, i));
    return TrimRight(s);
}

// Splits at spaces with no regard for quotes: "Level 3" in quotes gives two words, each holding
// one quote character. Callers that need quoted text go through ReadText instead.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    s = StripComment(s);
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !IsSpace(s[j])) ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// A text argument: either the rest of the line as written (up to a comment, outer spaces
// trimmed; quotes inside it are kept), or, when it starts with '"', the quoted text, after which
// `after` holds what follows the closing quote.
struct TextArg {
    std::string text;
    bool quoted = false;
    // A view into the script source, not a copy; it stays empty for an unquoted text.
    std::string_view after;
};

// An unquoted text cannot fail here but may come out empty, which callers check for themselves.
// False means a malformed quoted text, with the reason in error.
bool ReadText(std::string_view rest, TextArg& arg, std::string& error) {
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '"') {
        arg.text = std::string(StripComment(rest));
        return true;
    }
    arg.quoted = true;
    size_t i = 1;
    while (i < rest.size()) {
        char c = rest[i++];
        if (c == '\\' && i < rest.size() && (rest[i] == '"' || rest[i] == '\\')) {
            arg.text += rest[i++];
        } else if (c == '"') {
            arg.after = rest.substr(i);
            // Refuses "Map"x, where it would be unclear whether x belongs to the text.
            if (!arg.after.empty() && !IsSpace(arg.after.front())) {
                error = "a quoted text must be followed by a space or the end of the line";
                return false;
            }
            return true;
        } else {
            arg.text += c;
        }
    }
    error = "a quoted text is not closed";
    return false;
}

// The whole word has to be a finite number: "3s" fails because strtod stops at the s, and "inf" is
// turned away by isfinite. errno is cleared first because strtod sets it on a range error but does
// not reset it on success.
std::optional<double> Number(const std::string& t) {
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(t.c_str(), &end);
    if (errno != 0 || end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Digits alone are accepted. "5.0" fails because parsing stops at the point, and a value beyond 64
// bits fails through ec instead of wrapping round.
std::optional<uint64_t> Count(const std::string& t) {
    if (t.empty() || t[0] == '-' || t[0] == '+') return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// A NAME, TEXT, VALUE or FILE that is all the rest of the line.
bool WholeText(std::string_view rest, std::string& out, std::string& error, const char* what) {
    TextArg arg;
    if (!ReadText(rest, arg, error)) return false;
    // Words drops comments, so "Map" # note is accepted while "Map" x is refused.
    if (arg.quoted && !Words(arg.after).empty()) {
        error = "nothing may follow the quoted text";
        return false;
    }
    // Catches a missing argument and an empty pair of quotes alike.
    if (arg.text.empty()) {
        error = "needs " + std::string(what);
        return false;
    }
    out = arg.text;
    return true;
}

// Expects op to be non-empty, which ParseScript ensures by skipping blank lines; rest begins right
// after it. On failure cmd may be partly filled, and the caller discards it.
bool ParseLine(const std::string& op, std::string_view rest, ScriptCommand& cmd, std::string& error) {
    // The word list serves counts and numbers. Texts are read from rest itself, so that their
    // inner spacing and quotes survive.
    const std::vector<std::string> w = Words(rest);
    const size_t n = w.size();
    auto noArgs = [&](ScriptOp o) {
        if (n != 0) {
            error = "'" + op + "' takes no arguments";
            return false;
        }
        cmd.op = o;
        return true;
    };
    if (op.front() == '"') {
        error = "a line must start with a command";
        return false;
    }
    if (op == "wait") {
        auto s = n == 1 ? Number(w[0]) : std::nullopt;
        if (!s || *s < 0) {
            error = "'wait' needs a number of seconds (wait S)";
            return false;
        }
        cmd.op = ScriptOp::Wait;
        cmd.seconds = *s;
        return true;
    }
    if (op == "frames") {
        auto c = n == 1 ? Count(w[0]) : std::nullopt;
        if (!c) {
            error = "'frames' needs a whole number of frames (frames N)";
            return false;
        }
        cmd.op = ScriptOp::Frames;
        cmd.count = *c;
        return true;
    }
    if (op == "tap" || op == "press") {
        // Two numbers mean a position, anything else a name: press 10 20 is a point, press Button
        // 2 is the object "Button 2". Quoting "10 20" makes it a name, since the quote characters
        // keep its words from being numbers.
        if (op == "press" && n == 2 && Number(w[0]) && Number(w[1])) {
            cmd.op = ScriptOp::PressAt;
            cmd.vec = glm::vec2(float(*Number(w[0])), float(*Number(w[1])));
            return true;
        }
        if (!WholeText(rest, cmd.text, error, "an object name")) return false;
        cmd.op = op == "tap" ? ScriptOp::Tap : ScriptOp::PressName;
        return true;
    }
    if (op == "move") {
        auto dx = n >= 2 ? Number(w[0]) : std::nullopt;
        auto dy = n >= 2 ? Number(w[1]) : std::nullopt;
        // One frame unless a third word gives another count. An explicit 0 is refused below.
        std::optional<uint64_t> frames = 1;
        if (n == 3) frames = Count(w[2]);
        if (!dx || !dy || n > 3 || !frames || *frames == 0) {
            error = "'move' needs DX DY in pixels and an optional number of frames above 0 (move DX DY [FRAMES])";
            return false;
        }
        cmd.op = ScriptOp::Move;
        cmd.vec = glm::vec2(float(*dx), float(*dy));
        cmd.count = *frames;
        return true;
    }
    if (op == "release") return noArgs(ScriptOp::Release);
    if (op == "quit") return noArgs(ScriptOp::Quit);
    if (op == "key") {
        if (n != 1 || w[0] != "back") {
            error = "'key' knows only the back key (key back)";
            return false;
        }
        cmd.op = ScriptOp::KeyBack;
        return true;
    }
    if (op == "until") {
        TextArg arg;
        if (!ReadText(rest, arg, error)) return false;
        // Holds unless a time-out is found further down.
        cmd.seconds = kDefaultUntilSeconds;
        std::optional<std::string> timeout;
        if (arg.quoted) {
            // "TEXT" [S]
            auto after = Words(arg.after);
            if (after.size() > 1) {
                error = "'until' takes a text and at most a time-out (until TEXT [S])";
                return false;
            }
            if (after.size() == 1) timeout = after[0];
        } else {
            // A last number after at least one word of text is the time-out.
            auto words = Words(arg.text);
            // until Level 3 20 waits 20 seconds for "Level 3", and until Level 3 waits 3 seconds
            // for "Level". A lone number, as in until 20, is the text itself.
            if (words.size() >= 2 && Number(words.back())) {
                timeout = words.back();
                std::string_view t = TrimRight(arg.text);
                // The text is cut by length rather than joined again from its words, so spacing
                // inside it is kept. This works because the trimmed text ends exactly with the
                // time-out word.
                arg.text = std::string(TrimRight(t.substr(0, t.size() - timeout->size())));
            }
        }
        if (timeout) {
            auto s = Number(*timeout);
            // An unquoted time-out is already known to be a number and can fail here just for
            // being 0 or less; the word after a quoted text has not been checked before.
            if (!s || *s <= 0) {
                error = "the time-out of 'until' must be a number of seconds above 0";
                return false;
            }
            cmd.seconds = *s;
        }
        if (arg.text.empty()) {
            error = "needs a text to wait for";
            return false;
        }
        cmd.op = ScriptOp::Until;
        cmd.text = arg.text;
        return true;
    }
    if (op == "expect-log") {
        if (!WholeText(rest, cmd.text, error, "a text")) return false;
        cmd.op = ScriptOp::ExpectLog;
        return true;
    }
    if (op == "expect-pref") {
        TextArg key;
        std::string_view valueRest;
        rest = TrimLeft(rest);
        if (!rest.empty() && rest.front() == '"') {
            if (!ReadText(rest, key, error)) return false;
            valueRest = key.after;
        } else {
            // An unquoted key ends at the first space, and the value is what remains: expect-pref
            // name two words looks for "two words" under the key name.
            size_t i = 0;
            while (i < rest.size() && !IsSpace(rest[i])) ++i;
            key.text = std::string(rest.substr(0, i));
            valueRest = rest.substr(i);
            if (key.text.front() == '#') key.text.clear();
        }
        // The value is checked here so that the message can show the full form. An empty pair of
        // quotes gets past this test, but WholeText then refuses it, so an empty value cannot be
        // expected.
        if (key.text.empty() || Words(valueRest).empty()) {
            error = "'expect-pref' needs a key and a value (expect-pref KEY VALUE)";
            return false;
        }
        if (!WholeText(valueRest, cmd.value, error, "a value")) return false;
        cmd.op = ScriptOp::ExpectPref;
        cmd.text = key.text;
        return true;
    }
    if (op == "input") {
        if (n != 1 || (w[0] != "touch" && w[0] != "mouse")) {
            error = "'input' is touch or mouse (input touch)";
            return false;
        }
        cmd.op = w[0] == "touch" ? ScriptOp::InputTouch : ScriptOp::InputMouse;
        return true;
    }
    if (op == "lose-context") {
        // The names are plain words: neither can hold a space, and quotes would become part of the
        // name.
        if (n != 2) {
            error = "'lose-context' needs two file names (lose-context BEFORE AFTER)";
            return false;
        }
        cmd.op = ScriptOp::LoseContext;
        cmd.text = std::string(w[0]);
        cmd.value = std::string(w[1]);
        return true;
    }
    if (op == "screenshot") {
        if (!WholeText(rest, cmd.text, error, "a file name")) return false;
        cmd.op = ScriptOp::Screenshot;
        return true;
    }
    error = "unknown command '" + op + "'";
    return false;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view source, const std::string& fileName) {
    ScriptParseResult r;
    r.script.file = fileName;
    int lineNo = 0;
    size_t pos = 0;
    // The <= gives the end of the text one more pass, which handles a last line without a newline
    // and an empty source. Setting pos to size + 1 then ends the loop.
    while (pos <= source.size()) {
        size_t nl = source.find('\n', pos);
        std::string_view line = source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? source.size() + 1 : nl + 1;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++lineNo;
        std::string_view body = TrimLeft(line);
        if (body.empty() || body.front() == '#') continue;
        size_t cut = 0;
        while (cut < body.size() && !IsSpace(body[cut])) ++cut;
        const std::string op(body.substr(0, cut));
        std::string error;
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (!ParseLine(op, body.substr(cut), cmd, error)) {
            r.error = fileName + ":" + std::to_string(lineNo) + ": " + error;
            // No half-read script is handed back: a caller gets either every command or none.
            r.script.commands.clear();
            return r;
        }
        r.script.commands.push_back(std::move(cmd));
    }
    r.ok = true;
    return r;
}

ScriptParseResult LoadScript(const std::string& path) {
    // The unreadable flag lets the caller tell a file problem from a mistake inside the script.
    auto unreadable = [&](const std::string& why) {
        ScriptParseResult r;
        r.error = "cannot read the script '" + path + "'" + why;
        r.unreadable = true;
        return r;
    };
    // A folder opens like a file here and reads as empty: it would pass as a script that does
    // nothing.
    std::error_code ec;
    // With ec the check does not throw; a path that does not exist gives false here and is
    // reported when opening fails.
    if (std::filesystem::is_directory(path, ec)) return unreadable(" (it is a folder)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return unreadable("");
    std::ostringstream ss;
    // An empty file leaves ss empty, which ParseScript accepts as a script without commands.
    ss << in.rdbuf();
    return ParseScript(ss.str(), path);
}

}  // namespace app
