/*
 * Latches a single process-wide flag when the first frame is shown and wakes the threads waiting
 * for it. Later calls return on the atomic flag without locking.
 */
#include "engine/core/FirstFrame.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace engine::FirstFrame {
namespace {
std::atomic<bool> came{false};
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& Signal() {
    static std::condition_variable c;
    return c;
}
}  // namespace

void Presented() {
    if (came.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(Mutex());
        // Set under the mutex, so a waiter can't miss the notification between testing the flag
        // and going to sleep.
        came.store(true, std::memory_order_release);
    }
    Signal().notify_all();
}

bool presented() { return came.load(std::memory_order_acquire); }

bool WaitFor(std::chrono::milliseconds max) {
    if (presented()) return true;
    std::unique_lock lock(Mutex());
    return Signal().wait_for(lock, max, [] { return came.load(std::memory_order_acquire); });
}

}  // namespace engine::FirstFrame
