/*
 * Remembers each notification sent, with its actions and callback, and passes it to the handler,
 * to notify-send or to the log. Send records the entry before trying to show it, so TapAction and
 * Pending also count one that was only logged. The list and the handler are statics used without a
 * lock, so the calls belong on one thread.
 */
#include "platform/LocalNotification.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace platform {

namespace {
struct Shown {
    std::vector<LocalNotification::Action> actions;
    LocalNotification::ActionCallback callback;
};

std::vector<Shown>& ShownList() {
    static std::vector<Shown> list;
    return list;
}

LocalNotification::Handler& CurrentHandler() {
    static LocalNotification::Handler handler;
    return handler;
}

bool IsExecutable(const std::string& path) {
    struct stat st {};
    // Folders usually carry the execute permission too, so access alone would accept a folder
    // named notify-send.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// notify-send with one argument each: no shell ever sees the title or the text.
bool SpawnNotifier(const std::string& program, const std::string& title, const std::string& body) {
    // The "--" ends the options: a title that starts with a dash is still read as text.
    std::vector<std::string> args = {program, "--app-name=Quiverfall", "--", title, body};
    std::vector<char*> argv;
    // argv only points into the strings of args, so args must not change or go away before
    // posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reaped beside the game so the frame never waits on the notification daemon.
    std::thread([pid] {
        int status = 0;
        // A finished child that nobody waits for would stay in the process table as a zombie.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
}  // namespace

std::string LocalNotification::DesktopNotifier() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        // The last entry has no colon after it: end becomes the list's length, start then passes
        // it, and the loop ends.
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        // Only absolute folders: a relative PATH entry would run whatever the working folder holds.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/notify-send";
            if (IsExecutable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool LocalNotification::Send(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                             ActionCallback callback) {
    ShownList().push_back({actions, std::move(callback)});
    // A handler's answer is final: if it returns false, neither notify-send nor the log is tried.
    if (CurrentHandler()) return CurrentHandler()(title, body, actions);
    std::string line = "Notification: " + title + " - " + body;
    for (const Action& a : actions) line += " [" + a.identifier + ": " + a.label + "]";
    std::string notifier = DesktopNotifier();
    if (!notifier.empty() && SpawnNotifier(notifier, title, body)) {
        engine::Log::Info(line);
        return true;
    }
    engine::Log::Info(line + " (no desktop notifications on this system)");
    return false;
}

void LocalNotification::ClearAll() { ShownList().clear(); }

bool LocalNotification::TapAction(const std::string& identifier) {
    // Searches from the oldest entry, so when two notifications share an identifier the earlier
    // one gets the tap.
    for (const Shown& s : ShownList())
        for (const Action& a : s.actions)
            if (a.identifier == identifier) {
                // A copy: the callback may clear the list it lives in.
                ActionCallback cb = s.callback;
                // The search must stop after this call, because s and a may no longer exist. An
                // entry without a callback still counts as found.
                if (cb) cb(identifier);
                return true;
            }
    return false;
}

int LocalNotification::Pending() { return static_cast<int>(ShownList().size()); }

void LocalNotification::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace platform
