/*
 * Prints timed start-up marks to stderr, measured from an origin fixed on first use. Frame reports
 * are formatted and passed on as ordinary marks, and the last one sets a flag that silences later
 * calls. A mutex guards the previous mark's time and the frame count.
 */
#include "engine/core/StartupTrace.h"

#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine::StartupTrace {
namespace {
using Clock = std::chrono::steady_clock;

struct State {
    bool on = false;
    std::atomic<bool> ended{false};
    Clock::time_point origin;
    Clock::time_point last;
    int frames = 0;
    std::mutex mutex;
};

long long RealtimeUs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000000LL + tv.tv_usec;
}

State& S() {
    static State* s = [] {
        auto* st = new State;  // never destroyed: worker threads may mark during the exit
        st->on = std::getenv("QF_STARTUP_TRACE") != nullptr;
        const auto now = Clock::now();
        st->origin = now;
        // The launch stamp is wall-clock time: carry it over onto the steady clock once.
        if (const char* t0 = std::getenv("T0_US")) {
            const long long since = RealtimeUs() - std::atoll(t0);
            // A stamp that is not in the past or is at least 60 s old is ignored; one 250000 us
            // old puts the origin 250 ms back.
            if (since > 0 && since < 60LL * 1000 * 1000) st->origin = now - std::chrono::microseconds(since);
        }
        st->last = st->origin;
        return st;
    }();
    return *s;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

bool Enabled() {
    State& s = S();
    return s.on && !s.ended.load(std::memory_order_relaxed);
}

void Mark(const char* phase) {
    if (!Enabled()) return;
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Read under the lock, so marks from several threads print in time order.
    const auto now = Clock::now();
    // The monotonic clock's reading lines the marks up with `perf record -k CLOCK_MONOTONIC`.
    std::fprintf(stderr, "startup-trace %8.2f ms  (+%6.2f)  %-28s mono=%.6f\n", Ms(now - s.origin), Ms(now - s.last), phase,
                 std::chrono::duration<double>(now.time_since_epoch()).count());
    s.last = now;
}

void FramePresented() {
    if (!Enabled()) return;
    State& s = S();
    int n;
    {
        // Released before Mark, which locks the same non-recursive mutex.
        std::lock_guard lock(s.mutex);
        n = ++s.frames;
    }
    char text[48];
    std::snprintf(text, sizeof text, "frame %d presented", n);
    Mark(text);
    // Set after Mark, so that frame 4 still prints its line.
    if (n >= kFrames) s.ended = true;
}

}  // namespace engine::StartupTrace
