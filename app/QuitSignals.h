#pragma once
// SIGTERM and SIGINT (Ctrl+C) end the game within a second, headless or windowed, with the stores
// written. The handler only notes the signal and writes a byte to a pipe (all it may do inside a
// signal); a watch thread reads the pipe and asks the engine to quit at its next frame, which
// ends the main loop, and the game closes as on any quit. Should the main loop not get there
// within kGrace (a frame stuck in a long loop), the watch runs the engine's background listeners
// itself (the hook that writes what is pending: the preference store, the window size) and ends
// the process with status 128 + the signal.
//
// main() makes one before anything starts SDL (SDL's own handlers, which only post a quit event
// that a headless run never reads, stay out), and the app attaches its engine once booted and
// detaches it before the engine goes.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {
class Engine;
}

namespace app {

class QuitSignals {
public:
    static constexpr std::chrono::milliseconds kGrace{1000};

    QuitSignals();   // installs the handlers and starts the watch; logged when it cannot
    ~QuitSignals();  // puts the earlier handlers back and stops the watch
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The engine a signal asks to quit; null when it is about to go (nothing is touched after).
    void Attach(engine::Engine* engine);
    bool watching() const { return watching_; }
    // The signal that asked the game to quit, 0 while none has.
    static int received();

private:
    void Watch();
    void OnSignal(int signo);

    std::mutex mutex_;
    std::condition_variable changed_;
    engine::Engine* engine_ = nullptr;
    bool detached_ = false;  // an engine was attached and has gone: the game is closing
    bool closed_ = false;    // this watch is going (the end of main)
    int pipe_[2] = {-1, -1};
    std::thread thread_;
    bool watching_ = false;
};

}  // namespace app
