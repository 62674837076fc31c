// Files the store cannot use: damaged ones are moved aside (never deleted) and a fresh store
// starts; places where no file can live give an in-memory store. Nothing crashes.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

}  // namespace
