#pragma once
// A fresh folder under /tmp per test, removed afterwards, small file helpers, and child processes:
// one that runs a piece of the test as an unprivileged user, one that holds a lock on a store.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace prefs_test {

namespace fs = std::filesystem;

class PrefsTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qf-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.sqlite";
        engine::Log::ClearCapture();
    }
    void TearDown() override {
        // A test may have taken the write permission away (for a user who is not root).
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::string dir_;
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs a shell command and returns what it printed on stdout.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

// The user a child process becomes when the tests run as root, so that permission bits count.
constexpr uid_t kNobody = 65534;

// Runs body in a child process and returns what it returned, or a text saying how the child
// failed. With asUser, a child of root drops to kNobody first (root reads and writes any file
// whatever its mode, so a read-only file is read-only only for another user); a child of anyone
// else keeps its user, for whom the mode bits count already. The child never returns into the
// test framework.
inline std::string RunInChild(const std::function<std::string()>& body, bool asUser) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(out[0]);
        engine::Log::SetEcho(false);
        std::string report;
        if (asUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0))
            report = "cannot drop privileges";
        else
            report = body();
        if (write(out[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    close(out[1]);
    std::string report;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + report;
    return report;
}

// Another process holding a lock on the store at path: the sqlite3 shell runs lockSql and keeps
// the transaction open until Release() or until releaseAfterMs have passed, whichever comes first
// (a negative releaseAfterMs waits for Release() only). A fresh program, not a second connection
// or a fork of this one: SQLite keeps the locks of one process in one table, which a fork would
// inherit without the locks themselves.
class LockHolder {
public:
    LockHolder(const std::string& path, const std::string& lockSql, int releaseAfterMs) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            execlp("sqlite3", "sqlite3", "-batch", "-bail", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        signal(SIGPIPE, SIG_IGN);  // a shell that quit early must not take the test with it
        const std::string script = lockSql + ";\nSELECT 'lock' || 'ed';\n";
        if (pid_ > 0 && write(stdin_, script.data(), script.size()) == static_cast<ssize_t>(script.size())) {
            std::string seen;
            char buf[256];
            ssize_t n;
            while (seen.find("locked\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
                seen.append(buf, static_cast<size_t>(n));
            locked_ = seen.find("locked\n") != std::string::npos;
        }
        close(out[0]);
        if (releaseAfterMs >= 0)
            timer_ = std::thread([this, releaseAfterMs] {
                std::unique_lock lock(mutex_);
                if (!wake_.wait_for(lock, std::chrono::milliseconds(releaseAfterMs), [this] { return stop_; }))
                    CloseInput();
            });
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return locked_; }
    // Ends the transaction and waits for the shell to exit.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            CloseInput();
        }
        wake_.notify_all();
        if (timer_.joinable()) timer_.join();
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // Tells the shell to quit rather than relying on the end of its input: a child forked by the
    // test meanwhile holds a copy of the pipe, so closing ours would not end it.
    void CloseInput() {
        if (stdin_ < 0) return;
        static constexpr char kQuit[] = "ROLLBACK;\n.quit\n";
        (void)!write(stdin_, kQuit, sizeof kQuit - 1);
        close(stdin_);
        stdin_ = -1;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    bool locked_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread timer_;
};

// Locks that keep another process from writing (readers go on in WAL mode) and from reading too.
constexpr const char* kWriteLock = "BEGIN IMMEDIATE";
constexpr const char* kExclusiveLock =
    "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET i = i WHERE key = 'gems'";

}  // namespace prefs_test
