// Loaded into the game with LD_PRELOAD by the kill tests. It counts the process's fdatasync calls
// (SQLite's commits and checkpoints) and kills the process with SIGKILL at the Nth, before that
// sync runs: what the commit wrote is in the file as a kill at that moment would leave it.
//   QF_KILL_AT_SYNC=N   the call to die at (absent or 0: never)
//   QF_SYNC_COUNT=FILE  FILE holds the number of calls made so far
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

long EnvNumber(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atol(v) : 0;
}

}  // namespace

extern "C" int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    static const long killAt = EnvNumber("QF_KILL_AT_SYNC");
    static const int countFd = [] {
        const char* path = std::getenv("QF_SYNC_COUNT");
        return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    static std::atomic<long> calls{0};

    const long n = ++calls;
    if (countFd >= 0) {
        char line[32];
        const int len = std::snprintf(line, sizeof line, "%20ld\n", n);
        if (pwrite(countFd, line, size_t(len), 0) != len) {
            // A count that cannot be kept only weakens the test that reads it; the game goes on.
        }
    }
    if (n == killAt) kill(getpid(), SIGKILL);
    return real ? real(fd) : 0;
}
