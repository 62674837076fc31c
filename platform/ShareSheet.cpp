#include "platform/ShareSheet.h"

#include "engine/core/Log.h"

namespace platform {

namespace {
ShareSheet::Handler& CurrentHandler() {
    static ShareSheet::Handler handler;
    return handler;
}
}  // namespace

bool ShareSheet::Share(const std::string& chooserTitle, const std::string& text) {
    if (CurrentHandler()) return CurrentHandler()(chooserTitle, text);
    // The Android build hands the text to a send intent wrapped in a chooser; that bridge is not
    // part of the desktop build.
    engine::Log::Info("There is no share sheet on this platform");
    return false;
}

void ShareSheet::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace platform
