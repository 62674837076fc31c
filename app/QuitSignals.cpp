#include "app/QuitSignals.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kSignalByte = 's';
constexpr char kStopByte = 'x';

std::atomic<int> gReceived{0};
std::atomic<int> gWriteFd{-1};
struct sigaction gPrevious[2];

// Async-signal-safe: an atomic store and a write() to a non-blocking pipe.
extern "C" void OnQuitSignal(int signo) {
    const int saved = errno;
    int expected = 0;
    gReceived.compare_exchange_strong(expected, signo);
    const int fd = gWriteFd.load();
    if (fd >= 0) {
        const char byte = kSignalByte;
        [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
    }
    errno = saved;
}

std::string SignalName(int signo) {
    switch (signo) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "signal " + std::to_string(signo);
    }
}

}  // namespace

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

QuitSignals::QuitSignals() {
    // SDL would put its own handlers in when its events start: they only post a quit event, which
    // nothing reads in a headless run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (pipe(pipe_) != 0) {
        engine::Log::Error(std::string("App: cannot watch for quit signals (") + std::strerror(errno) + ")");
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    for (int fd : pipe_) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gReceived.store(0);
    gWriteFd.store(pipe_[1]);
    thread_ = std::thread([this] { Watch(); });
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
    watching_ = true;
}

QuitSignals::~QuitSignals() {
    if (!watching_) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    gWriteFd.store(-1);
    {
        std::lock_guard lock(mutex_);
        engine_ = nullptr;
        closed_ = true;
    }
    changed_.notify_all();
    const char byte = kStopByte;
    [[maybe_unused]] ssize_t n = write(pipe_[1], &byte, 1);
    thread_.join();
    close(pipe_[0]);
    close(pipe_[1]);
}

int QuitSignals::received() { return gReceived.load(); }

void QuitSignals::Attach(engine::Engine* engine) {
    std::lock_guard lock(mutex_);
    if (!engine && engine_) detached_ = true;
    engine_ = engine;
    // A signal that came while the game was booting quits it as soon as it runs.
    if (engine && received()) engine->Post([engine] { engine->Quit(); });
    changed_.notify_all();
}

void QuitSignals::Watch() {
    while (true) {
        pollfd p{pipe_[0], POLLIN, 0};
        if (poll(&p, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        char bytes[16];
        const ssize_t n = read(pipe_[0], bytes, sizeof bytes);
        if (n <= 0) continue;
        if (std::memchr(bytes, kStopByte, size_t(n))) return;
        if (const int signo = received()) {
            OnSignal(signo);
            return;
        }
    }
}

void QuitSignals::OnSignal(int signo) {
    const std::string name = SignalName(signo);
    engine::Log::Info("App: " + name + " received, quitting");
    std::unique_lock lock(mutex_);
    if (engine_) {
        engine::Engine* engine = engine_;
        engine->Post([engine] { engine->Quit(); });
    }
    // The main loop reacts by ending its frames; the app detaches the engine on its way out.
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    changed_.wait_until(lock, deadline, [this] { return detached_ || closed_; });
    if (detached_ || closed_) {
        // Closing as on any quit, with the stores written on the way: a close that hangs is cut short.
        if (changed_.wait_for(lock, kGrace, [this] { return closed_; })) return;
        engine::Log::Warning("App: the game did not close within a second of " + name + "; it ends now");
        _exit(128 + signo);
    }
    if (engine_) {
        engine::Log::Warning("App: the game did not stop within a second of " + name +
                             "; its stores are written and it ends now");
        engine_->EnterBackground();
    } else {
        engine::Log::Warning("App: the game did not stop within a second of " + name + "; it ends now");
    }
    _exit(128 + signo);
}

}  // namespace app
