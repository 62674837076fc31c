/*
 * Turns HTML into plain text in one pass from left to right, without building a tree. ToText sends
 * tag names through BreakOf to get breaks, character references through Reference to get code
 * points, and other bytes straight to Writer. Writer holds back spaces, breaks and bullets until
 * something visible follows, so none are left trailing. Broken input does not stop the scan: an
 * unclosed tag or comment runs to the end of the input, and an unknown reference stays as text.
 */
#include "platform/HtmlText.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "engine/ui/RichText.h"

namespace platform {

namespace {
// The cast matters: tolower is undefined for a negative char, which bytes from 0x80 up can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Only s is lowered, so word has to be given in lower case.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
    if (at + word.size() > s.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(s[at + i]) != word[i]) return false;
    return true;
}

// Finds "</name" from `from` on, letter case ignored; npos when absent.
size_t FindClosing(std::string_view s, size_t from, std::string_view name) {
    for (size_t i = s.find('<', from); i != std::string_view::npos; i = s.find('<', i + 1))
        if (i + 1 < s.size() && s[i + 1] == '/' && StartsWithNoCase(s, i + 2, name)) {
            size_t after = i + 2 + name.size();
            // The name must end here: "</header>" does not close "head".
            if (after >= s.size() || !std::isalnum(static_cast<unsigned char>(s[after]))) return i;
        }
    return std::string_view::npos;
}

// The end of a tag that starts at `lt` (the index just past its '>'), quotes respected.
size_t TagEnd(std::string_view s, size_t lt) {
    // Holds the quote character that is open, or 0. In <a title="x>y"> the first ">" lies inside
    // quotes and does not end the tag.
    char quote = 0;
    for (size_t i = lt + 1; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return s.size();
}

// A code point as UTF-8; one no text may hold (NUL, a surrogate, past U+10FFFF) as U+FFFD.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    const char32_t c = cp;
    out += engine::RichText::EncodeUtf8(std::u32string_view(&c, 1));
}

struct Named {
    std::string_view name;
    uint32_t cp;
};
constexpr std::array<Named, 16> kNamed{{{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
                                        {"nbsp", 0xA0}, {"copy", 0xA9}, {"reg", 0xAE}, {"trade", 0x2122},
                                        {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026},
                                        {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
                                        {"rdquo", 0x201D}}};

// A character reference at `amp`: its code point and length, or 0 when it is none.
size_t Reference(std::string_view s, size_t amp, uint32_t& cp) {
    size_t semi = s.find(';', amp + 1);
    // At most 11 characters may stand between "&" and ";". A semicolon further on belongs to the
    // text, and the ampersand is an ordinary one.
    if (semi == std::string_view::npos || semi - amp > 12) return 0;
    std::string_view body = s.substr(amp + 1, semi - amp - 1);
    if (body.empty()) return 0;
    if (body[0] == '#') {
        bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        uint32_t v = 0;
        for (char c : digits) {
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c)) ? Lower(c) - 'a' + 10
                                                                           : -1;
            if (d < 0) return 0;
            v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            // Clamping at each digit keeps the product small: 0x110000 * 16 still fits 32 bits, so
            // a long run of digits ends out of range and AppendUtf8 writes U+FFFD.
            if (v > 0x10FFFF) v = 0x110000;  // stays out of range, never wraps
        }
        cp = v;
        // The length counts both "&" and ";": in "&#65;" semi - amp is 4, so 5 bytes are consumed.
        return semi - amp + 1;
    }
    // Unlike tag names, these are matched with their letter case: "&AMP;" is not found and stays
    // as text.
    for (const Named& n : kNamed)
        if (body == n.name) {
            cp = n.cp;
            return semi - amp + 1;
        }
    return 0;
}

enum class Break { None, Line, Paragraph };

// Expects a lower-case name, as ToText prepares it. An unlisted name gives None, so its tag
// vanishes without parting the words around it.
Break BreakOf(std::string_view name) {
    static constexpr std::array<std::string_view, 14> kParagraph{
        "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "table", "section", "article", "blockquote"};
    static constexpr std::array<std::string_view, 11> kLine{"br", "li", "tr", "header", "footer", "hr", "pre",
                                                            "dt", "dd", "nav", "main"};
    for (auto n : kParagraph)
        if (name == n) return Break::Paragraph;
    for (auto n : kLine)
        if (name == n) return Break::Line;
    return Break::None;
}

// Builds the text: runs of white space become one space, breaks are asked for and written once
// the next visible character comes.
class Writer {
public:
    void Char(char c) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space_ = true;
            return;
        }
        Flush();
        out_ += c;
    }
    void Text(std::string_view t) {
        for (char c : t) Char(c);
    }
    // Writes the bytes without the white-space test in Char, so a space passed here is kept and
    // does not merge with its neighbours.
    void Visible(const std::string& bytes) {
        Flush();
        out_ += bytes;
    }
    // Requests do not add up; the strongest one wins. "<br><br>" gives one line break, and a Line
    // after a Paragraph leaves the blank line in place.
    void Ask(Break b) {
        if (b == Break::Paragraph) pending_ = 2;
        else if (b == Break::Line && pending_ < 1) pending_ = 1;
    }
    void Bullet() { bullet_ = true; }
    std::string Take() { return std::move(out_); }
    size_t size() const { return out_.size(); }

private:
    // Settles what was held back, just before visible output. A break replaces a waiting space,
    // and neither is written at the very start of the text. The bullet has no such condition:
    // "<ul><li>a</li><li>b</li></ul>" gives "• a", a line break, then "• b".
    void Flush() {
        if (!out_.empty() && pending_ > 0) {
            out_ += pending_ == 2 ? "\n\n" : "\n";
        } else if (!out_.empty() && space_) {
            out_ += ' ';
        }
        if (bullet_) out_ += "\u2022 ";
        pending_ = 0;
        space_ = false;
        bullet_ = false;
    }
    std::string out_;
    int pending_ = 0;
    bool space_ = false;
    bool bullet_ = false;
};
}  // namespace

std::string HtmlText::ToText(std::string_view html) {
    Writer w;
    size_t i = 0;
    // One step may add a break, a bullet and a whole character, so the text can pass the limit by
    // a few bytes before this test ends the loop.
    while (i < html.size() && w.size() < kMaxText) {
        char c = html[i];
        if (c == '<') {
            if (StartsWithNoCase(html, i, "<!--")) {
                size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            bool closing = i + 1 < html.size() && html[i + 1] == '/';
            size_t nameStart = i + (closing ? 2 : 1);
            bool isTag = nameStart < html.size() &&
                         (std::isalpha(static_cast<unsigned char>(html[nameStart])) || html[nameStart] == '!' ||
                          html[nameStart] == '?');
            // A "<" with no letter, "!" or "?" after it is text, so "a < b" keeps its sign.
            if (!isTag) {
                w.Char(c);
                ++i;
                continue;
            }
            size_t nameEnd = nameStart;
            while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
            std::string name;
            for (size_t k = nameStart; k < nameEnd; ++k) name += Lower(html[k]);
            size_t end = TagEnd(html, i);
            if (!closing) {
                // Elements whose content is never text to read: skipped to their closing tag.
                for (std::string_view raw : {"script", "style", "noscript", "template", "head", "title"}) {
                    if (name == raw) {
                        size_t close = FindClosing(html, end, raw);
                        // With no closing tag, the rest of the page counts as the element's
                        // content and is dropped.
                        end = close == std::string_view::npos ? html.size() : TagEnd(html, close);
                        break;
                    }
                }
            }
            Break b = BreakOf(name);
            // Opening and closing tags both ask, so text that follows "</p>" is set apart even
            // when no new element begins there.
            w.Ask(b);
            if (!closing && name == "li") w.Bullet();
            i = end;
            continue;
        }
        if (c == '&') {
            uint32_t cp = 0;
            if (size_t len = Reference(html, i, cp)) {
                // A no-break space becomes an ordinary space but goes through Visible, so several
                // in a row all remain.
                if (cp == 0xA0) w.Visible(" ");
                else if (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r') w.Char(' ');
                else {
                    std::string bytes;
                    AppendUtf8(bytes, cp);
                    w.Visible(bytes);
                }
                i += len;
                continue;
            }
        }
        // An ampersand that starts no reference also ends up here and is kept.
        w.Char(c);
        ++i;
    }
    std::string out = w.Take();
    if (out.size() > kMaxText) {
        // Cut at a character boundary, never inside a UTF-8 sequence.
        size_t cut = kMaxText;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

}  // namespace platform
