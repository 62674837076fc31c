/*
 * Boots one game in the constructor and takes it down in the destructor; after a failed boot there
 * is no driver, so callers test ok() before driver().
 */
#include "tools/ToolRun.h"

#include <unistd.h>

#include <filesystem>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "app/Options.h"

namespace tools {

ToolRun::ToolRun(uint64_t seed, const std::string& mode, const std::string& resourceDir) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    // The process id keeps parallel tool runs apart, but two ToolRuns alive in one process would
    // share this file.
    prefs_ = (dir / ("qf-tool-" + std::to_string(getpid()) + ".sqlite")).string();
    app::Options options;
    options.engine.headless = true;
    options.engine.fixedDt = 1.0f / 60.0f;
    options.engine.seed = seed;
    options.seedGiven = true;
    options.engine.prefsPath = prefs_;
    options.engine.resourceDir = resourceDir.empty() ? std::string(QF_RESOURCE_DIR) : resourceDir;
    options.network = "off";
    options.mode = mode;
    app_ = std::make_unique<app::App>(options);
    ok_ = app_->Boot();
    if (!ok_) {
        error_ = app_->error();
        return;
    }
    driver_ = std::make_unique<app::FrameDriver>(app_->engine(), options.engine.fixedDt);
}

ToolRun::~ToolRun() {
    // Members would outlive this body, so both are reset here, driver before the app whose engine
    // it was given, and ahead of the file removal.
    driver_.reset();
    app_.reset();
    std::error_code ec;
    // SQLite may leave side files beside the database; ec keeps a failed removal from throwing.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(prefs_ + suffix, ec);
}

}  // namespace tools
