#pragma once
#include <string>

namespace engine {

// Asks for a PNG of the next rendered frame (read back from the framebuffer after it is drawn).
// Without a window it logs that there is nothing to capture and returns false.
bool RequestScreenshot(const std::string& path);
// True while a requested screenshot has not been written yet.
bool ScreenshotPending();

}  // namespace engine
