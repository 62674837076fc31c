// Plays every level (or the levels named) in both modes and prints a row per attempt.
//   build/aim_bot [--seed N] [LEVEL...]
// plays each level once with the perfect player, as the bot test does; exit status 1 when a level
// was not won within its limit.
//   build/aim_bot --player casual|practised [--runs N] [--first-run K] [--seed N] [LEVEL...]
// plays N attempts per level and mode with a player who errs as people do (tools/AimBot.h says
// how), then a summary per level and mode: win rate and the mean arrows, seconds and hits used.
// --hits adds a line per attempt listing its scoring hits as arrow:clock:seconds (the arrow that
// scored, the seconds the time-mode clock had used when it left, and the game seconds then).
// --continues N lets the player buy up to N continues with gems after a loss (3 arrows or 30 s each,
// as the game over dialog gives); an attempt counts as won when it is won after them.
// --mode arcade|time plays one mode only. --resources DIR plays from another copy of the resources (trial level files, say).
// Attempt r of level L in a mode is seeded seed + 100 r + 2 L (+ 1 in arcade mode), so --first-run
// splits a long batch over several processes with the same result.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "progression/SceneList.h"
#include "tools/AimBot.h"
#include "tools/ToolRun.h"

namespace {

struct Sum {
    int runs = 0, won = 0;
    double arrows = 0, seconds = 0, hits = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels;
    uint64_t seed = 7;
    int runs = 1, firstRun = 0;
    bool hitLines = false;
    std::string resources;
    std::vector<bool> modes = {true, false};  // arcade, time
    tools::PlayerModel player;
    int continues = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--hits")) hitLines = true;
        else if (!std::strcmp(argv[i], "--continues") && i + 1 < argc) continues = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) resources = argv[++i];
        else if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            const std::string m = argv[++i];
            if (m != "arcade" && m != "time") {
                std::fprintf(stderr, "aim_bot: no mode \"%s\" (arcade, time)\n", m.c_str());
                return 2;
            }
            modes = {m == "arcade"};
        }
        else if (!std::strcmp(argv[i], "--first-run") && i + 1 < argc) firstRun = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--player") && i + 1 < argc) {
            if (!tools::PlayerByName(argv[++i], &player)) {
                std::fprintf(stderr, "aim_bot: no player \"%s\" (perfect, casual, practised)\n", argv[i]);
                return 2;
            }
        } else {
            char* end = nullptr;
            const long n = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end || n < 1 || n > SceneList::kLevelCount) {
                std::fprintf(stderr, "usage: aim_bot [--player perfect|casual|practised] [--runs N] [--first-run K] "
                                     "[--seed N] [--mode arcade|time] [--continues N] [--hits] [--resources DIR] [LEVEL 1..35...]\n");
                return 2;
            }
            levels.push_back(int(n));
        }
    }
    player.continues = continues;
    if (levels.empty())
        for (int n = 1; n <= SceneList::kLevelCount; ++n) levels.push_back(n);
    int lost = 0;
    std::map<std::pair<int, bool>, Sum> sums;
    std::printf("player | run | level | mode   | won | arrows | hits | seconds | wind km/h\n");
    for (int level : levels)
        for (bool arcade : modes)
            for (int r = firstRun; r < firstRun + runs; ++r) {
                // A fresh game per attempt: the seed alone decides its winds and the player's slips.
                const uint64_t s = seed + uint64_t(r) * 100 + uint64_t(level) * 2 + (arcade ? 1 : 0);
                tools::ToolRun run(s, arcade ? "arcade" : "time", resources);
                if (!run.ok()) {
                    std::fprintf(stderr, "aim_bot: the game did not boot: %s\n", run.error().c_str());
                    return 2;
                }
                tools::BotRun b = tools::PlayLevel(run.app(), run.driver(), level, arcade, player, s);
                std::printf("%-6s | %3d | %5d | %-6s | %-3s | %6d | %4d | %7.1f | %5.0f %s\n", player.name.c_str(), r, level,
                            arcade ? "arcade" : "time", b.won ? "yes" : "no", b.arrows, b.hits, b.seconds, b.wind, b.why.c_str());
                if (continues) std::printf("continued | %d | %d | %s | %d\n", r, level, arcade ? "arcade" : "time", b.continues);
                if (hitLines) {
                    std::printf("hits | %d | %d | %s |", r, level, arcade ? "arcade" : "time");
                    for (const auto& h : b.hitLog) std::printf(" %d:%d:%.1f", h.arrow, h.clockUsed, h.seconds);
                    std::printf("\n");
                }
                std::fflush(stdout);
                if (!b.won) ++lost;
                Sum& sum = sums[{level, arcade}];
                ++sum.runs;
                sum.won += b.won;
                sum.arrows += b.arrows;
                sum.seconds += b.seconds;
                sum.hits += b.hits;
            }
    if (runs > 1 || !player.perfect()) {
        std::printf("\nsummary (%s) | level | mode   | runs | won %% | mean arrows | mean seconds | mean hits\n", player.name.c_str());
        for (const auto& [key, sum] : sums)
            std::printf("summary | %5d | %-6s | %4d | %5.1f | %11.2f | %12.1f | %9.2f\n", key.first, key.second ? "arcade" : "time",
                        sum.runs, 100.0 * sum.won / sum.runs, sum.arrows / sum.runs, sum.seconds / sum.runs, sum.hits / sum.runs);
        return 0;
    }
    return lost ? 1 : 0;
}
