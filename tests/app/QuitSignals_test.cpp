// SIGTERM and SIGINT end the game within a second, headless or windowed, with the stores written:
// the real binary in the middle of a level, and a frame that never ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/QuitSignals.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "support/Files.h"
#include "support/GameBinary.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::ReadFile;

// What the store file holds for an int key, read beside the game as another program would.
std::optional<int> StoredInt(const fs::path& store, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT i FROM prefs WHERE key=?1", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) value = sqlite3_column_int(q, 0);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return value;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct QuitCase {
    const char* name;
    int signo;
    // In a window, which may lose its focus to another test's window and stop the game clock,
    // the level's start (which stores "lastplayedlevel") is the change before the signal; headless,
    // music switched off in the level's settings.
    bool windowed;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitSignal : public ::testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("qf-quit-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        binary_ = std::string(QF_BINARY_DIR) + "/quiverfall";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built";
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Starts the game; its output goes to files.
    void Start(std::vector<std::string> args) {
        const std::vector<std::string> launch = qf::GameLaunch();
        args.insert(args.begin(), launch.begin(), launch.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawnp(&pid_, args.front().c_str(), &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
    }
    // The status once the game has ended, or nothing if it is still running after the limit.
    std::optional<int> Ended(std::chrono::seconds limit) {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended) return std::nullopt;
        pid_ = -1;
        return status;
    }
    std::string Output() const { return "\n--- stderr:\n" + ReadFile(dir_ / "stderr.txt") + "\n--- log:\n" + ReadFile(dir_ / "game.log"); }

    fs::path dir_;
    std::string binary_;
    pid_t pid_ = -1;
};

TEST_P(QuitSignal, EndsTheGameInTheMiddleOfALevelWithTheStoresWritten) {
    const QuitCase& c = GetParam();
    if (c.windowed && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const fs::path store = dir_ / "prefs.sqlite";
    // On the real clock, as a player's run: it goes on until the game quits.
    std::vector<std::string> args = {"--seed", "3", "--scene", "1", "--mode", "arcade",
                                     "--feeds-base", "http://127.0.0.1:9", "--network", "off",
                                     "--prefs", store.string(), "--log", (dir_ / "game.log").string()};
    const char* key = "lastplayedlevel";
    int value = 1;
    if (c.windowed) {
        args.insert(args.end(), {"--window", "320x180"});
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else {
        // Music switched off in the level's settings just before the signal, then an hour's wait.
        std::ofstream(dir_ / "run.txt") << "until Level start 30\n"
                                           "wait 1.5\n"
                                           "tap SettingButton\n"
                                           "wait 0.5\n"
                                           "tap OnMusic\n"
                                           "expect-pref music 0\n"
                                           "wait 3600\n";
        args.insert(args.end(), {"--headless", "--script", (dir_ / "run.txt").string()});
        key = "music";
        value = 0;
    }
    Start(args);
    if (c.windowed) unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(WaitFor([&] { return StoredInt(store, key) == value; }, std::chrono::seconds(60)))
        << key << " was never stored as " << value << Output();

    ASSERT_EQ(kill(pid_, c.signo), 0);
    // The game ends well within this (a second at most); the machine may be busy.
    std::optional<int> status = Ended(std::chrono::seconds(5));
    ASSERT_TRUE(status) << "still running 5 s after the signal" << Output();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself, not by the game" << Output();
    EXPECT_EQ(StoredInt(store, key), value);
    EXPECT_EQ(StoredInt(store, "lastplayedlevel"), 1);
    EXPECT_NE(ReadFile(dir_ / "game.log").find(std::string("App: ") + (c.signo == SIGTERM ? "SIGTERM" : "SIGINT") +
                                               " received, quitting"),
              std::string::npos)
        << Output();
}

INSTANTIATE_TEST_SUITE_P(, QuitSignal,
                         ::testing::Values(QuitCase{"HeadlessTerm", SIGTERM, false}, QuitCase{"HeadlessInt", SIGINT, false},
                                           QuitCase{"WindowedTerm", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame that never ends: the watch writes what is pending itself and ends the process. The
// write below met another connection's lock, so only that last write can put it in the file.
fs::path StuckStorePath() {
    const std::size_t build = std::hash<std::string>{}(QF_BINARY_DIR);
    return fs::path(::testing::TempDir()) / ("qf-quit-stuck-" + std::to_string(build) + ".sqlite");
}

void RemoveStore(const fs::path& store) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(store.string() + suffix, ec);
}

TEST(QuitSignalDeathTest, AFrameThatNeverEndsStillEndsTheGameWithItsStoresWritten) {
    // The child runs the test again from the start in a process of its own. Under the ARM64
    // emulator a program cannot start itself again (this machine cannot exec an ARM64 program
    // without the emulator in front), so there the child is forked as the process stands: no
    // other thread runs in it yet.
    GTEST_FLAG_SET(death_test_style, qf::UnderEmulation() ? "fast" : "threadsafe");
    const fs::path store = StuckStorePath();
    RemoveStore(store);
    EXPECT_EXIT(
        {
            app::QuitSignals signals;
            app::Options options;
            options.engine.headless = true;
            options.engine.fixedDt = 1.0f / 60.0f;
            options.engine.prefsPath = store.string();
            options.network = "off";
            options.feedsBase = "http://127.0.0.1:9";
            app::App game(options);
            if (!game.Boot()) std::_Exit(90);
            game.AttachQuitSignals(signals);
            engine::PlayerPrefs::SetInt("gems", 7);
            sqlite3* other = nullptr;
            sqlite3_open(store.c_str(), &other);
            sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            engine::PlayerPrefs::SetInt("gems", 42);
            if (engine::PrefStore::Global().pendingCount() == 0) std::_Exit(91);
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            raise(SIGTERM);
            for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the frame goes on and on
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "did not stop within a second of SIGTERM; its stores are written");
    EXPECT_EQ(StoredInt(store, "gems"), 42);
    RemoveStore(store);
}

}  // namespace
