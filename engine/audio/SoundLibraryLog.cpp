#include "engine/audio/SoundLibraryLog.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    bool installed = false;
    bool alsa = false;  // our handler is in ALSA's place
    int holding = 0;
    std::vector<std::string> held;
    const char* (*alsaStrerror)(int) = nullptr;
};
State& S() {
    static State s;
    return s;
}

// A message is held while a device opens, else logged at once.
void Deliver(std::string line, bool warning) {
    {
        std::lock_guard lock(S().mutex);
        if (S().holding > 0) {
            S().held.push_back(std::move(line));
            return;
        }
    }
    if (warning)
        Log::Warning(line);
    else
        Log::Info(line);
}

void SdlOutput(void*, int category, SDL_LogPriority priority, const char* message) {
    (void)category;
    Deliver(std::string("SDL: ") + (message ? message : ""), priority >= SDL_LOG_PRIORITY_WARN);
}

// ALSA's error handler: file, line, function, error number, then printf-style text.
extern "C" void AlsaOutput(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    (void)file;
    (void)line;
    (void)function;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    std::string message = std::string("Audio: ALSA: ") + text;
    if (err != 0 && S().alsaStrerror) message += std::string(": ") + S().alsaStrerror(err);
    Deliver(std::move(message), true);
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);

// ALSA's handler setter, once libasound is loaded; null when the library is not there. The handle
// stays open for the run: the library keeps a handler only while it is loaded, and SDL loads and
// unloads it with its audio driver.
int (*AlsaSetHandler())(AlsaHandler) {
    static int (*set)(AlsaHandler) = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return static_cast<int (*)(AlsaHandler)>(nullptr);
        S().alsaStrerror = reinterpret_cast<const char* (*)(int)>(dlsym(lib, "snd_strerror"));
        return reinterpret_cast<int (*)(AlsaHandler)>(dlsym(lib, "snd_lib_error_set_handler"));
    }();
    return set;
}

}  // namespace

void SoundLibraryLog::Install() {
    std::lock_guard lock(S().mutex);
    if (S().installed) return;
    S().installed = true;
    SDL_LogSetOutputFunction(&SdlOutput, nullptr);
}

// ALSA's own handler stays out of the way outside an open: it keeps quiet about what ALSA asks it
// to (a device search, say), which a handler of ours cannot tell apart.
void SoundLibraryLog::BeginHolding() {
    auto set = AlsaSetHandler();
    std::lock_guard lock(S().mutex);
    if (S().holding++ == 0 && set) S().alsa = set(&AlsaOutput) == 0;
}

std::vector<std::string> SoundLibraryLog::EndHolding() {
    auto set = AlsaSetHandler();
    std::lock_guard lock(S().mutex);
    std::vector<std::string> out;
    if (S().holding == 0 || --S().holding > 0) return out;
    if (S().alsa && set) set(nullptr);  // ALSA's default printer again
    out.swap(S().held);
    return out;
}

}  // namespace engine
