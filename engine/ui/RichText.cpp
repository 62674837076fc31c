/*
 * Turns label markup into runs of uniformly styled code points. Parse decodes the UTF-8 first,
 * then walks the text: a recognised tag changes the StyleState through ApplyTag, and other
 * characters are emitted in the style current at that moment. An unrecognised tag takes the same
 * emit path, beginning with its '<'.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace engine {
namespace {
constexpr size_t kMaxTagLength = 40;  // "<color=#RRGGBBAA>" and friends are far shorter

// Bold and italic count their open tags, colour and size keep stacks, so closing an inner tag
// brings back the outer value. The four are independent, so tags may overlap without nesting
// properly.
struct StyleState {
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    TextStyle Current() const {
        TextStyle s;
        s.bold = bold > 0;
        s.italic = italic > 0;
        if (!colors.empty()) {
            s.hasColor = true;
            s.color = colors.back();
        }
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    }
};

// Applies a tag's effect; false when the tag is not one we understand (it is then shown).
bool ApplyTag(std::string_view tag, StyleState& st) {
    if (tag == "b") return ++st.bold, true;
    if (tag == "i") return ++st.italic, true;
    if (tag == "/b") return st.bold > 0 ? (--st.bold, true) : false;
    if (tag == "/i") return st.italic > 0 ? (--st.italic, true) : false;
    if (tag == "/color") return st.colors.empty() ? false : (st.colors.pop_back(), true);
    if (tag == "/size") return st.sizes.empty() ? false : (st.sizes.pop_back(), true);
    auto unquote = [](std::string_view v) {
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    if (tag.starts_with("color=")) {
        // Color::Parse is given a C string, and a slice of a string_view has no terminator of its
        // own, hence the copy.
        std::string v(unquote(tag.substr(6)));
        Color c;
        if (!Color::Parse(v.c_str(), c)) return false;
        st.colors.push_back(c);
        return true;
    }
    if (tag.starts_with("size=")) {
        std::string_view v = unquote(tag.substr(5));
        float n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The number must fill the whole value, so 12px is refused; !(n > 0) also turns away NaN,
        // which from_chars can produce.
        if (ec != std::errc() || p != v.data() + v.size() || !(n > 0) || n > 1000) return false;
        st.sizes.push_back(n);
        return true;
    }
    return false;
}
}  // namespace

std::u32string RichText::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        // The lead byte gives the first bits and the number of continuation bytes: E2 82 AC starts
        // as 2 with two to follow, then becomes 0x82 and finally 0x20AC.
        if (c < 0x80) {
            cp = c, extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so decoding resumes at the very next one: E2 82 41
            // yields two U+FFFD and then A.
            ++i;
            continue;
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as C0 80 for zero, along with surrogates and values past
        // the Unicode range.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string RichText::EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<TextRun> RichText::Parse(std::string_view utf8, bool rich) {
    std::u32string text = DecodeUtf8(utf8);
    std::vector<TextRun> runs;
    StyleState st;
    auto emit = [&](char32_t c) {
        TextStyle s = st.Current();
        // A new run starts only when the style differs, so a pair of tags with nothing between
        // them does not split the text. An empty label gives no runs.
        if (runs.empty() || !(runs.back().style == s)) runs.push_back({{}, s});
        runs.back().text.push_back(c);
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == U'<') {
            size_t close = i + 1;
            // Stopping at a second '<' lets the real tag in "a<<b>" still be found. At most 40
            // code points fit between the brackets, which bounds the scan for each '<'.
            while (close < text.size() && close - i <= kMaxTagLength && text[close] != U'>' && text[close] != U'<')
                ++close;
            if (close < text.size() && text[close] == U'>') {
                std::string tag = EncodeUtf8(std::u32string_view(text).substr(i + 1, close - i - 1));
                if (ApplyTag(tag, st)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        emit(text[i]);
        ++i;
    }
    return runs;
}

}  // namespace engine
