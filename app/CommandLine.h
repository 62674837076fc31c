#pragma once
// The command line:
//   quiverfall [--headless] [--fixed-dt S] [--seed N] [--prefs FILE] [--log FILE]
//              [--scene NAME] [--mode time|arcade] [--script FILE] [--max-frames N]
//              [--screenshot FILE] [--feeds-base URL] [--network on|off] [--window WxH]
//              [--fullscreen] [--help]
// Values follow their option as the next argument or after '=' (--seed=7). A repeated option
// keeps its last value. Anything else (an unknown option, a missing or malformed value, a bare
// word) is an error: main prints it with the usage and exits with status 2.
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

struct CommandLineResult {
    bool ok = false;
    std::string error;  // one line saying what is wrong, when !ok
    Options options;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);  // args without argv[0]
CommandLineResult ParseCommandLine(int argc, char** argv);

// The usage text printed by --help and after a command-line error.
std::string UsageText();

// Exit statuses of the game process.
constexpr int kExitOk = 0;
constexpr int kExitScriptFailed = 1;   // a failed expectation, a script error, a failed screenshot
constexpr int kExitBadCommandLine = 2; // a bad option, an unreadable script or log file
constexpr int kExitStartFailed = 3;    // the start scene could not be loaded

}  // namespace app
