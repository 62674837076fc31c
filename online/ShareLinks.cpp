/*
 * Builds link texts byte by byte. PercentEncode suits a piece of a link, while SpacesEncoded takes
 * a whole address and leaves its "%", "/" and "?" alone.
 */
#include "online/ShareLinks.h"

#include <cctype>

std::string ShareLinks::PercentEncode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        bool plain = std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' ||
                     keep.find(c) != std::string_view::npos;
        // isalnum follows the locale and may accept bytes from 0x80 up; this test has them encoded
        // anyway, even when listed in keep.
        if (plain && u < 0x80) {
            out += c;
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes "%20".
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

std::string ShareLinks::FeedbackLink(const std::string& mailAddress) {
    // The address keeps its "@" and "+"; the space before the query is part of the link's text.
    return "mailto:" + PercentEncode(mailAddress, "@+") + PercentEncode(" ") + "?subject=" +
           PercentEncode(kFeedbackSubject);
}

std::string ShareLinks::SpacesEncoded(const std::string& url) {
    std::string out;
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}
