// The real game binary playing level 1 from a script: losing, paying gems to go on, losing again;
// and a centre hit seen again through the instant replay, after which the level plays on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "support/Files.h"
#include "support/GameBinary.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

// One arrow into the grass: the arrow is raised (0.3 s), then the finger drags down and the aim
// sinks; the miss sequence ends with the next arrow on the bow (or the game over dialog).
std::string ArrowIntoTheGround() {
    return "press hitArea\n"
           "frames 20\n"
           "move 0 -40 30\n"
           "release\n"
           "until Arrow touched \"borderGround\" 3\n"
           "wait 1.6\n";
}

TEST(LevelScript, ArcadeLossGemContinueAndGiveUp) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("qf-level-script-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string binary = std::string(QF_BINARY_DIR) + "/quiverfall";
    ASSERT_TRUE(fs::exists(binary)) << binary << " is not built";
    {
        // A player who has launched the game before and holds exactly one continue's worth.
        auto store = engine::PrefStore::Open((dir / "prefs.sqlite").string());
        store->SetInt("ApplicationsLaunched", 1);
        store->SetInt("gems", 5);
    }
    std::string script = "until Level start 10\n";
    for (int i = 0; i < 9; ++i) script += ArrowIntoTheGround();
    script +=
        "until Level 1 lost after 9 arrows, 0 hits 3\n"
        "wait 0.6\n"
        "tap buyArrow\n"
        "until Level continued with 3 arrows 2\n"
        "expect-pref gems 0\n"
        "wait 0.2\n";
    for (int i = 0; i < 3; ++i) script += ArrowIntoTheGround();
    script +=
        "until Level 1 lost after 12 arrows, 0 hits 3\n"
        "wait 0.6\n"
        "tap GiveUp\n"
        // Giving up goes to the map, whose first start stores "currentlevel" 0 (no level won).
        "wait 1\n"
        "expect-pref currentlevel 0\n"
        "expect-pref gems 0\n"
        "frames 5\n";
    std::ofstream(dir / "run.txt") << script;

    const std::string cmd = "timeout 240 " + qf::GameCommand() + " --headless --fixed-dt 0.0166667 --seed 3 --scene 1 --mode arcade" +
                            " --feeds-base http://127.0.0.1:9" +
                            " --script '" + (dir / "run.txt").string() + "' --prefs '" + (dir / "prefs.sqlite").string() +
                            "' --log '" + (dir / "game.log").string() + "' --max-frames 9000 >'" +
                            (dir / "stdout.txt").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "stderr.txt");
    const std::string log = ReadFile(dir / "game.log");
    EXPECT_EQ(log.find("won"), std::string::npos) << "no arrow scored";
    EXPECT_NE(log.find("Level continued with 3 arrows"), std::string::npos);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The shot of the road to the win (raised, lifted, turned a little right) hits the centre of
// level 1 on seed 1; its replay is tapped during the look at the hit, and once it has ended the
// level goes on as before the tap: the next arrow comes and flies, in the time the level gives.
TEST(LevelScript, ACentreHitsReplayEndsBackInPlay) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("qf-replay-script-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string binary = std::string(QF_BINARY_DIR) + "/quiverfall";
    ASSERT_TRUE(fs::exists(binary)) << binary << " is not built";
    {
        auto store = engine::PrefStore::Open((dir / "prefs.sqlite").string());
        store->SetInt("ApplicationsLaunched", 1);
    }
    const std::string script =
        "until Level start 10\n"
        "wait 0.5\n"
        "press hitArea\n"
        "frames 18\n"
        "move 0 4 25\n"
        "move 0 -4 6\n"
        "move 0 4 5\n"
        "move 4 0 20\n"
        "release\n"
        "until Arrow touched \"yello\" 3\n"
        "until Replay offered 1\n"
        "wait 0.4\n"
        "tap ReplayButton\n"
        "until Replay started 1\n"
        "until Replay ended 10\n"
        "expect-pref gems 0\n"
        "wait 2.2\n" +  // the rest of the look at the hit, then the next arrow
        ArrowIntoTheGround() +
        "frames 5\n";
    std::ofstream(dir / "run.txt") << script;
    const std::string cmd = "timeout 240 " + qf::GameCommand() + " --headless --fixed-dt 0.0166667 --seed 1 --scene 1 --mode arcade" +
                            " --feeds-base http://127.0.0.1:9" +
                            " --script '" + (dir / "run.txt").string() + "' --prefs '" + (dir / "prefs.sqlite").string() +
                            "' --log '" + (dir / "game.log").string() + "' --max-frames 9000 >'" +
                            (dir / "stdout.txt").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "stdout.txt") << ReadFile(dir / "stderr.txt");
    const std::string log = ReadFile(dir / "game.log");
    // Two arrows shot, one centre hit: the replay counted nothing.
    EXPECT_NE(log.find("Replay ended"), std::string::npos);
    EXPECT_EQ(log.find("won"), std::string::npos);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
