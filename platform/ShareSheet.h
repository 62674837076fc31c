#pragma once
// The system's share sheet: a text offered to the apps that can send it, under a chooser
// title. Phones have one; this desktop build has none, so Share logs that and does nothing. A
// handler put in with SetHandler takes the sheet's place (tests playing a phone's part).
#include <functional>
#include <string>

namespace platform {

class ShareSheet {
public:
    using Handler = std::function<bool(const std::string& chooserTitle, const std::string& text)>;

    // True when a sheet (or the handler) took the text.
    static bool Share(const std::string& chooserTitle, const std::string& text);
    // An empty handler: the platform's own sheet again.
    static void SetHandler(Handler handler);
};

}  // namespace platform
