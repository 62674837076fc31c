// Plays one game for a long time as a casual player who fidgets (tools/Soak.h says how) and
// prints a line per attempt, then what went wrong.
//   build/soak [--minutes M] [--seed N] [--play-every K] [--continues N] [LEVEL...]
// Without --minutes: one round of every level (or the levels named) in both modes. The last line
// is "soak | attempts A | frames F | game seconds S | worst frame W ms | stuck K | faults N";
// exit status 1 when anything went wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "progression/SceneList.h"
#include "tools/Soak.h"
#include "tools/ToolRun.h"

int main(int argc, char** argv) {
    tools::SoakOptions o;
    o.log = stdout;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--minutes") && i + 1 < argc) o.minutes = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--play-every") && i + 1 < argc) o.playEvery = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--continues") && i + 1 < argc) o.continues = std::max(0, std::atoi(argv[++i]));
        else {
            char* end = nullptr;
            const long n = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end || n < 1 || n > SceneList::kLevelCount) {
                std::fprintf(stderr, "usage: soak [--minutes M] [--seed N] [--play-every K] [--continues N] [LEVEL 1..35...]\n");
                return 2;
            }
            o.levels.push_back(int(n));
        }
    }
    tools::ToolRun run(o.seed, "arcade");
    if (!run.ok()) {
        std::fprintf(stderr, "soak: the game did not boot: %s\n", run.error().c_str());
        return 2;
    }
    const tools::SoakReport r = tools::RunSoak(run.app(), run.driver(), o);
    int stuck = 0;
    for (const std::string& f : r.faults) {
        std::printf("fault | %s\n", f.c_str());
        if (f.rfind("stuck", 0) == 0) ++stuck;
    }
    std::printf("breaks | settings opened after a gear tap mid-aim %d | back presses %d | restarts %d | scene changes in flight %d\n", r.settingsOpened,
                r.backPresses, r.restarts, r.sceneChanges);
    std::printf("soak | attempts %d | played %d | won %d | broken into %d | frames %llu | game seconds %.0f | worst frame %.1f ms | "
                "stuck %d | faults %zu\n",
                r.attempts, r.played, r.won, r.interrupted, static_cast<unsigned long long>(r.frames), r.gameSeconds, r.worstFrameMs,
                stuck, r.faults.size());
    return r.faults.empty() ? 0 : 1;
}
