// The real game binary on the whole road: home, the mode dialog, the map, the level card, the bow
// pattern card, level 1 won by pointer moves, the win dialog's Back to the map. The store is then
// read with the sqlite3 program, not through the game: what a player's next launch would find.
// A second run is killed right after the win's stores and the next launch must find them; other
// runs are killed at each commit of the road in turn and must find each event whole or absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "support/Files.h"
#include "support/GameBinary.h"
#include "support/RoadScript.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::RoadToTheWin;

// Runs one query on the store file with the sqlite3 program; its output, trimmed.
std::string Sql(const fs::path& store, const std::string& query) {
    const std::string cmd = "sqlite3 -batch '" + store.string() + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// An integer key as the file holds it (kind 1 is an int); "absent" when there is no such row.
std::string StoredInt(const fs::path& store, const std::string& key) {
    std::string v = Sql(store, "SELECT CASE WHEN kind = 1 THEN i ELSE 'kind ' || kind END FROM prefs WHERE key = '" +
                                   key + "'");
    return v.empty() ? "absent" : v;
}

const char* kSeed = "1";

class Road : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("qf-road-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        binary_ = std::string(QF_BINARY_DIR) + "/quiverfall";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built";
        ASSERT_EQ(std::system("command -v sqlite3 >/dev/null"), 0) << "the sqlite3 program is not installed";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path Store() const { return dir_ / "prefs.sqlite"; }
    fs::path LogFile(const std::string& run) const { return dir_ / (run + ".log"); }
    std::string WriteScript(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    std::vector<std::string> Args(const std::string& run, const std::vector<std::string>& more,
                                  const fs::path& store = {}) const {
        // No ad fills: an interstitial after the win would hold the way back to the map, and this
        // road is about what the store keeps.
        std::vector<std::string> args = qf::GameLaunch();
        args.insert(args.end(), {"--headless", "--fixed-dt", "0.0166667", "--seed", kSeed, "--ads", "fill=0",
                                 "--feeds-base", "http://127.0.0.1:9", "--prefs",
                                 (store.empty() ? Store() : store).string(), "--log", LogFile(run).string()});
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Runs the game to its end, bounded by `timeout`; the status as std::system gives it.
    int RunStatus(const std::string& run, const std::vector<std::string>& more, const fs::path& store = {},
                  const std::string& env = "", const std::string& timeout = "240") const {
        // A run caught in a loop that logs on every turn stops at the size limit of its files
        // (64 MB or more, in the shell's blocks) long before it fills the disk or the memory.
        std::string cmd = "ulimit -f 131072; " + env + " timeout " + timeout;
        for (const std::string& a : Args(run, more, store)) cmd += " '" + a + "'";
        cmd += " >'" + (dir_ / (run + ".out")).string() + "' 2>&1";
        return std::system(cmd.c_str());
    }
    // Runs the game to its end; the exit status, or -1 for a crash.
    int Run(const std::string& run, const std::vector<std::string>& more) const {
        const int status = RunStatus(run, more);
        if (status == -1 || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    std::string Why(const std::string& run) const {
        return "\n--- output of " + run + ":\n" + Tail(ReadFile(dir_ / (run + ".out"))) + "\n--- log:\n" +
               Tail(ReadFile(LogFile(run)));
    }
    // The end of a text that may have run to the file size limit.
    static std::string Tail(const std::string& text) {
        constexpr size_t kShown = 200000;
        return text.size() <= kShown ? text : "[...]" + text.substr(text.size() - kShown);
    }

    fs::path dir_;
    std::string binary_;
};

TEST_F(Road, HomeToTheMapToALevelWonAndBackToTheMapIsStored) {
    const std::string script =
        WriteScript("road.txt", RoadToTheWin() +
                                    "wait 2\n"  // the stars fly in
                                    "tap Back\n"
                                    // The map's gem holder starts (the level's spoke before the win).
                                    "until \"Prefas Definde\" 3\n"
                                    "frames 10\n");
    ASSERT_EQ(Run("road", {"--script", script, "--max-frames", "6000"}), 0) << Why("road");
    const std::string log = ReadFile(LogFile("road"));
    EXPECT_NE(log.find("Level 1 won with score 300"), std::string::npos) << "three centre hits" << Why("road");

    const std::string stars = StoredInt(Store(), "currentlevel1star");
    struct Expect {
        const char* key;
        std::string value;
    };
    const Expect expects[] = {
        {"currentlevel", "1"},
        {"currentlevel1star", "3"},  // every arrow in the centre
        {"gems", "16"},              // level 1's three-star reward on a fresh store
        {"Level.001.StarsCount", stars},  // the map's own copy, synchronised when it started again
        {"lastplayedlevel", "1"},
        // First launch, by the home screen's gem holder.
        {"ApplicationsLaunched", "1"},
        {"pattern1", "1"},
        {"pattern2", "0"},
        {"pattern5", "0"},
        {"selectedpattern1", "1"},
        {"selectedpattern3", "0"},
        {"versioncode", "15"},
    };
    for (const Expect& e : expects) EXPECT_EQ(StoredInt(Store(), e.key), e.value) << e.key;
    EXPECT_GE(std::atoi(stars.c_str()), 1);
    EXPECT_GT(std::atoi(StoredInt(Store(), "gems").c_str()), 0);
    EXPECT_EQ(StoredInt(Store(), "Level.002.StarsCount"), "absent") << "level 2 is open, not completed";
}

// A won level stays won: the back key over the level won dialog opens the exit dialog, and its
// No must not start the stopped countdown again (at 0 it would lose the level that was won).
TEST_F(Road, AWonTimeLevelStaysWonAfterTheExitDialogsNo) {
    const std::string script =
        WriteScript("time.txt", RoadToTheWin("time") +
                                    "wait 1\n"
                                    "key back\n"
                                    "until \"Status : gameWin\" 1\n"
                                    "wait 0.5\n"  // the exit dialog has grown
                                    "tap No\n"
                                    "wait 60\n"  // longer than level 1's 50 s
                                    "frames 5\n");
    const std::string events = (dir_ / "events.jsonl").string();
    ASSERT_EQ(Run("time", {"--script", script, "--analytics", events, "--max-frames", "12000"}), 0) << Why("time");
    const std::string log = ReadFile(LogFile("time"));
    ASSERT_NE(log.find("Level 1 won"), std::string::npos) << Why("time");
    EXPECT_EQ(log.find("Time is up"), std::string::npos) << "the countdown ran again" << Why("time");
    EXPECT_EQ(log.find("Level 1 lost"), std::string::npos) << Why("time");
    const std::string analytics = ReadFile(events);
    EXPECT_NE(analytics.find("\"level_up\""), std::string::npos) << analytics;
    EXPECT_EQ(analytics.find("\"level_end\""), std::string::npos) << analytics;
}

TEST_F(Road, AWinSurvivesTheProcessBeingKilledRightAfterIt) {
    // The run waits after the win until it is killed; the frame limit is a backstop only. The
    // headless game runs frames as fast as it can (some 25000 a second on an idle core), so the
    // wait is long enough for this process to see the win line however the machine shares its
    // cores out between the two: an hour of game time, some ten seconds of the game's own CPU.
    const std::string script = WriteScript("kill.txt", RoadToTheWin() + "wait 3600\n");
    const std::vector<std::string> args = Args("killed", {"--script", script, "--max-frames", "240000"});
    const std::string out = (dir_ / "killed.out").string();

    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        std::FILE* f = std::freopen(out.c_str(), "w", stdout);
        if (f) dup2(fileno(stdout), 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    // Poll the log for the line the win writes after its stores; the bound is generous (a loaded
    // machine), nothing is timed.
    bool won = false, ended = false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(LogFile("killed")).find("Level 1 won:") != std::string::npos) {
            won = true;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    ASSERT_TRUE(won) << (ended ? "the game ended before the win" : "no win within the bound") << Why("killed");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself" << Why("killed");

    // What the win stored is in the file (its write-ahead log) as the kill left it.
    EXPECT_EQ(StoredInt(Store(), "currentlevel"), "1");
    EXPECT_EQ(StoredInt(Store(), "currentlevel1star"), "3");
    EXPECT_EQ(StoredInt(Store(), "gems"), "16");
    EXPECT_EQ(StoredInt(Store(), "Level.001.StarsCount"), "absent") << "the map has not started since the win";

    // The next launch opens the map on the same store: the map's start takes the win over.
    ASSERT_EQ(Run("restart", {"--scene", "Map", "--max-frames", "30"}), 0) << Why("restart");
    EXPECT_EQ(ReadFile(LogFile("restart")).find("damaged"), std::string::npos) << Why("restart");
    EXPECT_EQ(StoredInt(Store(), "currentlevel"), "1");
    EXPECT_EQ(StoredInt(Store(), "currentlevel1star"), "3");
    EXPECT_EQ(StoredInt(Store(), "gems"), "16");
    EXPECT_EQ(StoredInt(Store(), "Level.001.StarsCount"), "3");
}

// A store edited or damaged outside the game: the last level won is the largest int and level 1's
// best is 7 stars. The map starts at once, takes nothing from either value, and the next win of
// level 1 opens level 2.
TEST_F(Road, AHugeLastLevelAndSevenStarsStillLetAWinOpenLevelTwo) {
    {
        auto store = engine::PrefStore::Open(Store().string());
        ASSERT_TRUE(store);
        store->SetInt("currentlevel", INT_MAX);
        store->SetInt("currentlevel1star", 7);
    }
    const std::string script = WriteScript(
        "damaged.txt",
        // The map's start-up synchronisation has run within a second of game time.
        RoadToTheWin("arcade", "until \"Can't complete level 1. Invalid stars count 7.\" 1\n") +
            "wait 2\n"
            "tap Back\n"
            "until \"Prefas Definde\" 3\n"
            "wait 1.5\n"
            // Level 2's card, its pattern card and the level.
            "tap Level2\n"
            "wait 1\n"
            "tap Play\n"
            "wait 1\n"
            "tap Play\n"
            "until \"BOW Pattern Pay button : 2\" 1\n");
    ASSERT_EQ(Run("damaged", {"--script", script, "--max-frames", "6000"}), 0) << Why("damaged");
    EXPECT_EQ(StoredInt(Store(), "currentlevel"), "1");
    EXPECT_EQ(StoredInt(Store(), "currentlevel1star"), "3") << "the win's count replaces the 7";
    EXPECT_EQ(StoredInt(Store(), "Level.001.StarsCount"), "3");
    EXPECT_EQ(ReadFile(LogFile("damaged")).find("Can't complete locked level 36."), std::string::npos)
        << "the map completes no level past its last node";
}

// A store that has pattern 2 selected though it was never bought: on opening, the pattern card
// selects pattern 1, and pattern 2 is then bought at its price.
TEST_F(Road, ASelectedPatternNotOwnedGivesWayToPatternOneAndCanBeBought) {
    {
        auto store = engine::PrefStore::Open(Store().string());
        ASSERT_TRUE(store);
        store->SetInt("ApplicationsLaunched", 1);
        store->SetInt("gems", 100);
        for (int n = 1; n <= 5; ++n) {
            store->SetInt("pattern" + std::to_string(n), n == 1);
            store->SetInt("selectedpattern" + std::to_string(n), n == 2);
        }
    }
    const std::string script = WriteScript("patterns.txt",
                                           "wait 1.5\n"
                                           "tap Level1\n"
                                           "wait 1\n"
                                           "tap Play\n"  // the level card opens the pattern card
                                           "wait 1\n"
                                           "expect-pref selectedpattern1 1\n"
                                           "expect-pref selectedpattern2 0\n"
                                           // The first gem sign shown is pattern 2's, on its button.
                                           "tap gem\n"
                                           "wait 0.5\n"
                                           "tap unLockBow\n"
                                           "frames 5\n");
    ASSERT_EQ(Run("patterns", {"--scene", "Map", "--script", script, "--max-frames", "600"}), 0) << Why("patterns");
    struct Expect {
        const char* key;
        const char* value;
    };
    const Expect expects[] = {
        {"gems", "60"},  // pattern 2 costs 40
        {"pattern2", "1"},
        {"selectedpattern1", "0"},
        {"selectedpattern2", "1"},
        {"selectedpattern3", "0"},
    };
    for (const Expect& e : expects) EXPECT_EQ(StoredInt(Store(), e.key), e.value) << e.key << Why("patterns");
}

// The int rows of a store as the file holds them, by key (a missing file holds none).
std::map<std::string, int> StoredInts(const fs::path& store) {
    std::map<std::string, int> ints;
    if (!fs::exists(store)) return ints;
    std::istringstream rows(Sql(store, "SELECT key || '=' || i FROM prefs WHERE kind = 1"));
    for (std::string row; std::getline(rows, row);) {
        const size_t eq = row.rfind('=');
        if (eq != std::string::npos) ints[row.substr(0, eq)] = std::atoi(row.c_str() + eq + 1);
    }
    return ints;
}

// What one event stores: each key with the value it leaves (none: any value, present is enough).
struct StoredEvent {
    const char* name;
    std::vector<std::pair<std::string, std::optional<int>>> keys;
};
const StoredEvent kFirstLaunch = {
    "first launch",
    {{"ApplicationsLaunched", 1}, {"pattern1", 1}, {"pattern2", 0}, {"pattern3", 0}, {"pattern4", 0},
     {"pattern5", 0}, {"selectedpattern1", 1}, {"selectedpattern2", 0}, {"selectedpattern3", 0},
     {"selectedpattern4", 0}, {"selectedpattern5", 0}, {"gems", std::nullopt}}};

// How many of the event's keys hold what the event stores.
size_t KeysHeld(const StoredEvent& event, const std::map<std::string, int>& ints) {
    size_t held = 0;
    for (const auto& [key, value] : event.keys) {
        auto it = ints.find(key);
        if (it != ints.end() && (!value || it->second == *value)) ++held;
    }
    return held;
}

// One arrow into the grass (see tests/app/LevelScript_test.cpp): a sure miss.
std::string ArrowIntoTheGround() {
    return "press hitArea\nframes 20\nmove 0 -40 30\nrelease\nuntil Arrow touched \"borderGround\" 3\nwait 1.6\n";
}

// A road a player takes that ends in stores worth keeping: the store it starts from, the script,
// and the events whose keys must be kept together.
struct KillRoad {
    const char* name;
    std::vector<std::pair<std::string, int>> before;  // the store at the start (empty: a fresh one)
    std::vector<std::string> args;                     // besides the script
    std::string script;
    std::vector<StoredEvent> events;
};
void PrintTo(const KillRoad& r, std::ostream* os) { *os << r.name; }

std::vector<std::pair<std::string, int>> Launched(int gems) {
    std::vector<std::pair<std::string, int>> keys = {{"ApplicationsLaunched", 1}, {"gems", gems}};
    for (int n = 1; n <= 5; ++n) {
        keys.push_back({"pattern" + std::to_string(n), n == 1});
        keys.push_back({"selectedpattern" + std::to_string(n), n == 1});
    }
    return keys;
}

std::vector<KillRoad> KillRoads() {
    std::string lossAndContinue = "until Level start 10\n";
    for (int i = 0; i < 9; ++i) lossAndContinue += ArrowIntoTheGround();
    lossAndContinue += "until Level 1 lost after 9 arrows, 0 hits 3\nwait 0.6\ntap buyArrow\n"
                       "until Level continued with 3 arrows 2\nframes 30\n";
    return {
        // Three centre hits on a fresh store: three stars and level 1's three-star reward.
        {"Win", {}, {}, RoadToTheWin(),
         {kFirstLaunch, {"win of level 1", {{"currentlevel", 1}, {"currentlevel1star", 3}, {"gems", 16}}}}},
        // Pattern 2 bought on the pattern card for 40 of 100 gems.
        {"Purchase", Launched(100), {"--scene", "Map"},
         "wait 1.5\ntap Level1\nwait 1\ntap Play\nwait 1\ntap gem\nwait 0.5\ntap unLockBow\nframes 30\n",
         {{"purchase of pattern 2", {{"gems", 60}, {"pattern2", 1}}}}},
        // Level 1 lost in arcade mode and continued for 5 gems.
        {"Continue", Launched(5), {"--scene", "1", "--mode", "arcade"}, lossAndContinue,
         {{"continue", {{"gems", 0}}}}},
        // The shop's rewarded video: 50 gems and the cool-down they start.
        {"Reward", Launched(10), {"--scene", "Map", "--ads", "fill=1,delay=0.2,video=1"},
         "wait 1.5\ntap OnShop\nwait 1\ntap watch\nwait 4\nexpect-pref gems 60\nframes 30\n",
         {{"rewarded video", {{"gems", 60}, {"enableSpin", 2}, {"nextadsin", std::nullopt}}}}},
    };
}

class RoadKills : public Road, public ::testing::WithParamInterface<KillRoad> {
protected:
    void Seed(const fs::path& store) const {
        if (GetParam().before.empty()) return;
        auto s = engine::PrefStore::Open(store.string());
        ASSERT_TRUE(s);
        for (const auto& [key, value] : GetParam().before) s->SetInt(key, value);
    }
    // What a kill left: the file passes SQLite's integrity check, each event is whole or absent,
    // and the next launch opens it without calling it damaged (and it is still sound after).
    // Returns what went wrong ("" for nothing); `seen` collects which side of each event it was.
    std::string Check(const std::string& run, const fs::path& store, std::map<std::string, std::set<std::string>>& seen) const {
        std::string wrong;
        if (fs::exists(store)) {
            const std::string integrity = Sql(store, "PRAGMA integrity_check");
            if (integrity != "ok") wrong += "\n" + run + ": the store as the kill left it fails its check: " + integrity;
        }
        const auto ints = StoredInts(store);
        for (const StoredEvent& event : GetParam().events) {
            const size_t held = KeysHeld(event, ints);
            if (held == 0 || held == event.keys.size()) {
                seen[event.name].insert(held == 0 ? "absent" : "whole");
                continue;
            }
            wrong += "\n" + run + ": the " + event.name + " is stored by halves:";
            for (const auto& [key, value] : event.keys) {
                auto it = ints.find(key);
                wrong += " " + key + "=" + (it == ints.end() ? std::string("absent") : std::to_string(it->second));
            }
        }
        const std::string again = run + "-again";
        const int status = RunStatus(again, {"--scene", "Map", "--max-frames", "30"}, store);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) wrong += "\n" + run + ": the next launch failed" + Why(again);
        if (ReadFile(LogFile(again)).find("damaged") != std::string::npos) wrong += "\n" + run + ": the next launch found it damaged";
        const std::string after = Sql(store, "PRAGMA integrity_check");
        if (after != "ok") wrong += "\n" + run + ": after the next launch the store fails its check: " + after;
        return wrong;
    }
    std::vector<std::string> More() const {
        std::vector<std::string> more = GetParam().args;
        more.insert(more.end(), {"--script", WriteScript("road.txt", GetParam().script), "--max-frames", "6000"});
        return more;
    }
};

// The road killed at each sync of the store in turn (SQLite syncs once a commit, so every commit on
// the road is cut short once, just before it is made durable). Whatever the kill leaves in the
// file, each event's values are there all together or not at all, and the file stays sound.
TEST_P(RoadKills, AtAnySyncLeaveEachEventWholeOrAbsent) {
    const std::string lib = QF_KILL_AT_SYNC_LIB;
    ASSERT_TRUE(fs::exists(lib)) << lib << " is not built";
    const std::vector<std::string> more = More();
    // The library goes first; a sanitizer build must not take that for a broken link order.
    const std::string preload = "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" + lib + "'";

    // A whole road first, counting its syncs.
    const fs::path count = dir_ / "syncs";
    Seed(dir_ / "count.sqlite");
    const int whole =
        RunStatus("count", more, dir_ / "count.sqlite", preload + " QF_SYNC_COUNT='" + count.string() + "'");
    ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << Why("count");
    const int syncs = std::atoi(ReadFile(count).c_str());
    ASSERT_GT(syncs, 0) << "no sync was counted: the library did not take the game's syncs";
    for (const StoredEvent& event : GetParam().events)
        ASSERT_EQ(KeysHeld(event, StoredInts(dir_ / "count.sqlite")), event.keys.size())
            << "the road did not store the " << event.name << Why("count");

    std::string wrong;
    std::map<std::string, std::set<std::string>> seen;  // event name -> "whole", "absent"
    for (int n = 1; n <= syncs; ++n) {
        const std::string run = "kill" + std::to_string(n);
        const fs::path store = dir_ / (run + ".sqlite");
        Seed(store);
        const int status = RunStatus(run, more, store, preload + " QF_KILL_AT_SYNC=" + std::to_string(n));
        // The shell reports a child killed by a signal as 128 + the signal.
        const bool killed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                            (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
        ASSERT_TRUE(killed) << "the run meant to be killed at sync " << n << " was not (status " << status << ")"
                            << Why(run);
        wrong += Check(run, store, seen);
    }
    // For ./test.sh --proof, which tabulates these lines.
    std::printf("[ kills ] %s at every sync | %d | %zu\n", GetParam().name, syncs, size_t(std::count(wrong.begin(), wrong.end(), '\n')));
    EXPECT_EQ(wrong, "");
    // The kills fell on both sides of each event, so the road's commits were all met.
    for (const StoredEvent& event : GetParam().events)
        EXPECT_EQ(seen[event.name], (std::set<std::string>{"absent", "whole"})) << event.name;
}

// The same roads killed at random moments of the run rather than at a sync (QF_RANDOM_KILLS runs
// per road, 3 by default; the seed is the kill's number, so a failure repeats).
TEST_P(RoadKills, AtRandomMomentsLeaveEachEventWholeOrAbsent) {
    const char* env = std::getenv("QF_RANDOM_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 3;
    const std::vector<std::string> more = More();
    // How long a whole road runs here, on this machine, to spread the kills over.
    Seed(dir_ / "timed.sqlite");
    const auto t0 = std::chrono::steady_clock::now();
    const int whole = RunStatus("timed", more, dir_ / "timed.sqlite");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << Why("timed");

    std::string wrong;
    std::map<std::string, std::set<std::string>> seen;
    std::mt19937 draw(17);
    for (int k = 1; k <= kills; ++k) {
        const std::string run = "random" + std::to_string(k);
        const fs::path store = dir_ / (run + ".sqlite");
        Seed(store);
        const double at = std::uniform_real_distribution<double>(0.0, seconds)(draw);
        char when[32];
        std::snprintf(when, sizeof when, "%.3f", std::max(0.01, at));
        // SIGKILL at that moment, to the game alone, and timeout waits until it is gone (without
        // --foreground it would kill its own group, itself included, and return while the game
        // is still dying with the store open); a run that ends first is left alone.
        RunStatus(run, more, store, "", std::string("--foreground -s KILL ") + when);
        wrong += Check(run, store, seen);
    }
    std::printf("[ kills ] %s at random moments | %d | %zu\n", GetParam().name, kills, size_t(std::count(wrong.begin(), wrong.end(), '\n')));
    EXPECT_EQ(wrong, "");
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadKills, ::testing::ValuesIn(KillRoads()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
