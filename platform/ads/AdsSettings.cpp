/*
 * Parses the text of the ads option into settings. Parse splits at commas, then at the first
 * equals sign, and checks each number's range. The first bad item ends it with nullopt, while keys
 * not named keep their defaults and a repeated key takes its last value.
 */
#include "platform/ads/AdsSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace platform::ads {
namespace {
std::optional<double> Number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // The whole text must be one finite number: "5s" stops early, "1e999" overflows and sets
    // errno, and "inf" is caught by isfinite.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace

std::optional<AdsSettings> AdsSettings::Parse(const std::string& text, std::string* error) {
    AdsSettings s;
    auto fail = [error](const std::string& why) -> std::optional<AdsSettings> {
        if (error) *error = why;
        return std::nullopt;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // One past the end stops the loop, since a start equal to the size still stands for an
        // empty last item.
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) continue;
        size_t eq = item.find('=');
        if (eq == std::string::npos) return fail("'" + item + "' is not key=value");
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        // Handled before Number because the message is free text. It may contain "=", but a comma
        // would end it.
        if (key == "fail") {
            if (value.empty()) return fail("fail needs a message");
            s.failMessage = value;
            continue;
        }
        auto v = Number(value);
        if (!v) return fail(key + " must be a number, not '" + value + "'");
        if (key == "fill") {
            if (*v < 0 || *v > 1) return fail("fill must be from 0 to 1, not '" + value + "'");
            s.fill = *v;
        } else if (key == "delay") {
            if (*v < 0 || *v > 600) return fail("delay must be from 0 to 600 seconds, not '" + value + "'");
            s.delay = float(*v);
        } else if (key == "video") {
            if (*v <= 0 || *v > 600) return fail("video must be above 0 and at most 600 seconds, not '" + value + "'");
            s.videoLength = float(*v);
        } else if (key == "close") {
            if (*v < 0 || *v > 600) return fail("close must be from 0 to 600 seconds, not '" + value + "'");
            s.closeDelay = float(*v);
        } else {
            return fail("unknown ads setting '" + key + "' (fill, delay, fail, video, close)");
        }
    }
    return s;
}

}  // namespace platform::ads
