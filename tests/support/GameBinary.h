#pragma once
// The game binary the app tests start, and how to start it. With QF_ARM64=1 the tests are an
// ARM64 build run on this x86-64 machine under qemu-aarch64 (./test.sh --arm64), and a game they
// start as a child goes through the emulator too: no binfmt handler is needed for it.
#include <cstdlib>
#include <string>
#include <vector>

namespace qf {

inline std::string GameBinary() { return std::string(QF_BINARY_DIR) + "/quiverfall"; }

inline bool UnderEmulation() {
    const char* v = std::getenv("QF_ARM64");
    return v && std::string(v) == "1";
}

// The program and its first words that start the game.
inline std::vector<std::string> GameLaunch() {
    if (UnderEmulation()) return {"qemu-aarch64", GameBinary()};
    return {GameBinary()};
}

// The same for a shell command line, each word quoted.
inline std::string GameCommand() {
    std::string cmd;
    for (const std::string& w : GameLaunch()) cmd += (cmd.empty() ? "'" : " '") + w + "'";
    return cmd;
}

}  // namespace qf
