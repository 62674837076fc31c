// Files the store cannot use as they are: damaged ones are moved aside (never deleted) and a fresh
// store starts; read-only ones are read; locked ones are waited for; places where no file can live
// give an in-memory store. Only damaged bytes ever move a file, and nothing crashes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <vector>

#include "PrefsTestDir.h"
#include "engine/prefs/PrefStore.h"

namespace {

using engine::Log;
using engine::PrefStore;
using prefs_test::ReadFile;
using prefs_test::WriteFile;
namespace fs = prefs_test::fs;

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool withCompanions;  // -wal and -shm files lie beside the damaged file
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage kDamages[] = {
    {"RandomBytes", [](const std::string& p) { WriteFile(p, RandomBytes(4096, 1)); }, false},
    {"RandomBytesWithWalAndShm",
     [](const std::string& p) {
         WriteFile(p, RandomBytes(8192, 2));
         WriteFile(p + "-wal", RandomBytes(4096, 3));
         WriteFile(p + "-shm", RandomBytes(32768, 4));
     },
     true},
    {"TruncatedDatabase",
     [](const std::string& p) {
         {
             auto store = PrefStore::Open(p);
             for (int n = 0; n < 400; ++n) store->SetString("key" + std::to_string(n), std::string(40, 'a' + n % 26));
         }
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     false},
    {"PrefsTableOfAnotherShape",
     [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('gems', '5')", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
     },
     false},
};

// The kept copies of prefs.sqlite in dir (main files only).
std::vector<std::string> AsideFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

class PrefStoreDamaged : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefStoreDamaged, IsMovedAsideWithItsCompanionsAndAFreshStoreWorks) {
    GetParam().make(path_);
    const std::string original = ReadFile(path_);
    const std::string originalWal = ReadFile(path_ + "-wal");
    Log::ClearCapture();

    auto store = PrefStore::Open(path_);
    ASSERT_FALSE(store->inMemory());
    EXPECT_EQ(store->size(), 0u);

    const auto aside = AsideFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == original) << "the damaged bytes are kept, not rewritten";
    EXPECT_TRUE(Log::Contains("PlayerPrefs: the preference file \"" + path_ + "\" is damaged"));
    EXPECT_TRUE(Log::Contains("moved it to \"" + aside[0] + "\""));
    if (GetParam().withCompanions) {
        EXPECT_TRUE(ReadFile(aside[0] + "-wal") == originalWal);
        EXPECT_TRUE(fs::exists(aside[0] + "-shm"));
    }

    ASSERT_TRUE(store->SetInt("gems", 42));
    store.reset();
    Log::ClearCapture();
    auto reopened = PrefStore::Open(path_);
    EXPECT_EQ(reopened->GetInt("gems"), 42);
    EXPECT_FALSE(Log::Contains("PlayerPrefs:"));
    EXPECT_EQ(AsideFiles(dir_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefStoreDamaged, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Two damaged files in the same second must not overwrite each other's kept copy.
class PrefStoreDamagedTwice : public prefs_test::PrefsTestDir {};

TEST_F(PrefStoreDamagedTwice, KeepsEveryCopy) {
    WriteFile(path_, RandomBytes(4096, 5));
    PrefStore::Open(path_).reset();
    WriteFile(path_, RandomBytes(4096, 6));
    PrefStore::Open(path_).reset();
    EXPECT_EQ(AsideFiles(dir_).size(), 2u);
}

struct BadPlace {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // returns the path to open
};
void PrintTo(const BadPlace& b, std::ostream* os) { *os << b.name; }

const BadPlace kBadPlaces[] = {
    {"ParentIsAFile",
     [](const std::string& d) {
         WriteFile(d + "/file", "x");
         return d + "/file/prefs.sqlite";
     }},
    {"ParentMissing", [](const std::string& d) { return d + "/missing/sub/prefs.sqlite"; }},
    {"PathIsAFolder",
     [](const std::string& d) {
         fs::create_directory(d + "/folder");
         return d + "/folder";
     }},
    {"EmptyPath", [](const std::string&) { return std::string(); }},
};

class PrefStoreBadPlace : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<BadPlace> {};

TEST_P(PrefStoreBadPlace, FallsBackToMemoryWithALogLine) {
    const std::string path = GetParam().make(dir_);
    auto store = PrefStore::Open(path);
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(Log::Contains("PlayerPrefs: cannot use the preference file \"" + path + "\""));
    EXPECT_TRUE(Log::Contains("values are kept in memory for this run only"));

    EXPECT_TRUE(store->SetInt("gems", 3));
    EXPECT_TRUE(store->SetString("name", "archer"));
    EXPECT_EQ(store->GetInt("gems"), 3);
    EXPECT_EQ(store->GetString("name"), "archer");

    // Nothing in the way was moved or replaced.
    if (std::string(GetParam().name) == "PathIsAFolder") {
        EXPECT_TRUE(fs::is_directory(path));
    }
    if (std::string(GetParam().name) == "ParentIsAFile") {
        EXPECT_EQ(ReadFile(dir_ + "/file"), "x");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PrefStoreBadPlace, ::testing::ValuesIn(kBadPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// What the game reads from a store in each state, and what is left of the file afterwards. The
// store is opened in a child process (as another user where the case takes a permission away, see
// RunInChild), which reports what it read and what it logged; the test then looks at the disk.
enum class Disk {
    Written,    // the file is in place and holds the run's write next to the old values
    Unchanged,  // the file is in place, byte for byte as before
};

struct StoreState {
    const char* name;
    std::function<void(const std::string& dir, const std::string& path)> make;
    bool asUser;          // the store is opened by a user for whom the mode bits count
    const char* lockSql;  // another process holds this lock while the store opens (or nullptr)
    int releaseAfterMs;   // ... and lets go after this long (-1: only once the store has closed)
    const char* report;   // what the child reads: backing, "gems", the "won" it set, closing log
    Disk disk;
    const char* logText;  // a line the open must log (nullptr: no "PlayerPrefs:" line at all)
};
void PrintTo(const StoreState& s, std::ostream* os) { *os << s.name; }

void MakeSound(const std::string& path) {
    auto store = PrefStore::Open(path);
    store->SetInt("gems", 7);
    store->SetString("name", "archer");
}

// A store as an older build left it: rollback journal, not yet WAL.
void MakeNotYetWal(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT);"
                 "INSERT INTO prefs VALUES('gems', 1, 7, NULL, NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void Chmod(const std::string& path, fs::perms perms) { fs::permissions(path, perms, fs::perm_options::replace); }
constexpr auto kAll = fs::perms::all;
constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr auto kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

const StoreState kStates[] = {
    {"Sound", [](auto&, auto& p) { MakeSound(p); }, false, nullptr, 0, "File gems=7 won=1", Disk::Written, nullptr},
    // SQLite takes an empty file for an empty database: nothing to keep, so it is used in place,
    // with a line saying so.
    {"EmptyFile", [](auto&, auto& p) { WriteFile(p, ""); }, false, nullptr, 0, "File gems=-1 won=1", Disk::Written,
     "was empty; started a fresh store in it"},
    {"ReadOnlyFile",
     [](auto& d, auto& p) {
         MakeSound(p);
         Chmod(p, kReadOnly);
         Chmod(d, kAll);
     },
     true, nullptr, 0, "ReadOnly gems=7 won=1 unsaved-logged", Disk::Unchanged, "cannot be written"},
    {"ReadOnlyFolder",
     [](auto& d, auto& p) {
         MakeSound(p);
         Chmod(p, kAll);
         Chmod(d, kReadOnlyFolder);
     },
     true, nullptr, 0, "ReadOnly gems=7 won=1 unsaved-logged", Disk::Unchanged, "cannot be written"},
    {"ReadOnlyFolderNotYetWal",
     [](auto& d, auto& p) {
         MakeNotYetWal(p);
         Chmod(p, kAll);
         Chmod(d, kReadOnlyFolder);
     },
     true, nullptr, 0, "ReadOnly gems=7 won=1 unsaved-logged", Disk::Unchanged, "cannot be written"},
    // No permission to read: a sound file that must never be taken for a damaged one (the folder
    // is writable, so it could be moved).
    {"UnreadableFile",
     [](auto& d, auto& p) {
         MakeSound(p);
         Chmod(p, fs::perms::none);
         Chmod(d, kAll);
     },
     true, nullptr, 0, "Memory gems=-1 won=1 unsaved-logged", Disk::Unchanged, "cannot use the preference file"},
    {"DamagedInReadOnlyFolder",
     [](auto& d, auto& p) {
         WriteFile(p, RandomBytes(4096, 7));
         Chmod(d, kReadOnlyFolder);
     },
     true, nullptr, 0, "Memory gems=-1 won=1 unsaved-logged", Disk::Unchanged, "cannot move"},
    {"LockedBriefly", [](auto&, auto& p) { MakeSound(p); }, false, prefs_test::kExclusiveLock, 300,
     "File gems=7 won=1", Disk::Written, nullptr},
    {"LockedByAnotherCopy", [](auto&, auto& p) { MakeSound(p); }, false, prefs_test::kExclusiveLock, -1,
     "Memory gems=-1 won=1 unsaved-logged", Disk::Unchanged, "another copy of the game seems to be running"},
};

const char* BackingName(PrefStore::Backing b) {
    switch (b) {
        case PrefStore::Backing::File: return "File";
        case PrefStore::Backing::ReadOnly: return "ReadOnly";
        case PrefStore::Backing::Memory: return "Memory";
    }
    return "?";
}

class PrefStoreState : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<StoreState> {};

TEST_P(PrefStoreState, GameReadsWhatTheFileHoldsAndOnlyDamageMovesIt) {
    const StoreState& state = GetParam();
    state.make(dir_, path_);
    const std::string before = ReadFile(path_);
    std::unique_ptr<prefs_test::LockHolder> holder;
    if (state.lockSql) {
        holder = std::make_unique<prefs_test::LockHolder>(path_, state.lockSql, state.releaseAfterMs);
        ASSERT_TRUE(holder->locked());
    }

    const std::string report = prefs_test::RunInChild(
        [&] {
            auto store = PrefStore::Open(path_);
            std::string r = BackingName(store->backing());
            r += " gems=" + std::to_string(store->GetInt("gems", -1));
            store->SetInt("won", 1);
            r += " won=" + std::to_string(store->GetInt("won"));
            if (state.logText ? !Log::Contains(state.logText) : Log::Contains("PlayerPrefs:"))
                r += " (log: " + (Log::LineCount() ? Log::LineAt(0) : std::string("nothing")) + ")";
            store.reset();
            if (Log::Contains("values set in this run are not stored")) r += " unsaved-logged";
            return r;
        },
        state.asUser);
    if (report == "cannot drop privileges") GTEST_SKIP() << "no other user to test permissions with";
    EXPECT_EQ(report, state.report);
    if (holder) holder->Release();

    EXPECT_TRUE(AsideFiles(dir_).empty()) << "nothing but damaged bytes is moved";
    ASSERT_TRUE(fs::exists(path_));
    if (state.disk == Disk::Unchanged) {
        EXPECT_TRUE(ReadFile(path_) == before) << "the file was rewritten";
    } else {
        auto reopened = PrefStore::Open(path_);
        EXPECT_EQ(BackingName(reopened->backing()), std::string("File"));
        EXPECT_EQ(reopened->GetInt("won"), 1);
        EXPECT_EQ(reopened->GetInt("gems", -1), state.report[10] == '7' ? 7 : -1);
    }
}

INSTANTIATE_TEST_SUITE_P(States, PrefStoreState, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// Several copies of the game start at once on one store that is not yet in WAL mode (or does not
// exist yet): converting it takes an exclusive lock, so all but one meet a busy file. Every copy
// must end up on the file, see what was in it, and leave its own key there.
struct FirstStart {
    const char* name;
    bool existing;  // a rollback-journal store holding "gems" = 7, else no file
};
void PrintTo(const FirstStart& f, std::ostream* os) { *os << f.name; }

class PrefStoreCopies : public prefs_test::PrefsTestDir, public ::testing::WithParamInterface<FirstStart> {};

TEST_P(PrefStoreCopies, StartingTogetherLoseNoValue) {
    constexpr int kCopies = 8;
    if (GetParam().existing) MakeNotYetWal(path_);
    const int expectedGems = GetParam().existing ? 7 : -1;

    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> copies;
    for (int n = 0; n < kCopies; ++n) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetEcho(false);
            close(gate[1]);
            char byte;
            (void)!read(gate[0], &byte, 1);  // all copies leave together when the gate closes
            auto store = PrefStore::Open(path_);
            int code = 0;
            if (store->inMemory()) code = 1;
            else if (store->GetInt("gems", -1) != expectedGems) code = 2;
            store->SetInt("copy" + std::to_string(n), n);
            store.reset();
            if (code == 0 && Log::Contains("are not stored")) code = 3;
            if (code != 0)
                for (const auto& line : Log::Lines()) fprintf(stderr, "copy %d: %s\n", n, line.c_str());
            _exit(code);
        }
        copies.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (int n = 0; n < kCopies; ++n) {
        int status = 0;
        ASSERT_EQ(waitpid(copies[n], &status, 0), copies[n]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "copy " << n << ": 1 = memory only, 2 = did not see the file's values, 3 = a value not stored; got "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    EXPECT_TRUE(AsideFiles(dir_).empty());
    auto store = PrefStore::Open(path_);
    ASSERT_FALSE(store->inMemory());
    for (int n = 0; n < kCopies; ++n) EXPECT_EQ(store->GetInt("copy" + std::to_string(n), -1), n) << n;
    EXPECT_EQ(store->GetInt("gems", -1), expectedGems);
    EXPECT_EQ(prefs_test::RunCommand("sqlite3 " + path_ + " \"PRAGMA journal_mode\""), "wal\n");
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreCopies,
                         ::testing::Values(FirstStart{"NoFileYet", false}, FirstStart{"NotYetWal", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
