#pragma once
// The game booted headless for a tool, as the scene tests boot it: a fresh preference store in
// a temporary file (removed at the end), the fixed 60 Hz clock, a fixed seed, no network.
#include <cstdint>
#include <memory>
#include <string>

namespace app {
class App;
class FrameDriver;
}  // namespace app

namespace tools {

class ToolRun {
public:
    // resourceDir: where the game's resources are read from (empty: the game's own).
    ToolRun(uint64_t seed, const std::string& mode, const std::string& resourceDir = "");
    ~ToolRun();
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    app::App& app() { return *app_; }
    app::FrameDriver& driver() { return *driver_; }

private:
    std::string prefs_;
    std::unique_ptr<app::App> app_;
    std::unique_ptr<app::FrameDriver> driver_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace tools
