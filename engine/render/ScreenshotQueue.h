#pragma once
// The render system's side of RequestScreenshot: whether a frame can be captured at all, and the
// path waiting for the next drawn frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ScreenshotQueue {
public:
    static void SetCaptureAvailable(bool on);
    static bool captureAvailable();
    static void Request(const std::string& path);
    static bool pending();
    // The waiting path, once; nothing when no screenshot was asked for.
    static std::optional<std::string> Take();
    // Writes RGBA pixels (top row first) as a PNG; false (logged) when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace engine
