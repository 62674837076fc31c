// The game's launch: what loads before main, and the timeline QF_STARTUP_TRACE prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameBinary.h"

namespace {
namespace fs = std::filesystem;

// The command's stdout and stderr together; its exit status in `status`.
std::string Output(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int raw = pclose(p);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// The HTTP and mixing libraries and the fifty-odd they pull in are opened while the game runs
// (after the first frame); linked again, they would load before main on every launch.
TEST(Startup, TheHttpAndMixingLibrariesAreNotLoadedBeforeMain) {
    if (qf::UnderEmulation()) GTEST_SKIP() << "the loader's listing would be the emulator's";
    int status = -1;
    const std::string libs = Output("LD_TRACE_LOADED_OBJECTS=1 '" + qf::GameBinary() + "'", status);
    ASSERT_EQ(status, 0) << libs;
    ASSERT_NE(libs.find("libSDL2-2.0.so"), std::string::npos) << "not the loader's listing:\n" << libs;
    for (const char* late : {"libcurl", "libSDL2_mixer", "libgnutls", "libldap"})
        EXPECT_EQ(libs.find(late), std::string::npos) << late << " loads before main:\n" << libs;
}

TEST(Startup, TheTimelineNamesEachStepUpToTheFirstFramesInOrder) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const fs::path dir = fs::path(::testing::TempDir()) / ("qf-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int status = -1;
    const std::string out = Output("QF_STARTUP_TRACE=1 " + qf::GameCommand() +
                                       " --fixed-dt 0.0166667 --seed 1 --network off --window 320x180 --max-frames 6 --prefs '" +
                                       (dir / "p.sqlite").string() + "'",
                                   status);
    fs::remove_all(dir);
    ASSERT_EQ(status, 0) << out;
    size_t at = 0;
    for (const char* step : {"  main ", "  install prefs ", "  window: context ", "  renderer: init ", "  install game ",
                             "  scene loaded ", "  render: drawn ", "  frame 1 presented ", "  frame 4 presented "}) {
        const size_t found = out.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the steps before it:\n" << out;
        at = found;
    }
    EXPECT_EQ(out.find("frame 5 presented"), std::string::npos) << "the trace ends after the first frames:\n" << out;
}

}  // namespace
