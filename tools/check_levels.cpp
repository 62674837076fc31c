// Checks every level (or the levels named) headless and prints the findings; exit status 1 when
// there are any.
//   build/check_levels [LEVEL...]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "progression/SceneList.h"
#include "tools/LevelChecker.h"
#include "tools/ToolRun.h"

int main(int argc, char** argv) {
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) levels.push_back(std::atoi(argv[i]));
    if (levels.empty())
        for (int n = 1; n <= SceneList::kLevelCount; ++n) levels.push_back(n);
    // One game, booted once with a fixed seed, serves the whole list, so each level is checked in
    // the same app and driver the earlier ones ran in.
    tools::ToolRun run(1, "arcade");
    if (!run.ok()) {
        std::fprintf(stderr, "check_levels: the game did not boot: %s\n", run.error().c_str());
        return 2;
    }
    int findings = 0;
    for (int level : levels) {
        tools::LevelCheck c = tools::CheckLevel(run.app(), run.driver(), level);
        // The fan shot counts are only printed; the exit status depends on findings alone.
        std::printf("level %2d: %d of %d fan shots ended in a trigger, %zu findings\n", level, c.probesEnded, c.probes,
                    c.findings.size());
        for (const std::string& f : c.findings) std::printf("  %s\n", f.c_str());
        findings += int(c.findings.size());
    }
    // Returning the count itself could read as success: POSIX keeps the low 8 bits, so 256
    // findings would give 0. Status 2 means the boot failed.
    return findings ? 1 : 0;
}
