#pragma once
// Opening an address with the system's handler (the browser, the mail program), as a phone
// hands a link to another app. Only http, https and mailto addresses are opened; anything else
// (javascript:, file:, data:, intent: ...) is logged and ignored. A handler put in with
// UrlOpener::SetHandler takes the system's place: tests record the address there, and headless
// runs log it, so neither ever starts a browser.
#include <functional>
#include <string>

namespace platform {

// True when the address was handed on (to the system or the handler) and it took it.
bool OpenURL(const std::string& url);

class UrlOpener {
public:
    using Handler = std::function<bool(const std::string& url)>;

    // The scheme test alone: http, https or mailto (any letter case), followed by the rest of an
    // address without control characters or spaces.
    static bool IsAllowed(const std::string& url);
    // The scheme of an address in lower case ("" when it has none).
    static std::string SchemeOf(const std::string& url);

    // Replaces the system's handler until cleared (an empty handler puts SDL_OpenURL back).
    static void SetHandler(Handler handler);
    static bool HasHandler();
};

}  // namespace platform
