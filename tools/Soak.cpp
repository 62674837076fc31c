/*
 * Runs attempt after attempt on one game, each either played by the aim bot or broken into by
 * Fidget, and returns to the map after each to count what is alive. A frame observer set by
 * RunSoak watches the play state and frame time through all of it, including the frames the bot
 * drives. Counts, checkpoints and faults gather in one SoakReport; GrowthFaults compares the
 * checkpoints once the attempts are over. The random breaks draw from one generator seeded by the
 * options, while each bot attempt gets a seed of its own.
 */
#include "tools/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include <glm/glm.hpp>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "dialogs/DialogLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "progression/SceneList.h"
#include "tools/AimBot.h"

namespace tools {
namespace {

constexpr double kStuckSeconds = 60;

// Takes the second number of statm, the resident pages, and turns it into kB: with 4096-byte
// pages, 1000 pages give 4000. Returns 0 when the file cannot be read.
long RssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

SoakCounts Count(app::App& app) {
    SoakCounts c;
    engine::Engine& e = app.engine();
    c.objects = e.world().liveObjectCount();
    c.routines = e.scheduler().liveRoutines();
    c.invokes = e.scheduler().liveInvokes();
    // With no tween system running the count stays 0.
    if (engine::TweenSystem* t = engine::TweenSystem::Current()) c.tweens = t->ActiveCount();
    c.rssKb = RssKb();
    return c;
}

// What the watchdog compares frame to frame: the scene, the play state and what the level counts.
struct PlayState {
    std::string scene;
    int status = 0, hitsLeft = 0, limit = 0;
    // Compares all four fields, so a change in any one of them counts as progress for the
    // watchdog.
    bool operator==(const PlayState&) const = default;
};

PlayState StateNow() {
    PlayState s;
    s.scene = engine::SceneManager::GetActiveScene().name;
    s.status = int(Bow::_gameStatus);
    // Outside a level there may be no manager; the two counts then stay 0 and the scene and status
    // alone tell states apart.
    if (LevelManager* lm = LevelManager::_instance) {
        s.hitsLeft = lm->targetArrow;
        s.limit = lm->Limit;
    }
    return s;
}

// True wherever the game may rightly wait for the player, so that standing still there is not
// taken for being stuck.
bool InDialog() {
    if (!SceneList::InLevelScene()) return true;  // the home screen and the map wait for the player
    if (LevelEnded(Bow::_gameStatus)) return true;  // the end dialog holds the level
    LevelManager* lm = LevelManager::_instance;
    return lm && lm->isAnyDialog;
}

bool Active(const char* name) {
    engine::GameObject* g = engine::GameObject::Find(name);
    return g && g->activeInHierarchy();
}

// The breaks a fidgeting player makes in an attempt.
class Fidget {
public:
    // Keeps references only, so all four must outlive it. The generator is shared by the attempts,
    // so each one goes on with the draws where the last stopped.
    Fidget(app::App& app, app::FrameDriver& driver, std::mt19937_64& rng, SoakReport& r) : app_(app), driver_(driver), rng_(rng), r_(r) {}

    // Loads the level and breaks into it a few times; true when it was still a level at the end.
    bool Play(int level, bool arcade) {
        MapManager::currentlevel = level;
        // The mode is set before the scene loads, both in the static start value and in a dialog
        // loader that already exists.
        DialogLoader::startMode = arcade ? LIMIT::arcade : LIMIT::time;
        if (DialogLoader::_instance) DialogLoader::_instance->mode = DialogLoader::startMode;
        if (!app_.LoadScene(std::to_string(level))) return false;
        driver_.Until([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 15);
        // Two to five breaks, both ends included; the loop stops sooner when a break has left the
        // level.
        const int breaks = Pick(2, 5);
        for (int i = 0; i < breaks && SceneList::InLevelScene(); ++i) {
            switch (Pick(0, 5)) {
                case 0: SettingsMidAim(); break;
                case 1: BackAtRandom(); break;
                case 2: Shoot(); break;
                case 3:  // restart
                    // A wait of up to 1.5 s lets the restart fall at different moments of the
                    // level's start or play.
                    driver_.Seconds(Uniform(0, 1.5));
                    app_.LoadScene(std::to_string(level));
                    ++r_.restarts;
                    break;
                case 4: ShootThenLeave(); break;
                default: Idle(); break;
            }
        }
        return SceneList::InLevelScene();
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    glm::vec2 Centre() const { return {app_.engine().screenWidth / 2.0f, app_.engine().screenHeight / 2.0f}; }

    // Waits up to 10 s for an arrow on the bow; false tells the caller to skip its break.
    bool Ready() { return driver_.Until([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 10) == app::FrameDriver::WaitResult::Found; }
    // Leaves the finger down after a random drag, so the caller decides how the aim ends: by a
    // release, a tap or a back press.
    void Aim() {
        driver_.Press(Centre());
        for (int k = Pick(5, 60); k > 0; --k) driver_.Move(glm::vec2(float(Pick(-2, 2)), float(Pick(-1, 2))), 1);
    }
    // The finger leaves the bow for the gear while aiming. A lift over the gear does not shoot and
    // the gear opens nothing while an arrow is drawn, so the bow shoots by itself after its 14 s;
    // with the next arrow ready the gear opens the settings, which the back key closes.
    void SettingsMidAim() {
        if (!Ready()) return;
        Aim();
        driver_.Tap("SettingButton");
        driver_.Seconds(Uniform(0.2, 1.5));
        // 20 s leave room for the bow's own shot after 14 s, the flight and the next arrow.
        if (driver_.Until([] { return Bow::_gameStatus == GameStatus::GenratedArrow; }, 20) != app::FrameDriver::WaitResult::Found)
            return;
        driver_.Tap("SettingButton");
        driver_.Seconds(Uniform(0.3, 2.0));
        // Back is pressed only when the dialog is really open; otherwise the press would act on
        // the level itself and the count would be wrong.
        if (Active("Setting")) {
            ++r_.settingsOpened;
            driver_.Back();
            ++r_.backPresses;
        }
        driver_.Seconds(Uniform(0.3, 1.0));
    }
    // Back at any moment: aiming, in flight, over a dialog; sometimes a second one.
    void BackAtRandom() {
        // The draw comes first, so in about half the cases there is no wait for an arrow and back
        // lands in whatever state the game is in.
        if (Pick(0, 1) && Ready()) Aim();
        driver_.Seconds(Uniform(0, 2));
        driver_.Back();
        ++r_.backPresses;
        driver_.Seconds(Uniform(0, 1.2));
        if (Pick(0, 1)) {
            driver_.Back();
            ++r_.backPresses;
        }
        driver_.Seconds(Uniform(0.2, 1.0));
    }
    void Shoot() {
        if (!Ready()) return;
        Aim();
        driver_.Release();
        driver_.Seconds(Uniform(0.5, 3));
    }
    // Another scene while the arrow flies.
    void ShootThenLeave() {
        if (!Ready()) return;
        Aim();
        driver_.Release();
        driver_.Seconds(Uniform(0, 0.6));
        static const char* const kScenes[] = {"Map", "Home", "Practice"};
        app_.LoadScene(kScenes[Pick(0, 2)]);
        ++r_.sceneChanges;
        driver_.Seconds(Uniform(0.5, 2));
    }
    void Idle() { driver_.Seconds(Uniform(0.5, 4)); }

    app::App& app_;
    app::FrameDriver& driver_;
    std::mt19937_64& rng_;
    SoakReport& r_;
};

}  // namespace

std::vector<std::string> GrowthFaults(const std::vector<SoakCounts>& cps) {
    std::vector<std::string> faults;
    // Fewer than six checkpoints would leave thirds of a single one, too little to tell growth
    // from chance.
    if (cps.size() < 6) return faults;
    // Rounds down: 8 checkpoints compare the first 2 with the last 2 and leave the middle 4 out.
    const size_t third = cps.size() / 3;
    // What the first attempts peaked at against the least of the last ones: a leak lifts even the
    // least, while something that comes and goes does not.
    auto check = [&](const char* what, auto get, long slack) {
        // `late` starts at a huge value so that the first count replaces it. Early counts of 100
        // and 104 against late ones of 105 and 107 are a fault, since 105 exceeds 104; late ones
        // of 103 and 110 are not.
        long early = 0, late = 1L << 62;
        for (size_t i = 0; i < third; ++i) early = std::max(early, long(get(cps[i])));
        for (size_t i = cps.size() - third; i < cps.size(); ++i) late = std::min(late, long(get(cps[i])));
        if (late > early + slack)
            faults.push_back(std::string(what) + " grew from at most " + std::to_string(early) + " over the first " +
                             std::to_string(third) + " attempts to at least " + std::to_string(late) + " over the last " +
                             std::to_string(third));
    };
    check("live objects", [](const SoakCounts& c) { return c.objects; }, 0);
    check("tweens", [](const SoakCounts& c) { return c.tweens; }, 0);
    check("routines", [](const SoakCounts& c) { return c.routines; }, 0);
    check("repeating calls", [](const SoakCounts& c) { return c.invokes; }, 0);
    // Memory gets a slack of 49152 kB because resident size moves without a leak; the counts above
    // get none.
    check("memory (kB)", [](const SoakCounts& c) { return c.rssKb; }, 48 * 1024);
    return faults;
}

SoakReport RunSoak(app::App& app, app::FrameDriver& driver, const SoakOptions& o) {
    SoakReport r;
    std::mt19937_64 rng(o.seed);
    std::vector<int> levels = o.levels;
    if (levels.empty())
        for (int n = 1; n <= SceneList::kLevelCount; ++n) levels.push_back(n);

    // The watchdog and the frame meter, after every frame.
    PlayState last = StateNow();
    double unchangedSince = driver.seconds();
    // Keeps a stuck stretch to one fault: it is set when the fault is noted and cleared at the
    // next change or dialog.
    bool stuckNoted = false;
    std::string stuckWhere;
    // The observer holds references to locals of this function, so it has to be taken off before
    // the return.
    driver.SetFrameObserver([&] {
        r.worstFrameMs = std::max(r.worstFrameMs, driver.lastFrameWallSeconds() * 1000.0);
        PlayState now = StateNow();
        // A dialog restarts the clock on each frame, so only unbroken time outside one adds up.
        if (!(now == last) || InDialog()) {
            last = std::move(now);
            unchangedSince = driver.seconds();
            stuckNoted = false;
            return;
        }
        // A state last changed at 100 s of game time is reported at 160 s, with `stuckWhere`
        // naming the attempt under way.
        if (!stuckNoted && driver.seconds() - unchangedSince >= kStuckSeconds) {
            stuckNoted = true;
            r.faults.push_back("stuck for " + std::to_string(int(kStuckSeconds)) + " s in scene " + now.scene + " with play state " +
                               ToString(Bow::_gameStatus) + " (" + stuckWhere + ")");
        }
    });

    PlayerModel casual;
    PlayerByName("casual", &casual);
    // Set after PlayerByName, which fills the model and could replace it.
    casual.continues = o.continues;
    const auto start = std::chrono::steady_clock::now();
    // The driver and scheduler may have run before, so their totals are noted here and subtracted
    // at the end.
    const uint64_t frames0 = driver.frames();
    const double seconds0 = driver.seconds();
    const size_t orphans0 = app.engine().scheduler().orphanResumes();
    for (int round = 0;; ++round) {
        bool timeUp = false;
        for (size_t li = 0; li < levels.size() && !timeUp; ++li)
            for (bool arcade : {true, false}) {
                const int level = levels[li];
                // With playEvery at 3, the first round plays attempts 0, 3, 6 and so on. Adding
                // the round shifts the pattern: when a round's attempts divide by 3, the next
                // plays other level and mode pairs. The max keeps a playEvery of 0 from dividing
                // by zero.
                const bool play = (r.attempts + round) % std::max(1, o.playEvery) == 0;
                stuckWhere = "level " + std::to_string(level) + (arcade ? " arcade" : " time") + (play ? " played" : " broken into");
                // Gives each attempt its own repeatable seed: run seed 1 and attempt 4 give
                // 1000007. Neighbouring run seeds lie 1000003 apart, so their attempts do not
                // share seeds in runs shorter than that.
                const uint64_t seed = o.seed * 1000003 + uint64_t(r.attempts);
                std::string how;
                if (play) {
                    BotRun b = PlayLevel(app, driver, level, arcade, casual, seed);
                    ++r.played;
                    r.won += b.won;
                    how = b.won ? "won" : b.why;
                    how += ", " + std::to_string(b.continues) + " continues";
                } else {
                    Fidget f(app, driver, rng, r);
                    f.Play(level, arcade);
                    // Counts whether or not the player was still in the level at the end.
                    ++r.interrupted;
                    how = "broken into";
                }
                ++r.attempts;
                // The checkpoint: the map, settled.
                app.LoadScene("Map");
                driver.Seconds(3);
                r.checkpoints.push_back(Count(app));
                const SoakCounts& c = r.checkpoints.back();
                if (o.log)
                    std::fprintf(o.log, "soak | %4d | level %2d %-6s | %-28s | objects %5zu tweens %4zu routines %4zu calls %3zu rss %6ld kB\n",
                                 r.attempts, level, arcade ? "arcade" : "time", how.c_str(), c.objects, c.tweens, c.routines, c.invokes,
                                 c.rssKb);
                // Flushed per attempt so that the log is complete up to the last one if the
                // process dies.
                if (o.log) std::fflush(o.log);
                if (driver.stopped()) {
                    r.faults.push_back("the game quit during " + stuckWhere);
                    // The break leaves only the loop over modes; this flag also ends the loops
                    // over levels and rounds.
                    timeUp = true;
                    break;
                }
                const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                // Looked at only between attempts, so a run can pass its time by up to one
                // attempt, and may end in the middle of a round.
                if (o.minutes > 0 && wall >= o.minutes * 60) {
                    timeUp = true;
                    break;
                }
            }
        if (timeUp || o.minutes <= 0) break;
    }
    // Without this the driver would keep calling a function whose captured locals are gone.
    driver.SetFrameObserver({});
    r.frames = driver.frames() - frames0;
    r.gameSeconds = driver.seconds() - seconds0;
    r.orphanResumes = app.engine().scheduler().orphanResumes() - orphans0;
    if (r.orphanResumes) r.faults.push_back(std::to_string(r.orphanResumes) + " routines were resumed after their owner was destroyed");
    // Runs over the finished list of checkpoints, so growth faults come after the stuck ones in
    // the report.
    for (std::string& f : GrowthFaults(r.checkpoints)) r.faults.push_back(std::move(f));
    return r;
}

}  // namespace tools
