// The store's values and rules: exact 32-bit round trips through the file, defaults, kinds, and
// writes that are on disk the moment they return.
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "PrefsTestDir.h"

namespace {

using engine::Log;
using engine::PrefStore;
using prefs_test::fs::exists;
using prefs_test::RunCommand;

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

const std::vector<int32_t> kInts = {0, 1, -1, 15, std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<int32_t>::min()};

const std::vector<float> kFloats = {
    0.1f,                                      // not exact in binary: must come back as the same float
    1.0f / 3.0f,
    0.5f,
    -0.0f,                                     // stored as 0.0 (see below)
    16777216.0f,                               // 2^24, last integer before floats skip
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::lowest(),
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
};

const std::vector<std::string> kStrings = {
    "",
    "Quiverfall",
    "Bogensch\xC3\xBCtze \xE2\x98\x85",         // UTF-8
    "'); DROP TABLE prefs; --",                // text is bound, never spliced into SQL
    std::string("a\0b", 3),                    // an embedded zero byte
    std::string(10000, 'x'),
};

class PrefStoreFile : public prefs_test::PrefsTestDir {};

// Every value is written, then read back from the cache and, after closing, from the file; the
// float checks compare bit patterns so -0.0 and the last bit of 0.1f count.
TEST_F(PrefStoreFile, ValuesComeBackExactlyFromCacheAndFile) {
    auto writeAll = [](PrefStore& s) {
        for (size_t n = 0; n < kInts.size(); ++n) ASSERT_TRUE(s.SetInt("int" + std::to_string(n), kInts[n]));
        for (size_t n = 0; n < kFloats.size(); ++n) ASSERT_TRUE(s.SetFloat("float" + std::to_string(n), kFloats[n]));
        ASSERT_TRUE(s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        for (size_t n = 0; n < kStrings.size(); ++n) ASSERT_TRUE(s.SetString("str" + std::to_string(n), kStrings[n]));
        // Keys are exact text: case, quotes, control characters and the empty key are all distinct.
        ASSERT_TRUE(s.SetInt("gems", 1));
        ASSERT_TRUE(s.SetInt("Gems", 2));
        ASSERT_TRUE(s.SetInt("GEMS", 3));
        ASSERT_TRUE(s.SetInt("it's", 4));
        ASSERT_TRUE(s.SetInt("\x01" "engine/gems", 5));
        ASSERT_TRUE(s.SetInt("", 6));
    };
    auto checkAll = [](const PrefStore& s) {
        for (size_t n = 0; n < kInts.size(); ++n) EXPECT_EQ(s.GetInt("int" + std::to_string(n), 7), kInts[n]) << n;
        for (size_t n = 0; n < kFloats.size(); ++n)
            // -0.0 reads as 0.0, in the same run as after reopening; every other float is exact.
            EXPECT_EQ(Bits(s.GetFloat("float" + std::to_string(n), 7.0f)), Bits(kFloats[n] == 0.0f ? 0.0f : kFloats[n]))
                << kFloats[n];
        EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
        for (size_t n = 0; n < kStrings.size(); ++n) EXPECT_EQ(s.GetString("str" + std::to_string(n), "?"), kStrings[n]) << n;
        EXPECT_EQ(s.GetInt("gems"), 1);
        EXPECT_EQ(s.GetInt("Gems"), 2);
        EXPECT_EQ(s.GetInt("GEMS"), 3);
        EXPECT_EQ(s.GetInt("it's"), 4);
        EXPECT_EQ(s.GetInt("\x01" "engine/gems"), 5);
        EXPECT_EQ(s.GetInt(""), 6);
        EXPECT_FALSE(s.HasKey("gems "));
    };

    {
        auto store = PrefStore::Open(path_);
        ASSERT_FALSE(store->inMemory());
        writeAll(*store);
        SCOPED_TRACE("same run");
        checkAll(*store);
    }
    auto reopened = PrefStore::Open(path_);
    ASSERT_FALSE(reopened->inMemory());
    SCOPED_TRACE("after reopening");
    checkAll(*reopened);
    EXPECT_FALSE(Log::Contains("PlayerPrefs:"));
}

// The rules every reader relies on, for the file store and for the in-memory fallback alike.
class PrefStoreRules : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<PrefStore> OpenStore() { return GetParam() ? PrefStore::Open(path_) : PrefStore::OpenInMemory(); }
};

TEST_P(PrefStoreRules, AbsentKeysGiveTheDefaultAndPresenceIsReported) {
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("ApplicationsLaunched"));
    EXPECT_EQ(store->GetInt("gems"), 0);
    EXPECT_EQ(store->GetFloat("volume"), 0.0f);
    EXPECT_EQ(store->GetString("name"), "");
    EXPECT_EQ(store->GetInt("lastplayedlevel", 1), 1);
    EXPECT_EQ(store->GetFloat("volume", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("name", "archer"), "archer");

    ASSERT_TRUE(store->SetInt("ApplicationsLaunched", 1));
    ASSERT_TRUE(store->SetInt("lastplayedlevel", 0));
    EXPECT_TRUE(store->HasKey("ApplicationsLaunched"));
    EXPECT_FALSE(store->HasKey("applicationslaunched"));
    EXPECT_EQ(store->GetInt("lastplayedlevel", 1), 0);  // a stored 0 is not "absent"
}

// A key holds one kind at a time: reading it as another kind gives the default, and a write of
// another kind replaces both value and kind.
TEST_P(PrefStoreRules, ReadingAnotherKindGivesTheDefaultAndWritesReplaceTheKind) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetFloat("volume", 0.5f));
    EXPECT_TRUE(store->HasKey("volume"));
    EXPECT_EQ(store->GetInt("volume", 7), 7);
    EXPECT_EQ(store->GetString("volume", "x"), "x");
    EXPECT_EQ(store->GetFloat("volume", 7.0f), 0.5f);

    ASSERT_TRUE(store->SetInt("volume", 2));
    EXPECT_EQ(store->GetFloat("volume", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("volume"), 2);

    ASSERT_TRUE(store->SetString("volume", "loud"));
    EXPECT_EQ(store->GetInt("volume", 7), 7);
    EXPECT_EQ(store->GetString("volume"), "loud");
    EXPECT_EQ(store->size(), 1u);

    if (GetParam()) {
        store.reset();
        auto reopened = PrefStore::Open(path_);
        EXPECT_EQ(reopened->GetString("volume"), "loud");
        EXPECT_EQ(reopened->GetInt("volume", 7), 7);
        EXPECT_EQ(reopened->size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreRules, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "InMemory"; });

// A child process writes and is killed by SIGKILL as soon as the writes return: no destructor,
// no close, no checkpoint. The values must be in the file, readable by the sqlite3 tool and by
// the next open.
TEST_F(PrefStoreFile, WriteSurvivesSigkillRightAfterItReturns) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::SetEcho(false);
        auto store = PrefStore::Open(path_);
        const bool ok = !store->inMemory() && store->SetInt("gems", 1234) && store->SetFloat("volume", 0.5f) &&
                        store->SetString("name", "archer") && store->SetInt("gems", 1235);
        if (!ok) _exit(3);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // Never closed, so the committed rows still sit in the write-ahead log.
    EXPECT_TRUE(exists(path_ + "-wal"));

    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, kind, i, f, s FROM prefs ORDER BY key\""),
              "gems|1|1235||\nname|3|||archer\nvolume|2||0.5|\n");
    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT sql FROM sqlite_master WHERE name = 'prefs'\""),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)\n");
    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"PRAGMA journal_mode\""), "wal\n");

    auto store = PrefStore::Open(path_);
    ASSERT_FALSE(store->inMemory());
    EXPECT_EQ(store->GetInt("gems"), 1235);
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_EQ(store->GetString("name"), "archer");
}

// Another process holds the write lock. The write does not wait for it: the holder lets go on its
// own after 1.5 s, so a write that waited seconds would find the lock gone and commit. The new
// value is readable at once and kept; once the lock is gone the next flush stores everything that
// waited, in one go.
TEST_F(PrefStoreFile, WriteMeetingALockIsKeptReadableAndStoredOnceTheLockIsGone) {
    auto store = PrefStore::Open(path_);
    ASSERT_TRUE(store->SetInt("gems", 10));
    {
        prefs_test::LockHolder holder(path_, prefs_test::kWriteLock, 1500);
        ASSERT_TRUE(holder.locked());
        Log::ClearCapture();

        EXPECT_FALSE(store->SetInt("gems", 20)) << "the write waited for the lock to go";
        EXPECT_FALSE(store->SetString("name", "archer"));
        EXPECT_EQ(store->GetInt("gems"), 20);
        EXPECT_EQ(store->GetString("name"), "archer");
        EXPECT_EQ(store->pendingCount(), 2u);
        EXPECT_FALSE(store->Flush());
        EXPECT_TRUE(Log::Contains("PlayerPrefs: could not store \"gems\""));
        EXPECT_FALSE(Log::Contains("PlayerPrefs: could not store \"name\"")) << "one line per failing stretch";
        // WAL lets readers through: the file still holds the value from before the lock.
        EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, i, s FROM prefs ORDER BY key\""), "gems|10|\n");
    }
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_TRUE(Log::Contains("PlayerPrefs: stored 2 values that had waited"));
    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, i, s FROM prefs ORDER BY key\""),
              "gems|20|\nname||archer\n");
}

// Closing retries what is still pending; what a lasting lock keeps out is named in a log line.
struct LockAtClose {
    const char* name;
    int releaseAfterMs;  // -1: the lock outlasts the store
    bool stored;
};
void PrintTo(const LockAtClose& c, std::ostream* os) { *os << c.name; }

class PrefStoreClosing : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<LockAtClose> {};

TEST_P(PrefStoreClosing, RetriesPendingWritesAndNamesWhatItCouldNotStore) {
    auto store = PrefStore::Open(path_);
    ASSERT_TRUE(store->SetInt("gems", 10));
    prefs_test::LockHolder holder(path_, prefs_test::kWriteLock, GetParam().releaseAfterMs);
    ASSERT_TRUE(holder.locked());
    ASSERT_FALSE(store->SetInt("currentlevel3star", 2));
    Log::ClearCapture();

    store.reset();
    holder.Release();
    const std::string onDisk = RunCommand("sqlite3 " + path_ + " \"SELECT key, i FROM prefs ORDER BY key\"");
    if (GetParam().stored) {
        EXPECT_EQ(onDisk, "currentlevel3star|2\ngems|10\n");
        EXPECT_FALSE(Log::Contains("are not stored"));
    } else {
        EXPECT_EQ(onDisk, "gems|10\n");
        EXPECT_TRUE(Log::Contains("PlayerPrefs: 1 values set in this run are not stored in \"" + path_ + "\""));
        EXPECT_TRUE(Log::Contains("\"currentlevel3star\""));
    }
}

INSTANTIATE_TEST_SUITE_P(Locks, PrefStoreClosing,
                         ::testing::Values(LockAtClose{"LockGoneBeforeTheEnd", 300, true},
                                           LockAtClose{"LockOutlastsTheEnd", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });


// The values of one event set inside a batch, in a child process that is killed by SIGKILL
// either before the batch ends or right after: the file then holds none of them or all of them,
// next to what was stored before.
struct KilledBatch {
    const char* name;
    bool endedBeforeTheKill;
    const char* onDisk;
};
void PrintTo(const KilledBatch& c, std::ostream* os) { *os << c.name; }

class PrefStoreBatchKilled : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<KilledBatch> {};

TEST_P(PrefStoreBatchKilled, LeavesAllOfItsValuesOrNone) {
    {
        auto store = PrefStore::Open(path_);
        ASSERT_TRUE(store->SetInt("gems", 7));
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::SetEcho(false);
        auto store = PrefStore::Open(path_);
        if (store->inMemory()) _exit(3);
        {
            PrefStore::Batch win(*store);
            store->SetInt("currentlevel", 4);
            store->SetInt("currentlevel4star", 2);
            store->SetInt("gems", 27);
            // Everything set is readable at once, before the batch stores it.
            if (store->GetInt("gems") != 27) _exit(4);
            if (!GetParam().endedBeforeTheKill) raise(SIGKILL);
            if (!win.End()) _exit(5);
        }
        raise(SIGKILL);
        _exit(6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, i FROM prefs ORDER BY key\""), GetParam().onDisk);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, PrefStoreBatchKilled,
    ::testing::Values(KilledBatch{"BeforeItsEnd", false, "gems|7\n"},
                      KilledBatch{"RightAfterItsEnd", true, "currentlevel|4\ncurrentlevel4star|2\ngems|27\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch whose commit meets another process's lock is kept whole, as a single write would be:
// readable at once, nothing of it in the file, and all of it stored by the first flush after the
// lock is gone. A batch inside a batch stores nothing of its own.
TEST_F(PrefStoreFile, ABatchMeetingALockIsKeptWholeAndStoredOnceTheLockIsGone) {
    auto store = PrefStore::Open(path_);
    ASSERT_TRUE(store->SetInt("gems", 10));
    {
        prefs_test::LockHolder holder(path_, prefs_test::kWriteLock, 1500);
        ASSERT_TRUE(holder.locked());
        Log::ClearCapture();
        PrefStore::Batch purchase(*store);
        store->SetInt("pattern2", 1);
        {
            PrefStore::Batch selection(*store);
            store->SetInt("selectedpattern1", 0);
            store->SetInt("selectedpattern2", 1);
            EXPECT_TRUE(selection.End());
        }
        EXPECT_EQ(store->pendingCount(), 3u) << "the inner batch stored nothing by itself";
        EXPECT_FALSE(store->Flush()) << "a flush inside a batch stores nothing of it";
        store->SetInt("gems", 0);
        EXPECT_FALSE(purchase.End()) << "the commit waited for the lock to go";
        EXPECT_EQ(store->GetInt("gems"), 0);
        EXPECT_EQ(store->GetInt("selectedpattern2"), 1);
        EXPECT_EQ(store->pendingCount(), 4u);
        EXPECT_TRUE(Log::Contains("PlayerPrefs: could not store \"pattern2\""));
        EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, i FROM prefs ORDER BY key\""), "gems|10\n");
    }
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, i FROM prefs ORDER BY key\""),
              "gems|0\npattern2|1\nselectedpattern1|0\nselectedpattern2|1\n");
}

// A row of a kind this game does not know (a later version's) reads as absent, so a first-launch
// default is set for its key; the default is used for the run and the row stays as it was. The
// other values of the same run are stored as ever.
TEST_F(PrefStoreFile, ARowOfUnknownKindIsKeptAndAValueSetForItsKeyStaysInMemory) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT);"
                           "INSERT INTO prefs VALUES('music', 9, 4, 0.25, 'x');"
                           "INSERT INTO prefs VALUES('gems', 1, 7, NULL, NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Log::ClearCapture();
        auto store = PrefStore::Open(path_);
        ASSERT_FALSE(store->inMemory());
        EXPECT_TRUE(Log::Contains("PlayerPrefs: ignored 1 rows of unknown kind"));
        EXPECT_FALSE(store->HasKey("music"));
        EXPECT_EQ(store->GetInt("gems"), 7);
        EXPECT_TRUE(store->SetInt("music", 1));
        {
            PrefStore::Batch settings(*store);
            store->SetInt("music", 0);
            store->SetInt("sound", 1);
        }
        EXPECT_EQ(store->GetInt("music"), 0);
        EXPECT_TRUE(Log::Contains("PlayerPrefs: \"music\" is stored in \"" + path_ +
                                  "\" with a kind this game does not know; the row is kept"));
        EXPECT_EQ(store->pendingCount(), 0u);
    }
    EXPECT_EQ(RunCommand("sqlite3 " + path_ + " \"SELECT key, kind, i, f, s FROM prefs ORDER BY key\""),
              "gems|1|7||\nmusic|9|4|0.25|x\nsound|1|1||\n");
}
}  // namespace
