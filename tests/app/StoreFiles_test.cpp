// The real game binary started on preference files it cannot use as they are: it still starts,
// says in one log line what it did with the file, and never loses the bytes that were there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "progression/SceneList.h"
#include "support/Files.h"
#include "support/GameBinary.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    return lines;
}

// A store as the game leaves it, with its write-ahead log folded into the main file.
std::string SoundStoreBytes(const fs::path& scratch) {
    {
        auto store = engine::PrefStore::Open(scratch.string());
        store->SetInt("ApplicationsLaunched", 1);
        for (int n = 1; n <= SceneList::kLevelCount; ++n) store->SetInt("currentlevel" + std::to_string(n) + "star", 3);
        store->SetInt("gems", 120);
        store->SetString("name", std::string(3000, 'x'));  // a few pages, so half the file is a real cut
    }
    if (std::system(("sqlite3 '" + scratch.string() + "' 'PRAGMA wal_checkpoint(TRUNCATE)' >/dev/null").c_str()) != 0)
        return "";
    return ReadFile(scratch);
}

struct StoreCase {
    const char* name;
    // Puts the file (or its absence) into the folder; returns the bytes that must survive.
    std::function<std::string(const fs::path& folder, const fs::path& store)> make;
    bool asNobody;       // run the game as user nobody, for whom the folder's mode bits count
    bool readOnlyFolder;  // the folder is made readable but not writable for the run
    const char* line;    // the one start-up line about the store
    bool movedAside;     // the bytes must be found beside the store, under a new name
    bool memoryOnly;     // nothing this run sets reaches the file (the closing line says so)
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const StoreCase kCases[] = {
    {"GarbageBytes",
     [](auto&, auto& store) {
         std::mt19937 rng(11);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = char(rng());
         Write(store, bytes);
         return bytes;
     },
     false, false, "is damaged (file is not a database); moved it to", true, false},
    {"EmptyFile",
     [](auto&, auto& store) {
         Write(store, "");
         return std::string();
     },
     false, false, "was empty; started a fresh store in it", false, false},
    {"TruncatedStore",
     [](auto& folder, auto& store) {
         const std::string whole = SoundStoreBytes(folder / "whole.sqlite");
         const std::string half = whole.substr(0, whole.size() / 2);
         Write(store, half);
         fs::remove(folder / "whole.sqlite");
         return half;
     },
     false, false, "is damaged (database disk image is malformed); moved it to", true, false},
    {"ReadOnlyFolderWithoutAStore", [](auto&, auto&) { return std::string(); }, true, true,
     "cannot use the preference file", false, true},
    {"ReadOnlyFolderWithAStore",
     [](auto& folder, auto& store) {
         const std::string bytes = SoundStoreBytes(folder / "whole.sqlite");
         fs::remove(folder / "whole.sqlite");
         Write(store, bytes);
         return bytes;
     },
     true, true, "cannot be written", false, true},
};

class StoreFiles : public ::testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("qf-store-files-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "store");
        fs::create_directories(dir_ / "out");
        // The run may be another user's: the folders on the way must be open to it.
        fs::permissions(dir_, fs::perms::all, fs::perm_options::replace);
        fs::permissions(dir_ / "out", fs::perms::all, fs::perm_options::replace);
        binary_ = std::string(QF_BINARY_DIR) + "/quiverfall";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "store", fs::perms::all, fs::perm_options::replace, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    std::string binary_;
};

TEST_P(StoreFiles, TheGameStartsSaysWhatItDidAndKeepsTheBytes) {
    const StoreCase& c = GetParam();
    const fs::path folder = dir_ / "store";
    const fs::path store = folder / "prefs.sqlite";
    const std::string bytes = c.make(folder, store);
    const bool existed = fs::exists(store);
    ASSERT_TRUE(!c.movedAside || !bytes.empty()) << "the case made no bytes to keep";

    std::string user;
    if (c.asNobody) {
        if (geteuid() != 0) GTEST_SKIP() << "only root can run the game as another user here";
        if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
        user = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    if (existed) fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read,
                                 fs::perm_options::replace);
    const fs::perms folderMode = c.readOnlyFolder ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                        fs::perms::others_read | fs::perms::others_exec
                                                  : fs::perms::all;
    fs::permissions(folder, folderMode, fs::perm_options::replace);

    const fs::path log = dir_ / "out" / "game.log";
    const std::string cmd = "timeout 120 " + user + qf::GameCommand() +
                            " --headless --fixed-dt 0.0166667 --scene Home --max-frames 20 --feeds-base http://127.0.0.1:9 --prefs '" + store.string() +
                            "' --log '" + log.string() + "' >'" + (dir_ / "out" / "run.out").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
    const std::string why = "\n--- output:\n" + ReadFile(dir_ / "out" / "run.out") + "\n--- log:\n" + ReadFile(log);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << why;
    EXPECT_EQ(WEXITSTATUS(status), 0) << why;

    // The start-up lines about the store: not the plain "using" line, not the closing line about
    // values that could not be stored.
    std::vector<std::string> said;
    bool closingLine = false;
    for (const std::string& line : Lines(ReadFile(log))) {
        if (line.find("PlayerPrefs:") == std::string::npos) continue;
        if (line.find("values set in this run are not stored") != std::string::npos) {
            closingLine = true;
            continue;
        }
        if (line.find("PlayerPrefs: using ") != std::string::npos) continue;
        said.push_back(line);
    }
    ASSERT_EQ(said.size(), 1u) << why;
    EXPECT_NE(said[0].find(c.line), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(store.string()), std::string::npos) << "the line names the file: " << said[0];
    EXPECT_EQ(closingLine, c.memoryOnly) << why;

    // Where the bytes are now.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            aside.push_back(entry.path());
    }
    if (c.movedAside) {
        ASSERT_EQ(aside.size(), 1u) << why;
        EXPECT_NE(said[0].find(aside[0].string()), std::string::npos) << "the line says where: " << said[0];
        EXPECT_EQ(ReadFile(aside[0]), bytes) << "the damaged bytes are kept as they were";
        EXPECT_TRUE(fs::exists(store)) << "a fresh store took the name";
    } else {
        EXPECT_TRUE(aside.empty()) << "only damaged bytes are moved" << why;
        EXPECT_EQ(fs::exists(store), existed);
        if (existed && c.memoryOnly) {
            EXPECT_EQ(ReadFile(store), bytes) << "a file that cannot be written is not touched";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoreFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
