#include "platform/UrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "app/Options.h"
#include "engine/core/Log.h"

namespace platform {

namespace {
std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}

// The scheme in lower case, or "" when the address has none.
std::string SchemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(u));
    }
    return scheme;
}

bool HasControlCharacters(const std::string& url) {
    return std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}
}  // namespace

bool OpenURL(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        engine::Log::Warning("Not opening an address with the scheme \"" + scheme + "\": " + url);
        return false;
    }
    if (HasControlCharacters(url)) {
        engine::Log::Warning("Not opening an address with control characters");
        return false;
    }
    engine::Log::Info("Opening URL: " + url);
    if (Handler()) return Handler()(url);
    if (app::Options::Current().engine.headless) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning(std::string("The address could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SetUrlHandler(std::function<bool(const std::string&)> handler) { Handler() = std::move(handler); }

}  // namespace platform
