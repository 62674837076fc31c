/*
 * Opens a shared library once, on a background thread or in the first caller of Wait(). Whoever
 * sets started_ under the mutex does the load; the others wait for done_.
 */
#include "engine/core/LateLibrary.h"

#include <dlfcn.h>

namespace engine {

LateLibrary::~LateLibrary() {
    if (loader_.joinable()) loader_.join();
}

void LateLibrary::Load() {
    // Opened before taking the mutex, so done() needn't block for the length of the load.
    void* h = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    std::string why;
    if (!h) {
        const char* e = dlerror();
        why = e ? e : "cannot be opened";
    }
    std::lock_guard lock(mutex_);
    handle_ = h;
    error_ = std::move(why);
    done_ = true;
    ended_.notify_all();
}

void LateLibrary::LoadInBackground() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { Load(); });
}

bool LateLibrary::Wait() {
    bool here = false;
    {
        std::lock_guard lock(mutex_);
        if (!started_) started_ = here = true;
    }
    // Load() locks mutex_ itself, so the claim above must have released it.
    if (here) Load();
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return done_; });
    return handle_ != nullptr;
}

bool LateLibrary::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void* LateLibrary::Symbol(const char* name) const {
    std::lock_guard lock(mutex_);
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace engine
