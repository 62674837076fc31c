// Plays every level (or the levels named) in both modes with a fixed seed and prints a table of
// the arrows and seconds each win took; exit status 1 when a level was not won within its limit.
//   build/aim_bot [--seed N] [LEVEL...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/AimBot.h"
#include "tools/ToolRun.h"

int main(int argc, char** argv) {
    std::vector<int> levels;
    uint64_t seed = 7;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else levels.push_back(std::atoi(argv[i]));
    }
    if (levels.empty())
        for (int n = 1; n <= 35; ++n) levels.push_back(n);
    int lost = 0;
    std::printf("level | mode   | won | arrows | hits | seconds | wind km/h\n");
    for (int level : levels)
        for (bool arcade : {true, false}) {
            // A fresh game per run: the seed alone decides its winds.
            tools::ToolRun run(seed + uint64_t(level) * 2 + (arcade ? 1 : 0), arcade ? "arcade" : "time");
            if (!run.ok()) {
                std::fprintf(stderr, "aim_bot: the game did not boot: %s\n", run.error().c_str());
                return 2;
            }
            tools::BotRun r = tools::PlayLevel(run.app(), run.driver(), level, arcade);
            std::printf("%5d | %-6s | %-3s | %6d | %4d | %7.1f | %5.0f %s\n", level, arcade ? "arcade" : "time",
                        r.won ? "yes" : "no", r.arrows, r.hits, r.seconds, r.wind, r.why.c_str());
            std::fflush(stdout);
            if (!r.won) ++lost;
        }
    return lost ? 1 : 0;
}
