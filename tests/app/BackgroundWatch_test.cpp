// Going to the background: the booted game stops its clock and runs the background listeners
// inside SDL_PushEvent (which calls event watches as it sends), before any further frame; the
// foreground events let the clock run again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sqlite3.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/SceneFixture.h"

namespace {

void Send(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_GE(SDL_PushEvent(&e), 0) << SDL_GetError();
}

struct Trip {
    const char* label;
    Uint32 leave;  // the event that sends the game to the background
    Uint32 back;   // the event that brings it back
};
void PrintTo(const Trip& c, std::ostream* os) { *os << c.label; }

class Background : public qf::SceneFixture, public ::testing::WithParamInterface<Trip> {};

TEST_P(Background, ClockStopsInsideTheEventAndRunsAgainOnTheForegroundEvent) {
    Step(3);
    engine::Time::SetTimeScale(0.5f);
    struct Seen {
        float scale;
        uint64_t frame;
    };
    std::vector<Seen> commits;
    const uint64_t frameBefore = engine::Time::frameCount();
    const int id = engine().AddBackgroundListener(
        [&] { commits.push_back({engine::Time::timeScale(), engine::Time::frameCount()}); });

    Send(GetParam().leave);
    EXPECT_TRUE(engine().inBackground());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "stopped inside the event, not in a later frame";
    ASSERT_EQ(commits.size(), 1u) << "the background listeners ran inside the event";
    EXPECT_EQ(commits[0].scale, 0.0f) << "the clock stops before anything is committed";
    EXPECT_EQ(commits[0].frame, frameBefore);

    // The other background event of the pair (SDL sends both) commits nothing twice.
    Send(GetParam().leave == SDL_APP_WILLENTERBACKGROUND ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(commits.size(), 1u);
    const double time = engine::Time::time();
    Step(5);
    EXPECT_EQ(engine::Time::time(), time) << "no game time passes in the background";

    Send(GetParam().back);
    EXPECT_FALSE(engine().inBackground());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f) << "the scale in force before comes back";
    Step(1);
    EXPECT_GT(engine::Time::time(), time);
    engine().RemoveBackgroundListener(id);
}

const Trip kTrips[] = {
    {"WillEnterThenDidEnterForeground", SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
    {"WillEnterThenWillEnterForeground", SDL_APP_WILLENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND},
    {"DidEnterThenDidEnterForeground", SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
};

INSTANTIATE_TEST_SUITE_P(Events, Background, ::testing::ValuesIn(kTrips),
                         [](const auto& info) { return std::string(info.param.label); });

class BackgroundAndFocus : public qf::SceneFixture {};

// Two things stop the clock; it runs again only when both are over, whichever ends first.
TEST_F(BackgroundAndFocus, ClockRunsOnlyWhenFocusedAndInTheForeground) {
    std::vector<bool> told;
    engine().focusListeners.push_back([&](bool running) { told.push_back(running); });
    engine::Time::SetTimeScale(0.75f);

    engine().SetFocused(false);
    Send(SDL_APP_WILLENTERBACKGROUND);
    engine().SetFocused(true);  // the window has focus again while the game is still away
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(engine::Time::timeScale(), 0.75f);

    Send(SDL_APP_WILLENTERBACKGROUND);
    engine().SetFocused(false);
    Send(SDL_APP_DIDENTERFOREGROUND);  // back, but the window is still unfocused
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine().SetFocused(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.75f);

    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true})) << "listeners hear each stop and run once";
}

}  // namespace

namespace {

// A write that met another connection's lock is still pending when the game goes to the
// background; the background event stores it at once, before any further frame.
class BackgroundStore : public qf::SceneFixture {};

TEST_F(BackgroundStore, PendingWritesAreStoredInsideTheEvent) {
    Step(2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefsPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::PlayerPrefs::SetInt("gems", 42);
    EXPECT_GT(engine::PrefStore::Global().pendingCount(), 0u) << "the lock kept the write pending";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    const uint64_t frame = engine::Time::frameCount();
    Send(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(engine::Time::frameCount(), frame);
    EXPECT_EQ(engine::PrefStore::Global().pendingCount(), 0u);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT i FROM prefs WHERE key='gems'", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW) << "the value is in the file";
    EXPECT_EQ(sqlite3_column_int(q, 0), 42);
    sqlite3_finalize(q);
    sqlite3_close(other);
    Send(SDL_APP_DIDENTERFOREGROUND);
}

}  // namespace
