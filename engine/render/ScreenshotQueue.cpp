/*
 * Holds one screenshot path between the code that asks for it and the renderer that takes it after
 * drawing, and writes the pixels out.
 */
#include "engine/render/ScreenshotQueue.h"

#include "engine/core/Log.h"
#include "engine/image/ImageWriter.h"
#include "engine/render/Screenshot.h"

namespace engine {
namespace {
bool g_available = false;
std::optional<std::string> g_pending;
}  // namespace

void ScreenshotQueue::SetCaptureAvailable(bool on) {
    g_available = on;
    // Without capture the path would not be taken, and ScreenshotPending would stay true.
    if (!on) g_pending.reset();
}
bool ScreenshotQueue::captureAvailable() { return g_available; }
// There is a single slot: a second request before the next drawn frame replaces the first.
void ScreenshotQueue::Request(const std::string& path) { g_pending = path; }
bool ScreenshotQueue::pending() { return g_pending.has_value(); }

std::optional<std::string> ScreenshotQueue::Take() {
    auto p = std::move(g_pending);
    // A moved-from optional still holds a value, so only the reset makes pending() false.
    g_pending.reset();
    return p;
}

bool ScreenshotQueue::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening to size_t before multiplying avoids int overflow; 2x2 pixels need 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    if (!image::WritePng(path, width, height, 4, rgba.data())) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

bool RequestScreenshot(const std::string& path) {
    if (!ScreenshotQueue::captureAvailable()) {
        Log::Warning("Screenshot: no window to capture (headless); " + path + " not written");
        return false;
    }
    ScreenshotQueue::Request(path);
    return true;
}

bool ScreenshotPending() { return ScreenshotQueue::pending(); }

}  // namespace engine
