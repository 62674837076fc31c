/*
 * Checks an address and hands it to the handler or to SDL. OpenURL asks IsAllowed before it looks
 * for a handler, so a handler put in by a test receives only addresses that passed.
 */
#include "platform/UrlOpener.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Log.h"

namespace platform {

namespace {
UrlOpener::Handler& CurrentHandler() {
    static UrlOpener::Handler handler;
    return handler;
}

// What a log line may show of an address that was refused: printable, and not a page long.
std::string Printable(const std::string& url) {
    constexpr size_t kShown = 120;
    std::string out;
    for (char c : url.substr(0, kShown)) {
        unsigned char u = static_cast<unsigned char>(c);
        // Replacing control characters keeps a line break in the address from starting a new log
        // line.
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (url.size() > kShown) out += "...";
    return out;
}
}  // namespace

std::string UrlOpener::SchemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool UrlOpener::IsAllowed(const std::string& url) {
    std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        // Compared as unsigned, so bytes from 0x80 up pass and are not taken for negative values
        // below the space.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    // Index just past the colon: for "http:" it is 5, equal to the size, so the address is refused
    // as empty.
    size_t rest = scheme.size() + 1;
    if (url.size() <= rest) return false;
    // A web address names a host: "http:" alone or "http:/x" is not one.
    if (scheme != "mailto" && url.compare(rest, 2, "//") != 0) return false;
    return true;
}

void UrlOpener::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

bool UrlOpener::HasHandler() { return static_cast<bool>(CurrentHandler()); }

bool OpenURL(const std::string& url) {
    if (!UrlOpener::IsAllowed(url)) {
        engine::Log::Warning("Not opening an address that is not http, https or mailto: " + Printable(url));
        return false;
    }
    // Can be logged as it stands, since IsAllowed has ruled out control characters.
    engine::Log::Info("Opening URL: " + url);
    if (CurrentHandler()) return CurrentHandler()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning(std::string("The system could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
