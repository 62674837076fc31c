/*
 * Records analytics events in memory and, when a path is set, as JSON lines in a file, and keeps
 * the user and session settings beside them. Open must come first: it binds the service to an
 * engine, clears the earlier run's data and registers a system whose destruction undoes the
 * binding. The LogEvent overloads all end in Record, which opens the file on the first event that
 * needs it. The dependency check runs on a worker thread, and callbacks reach the main thread
 * through PostToMain. One mutex guards the data these threads share.
 */
#include "platform/analytics/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace platform::analytics {
namespace {

struct State {
    // Not recursive: CloseFile, Record and PostToMain take it themselves and must be called
    // without it held.
    std::mutex mutex;
    engine::Engine* engine = nullptr;
    std::string path;
    std::FILE* file = nullptr;
    bool fileFailed = false;
    std::vector<Event> events;
    bool collection = true;
    std::optional<std::string> userId;
    std::map<std::string, std::string> properties;
    std::optional<int64_t> minSession, timeout;
    std::string instanceId;
    std::thread worker;
};

State& S() {
    static State s;
    return s;
}

// Call without the mutex held. The worker takes it in PostToMain before it ends, so joining under
// the lock would wait forever.
void JoinWorker() {
    State& s = S();
    if (s.worker.joinable()) s.worker.join();
}

void CloseFile() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

// Ends the worker and closes the file with the engine that opened them.
class AnalyticsLifetime : public engine::System {
public:
    ~AnalyticsLifetime() override {
        // The worker is joined first because it may still post to this engine. Once the pointer is
        // null, PostToMain drops its callbacks.
        JoinWorker();
        CloseFile();
        std::lock_guard lock(S().mutex);
        S().engine = nullptr;
    }
};

std::string NowText() {
    auto now = std::chrono::system_clock::now();
    // One reading gives both parts: 5123 ms splits into second 5 and remainder 123, printed as
    // 05.123Z.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return buf;
}

bool CanWrite(const std::string& path, DependencyStatus* why) {
    std::error_code ec;
    std::filesystem::path p(path);
    // A bare file name has no parent and skips this test. The error_code form reports a failure as
    // false and does not throw.
    if (p.has_parent_path() && !std::filesystem::is_directory(p.parent_path(), ec)) {
        *why = DependencyStatus::UnavailableMissing;
        return false;
    }
    // Append mode keeps the lines already there, but the check creates the file when it does not
    // exist.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        *why = DependencyStatus::UnavailablePermission;
        return false;
    }
    std::fclose(f);
    return true;
}

void Record(Event e) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // With collection off the event is lost altogether, from the file and from memory.
    if (!s.collection) return;
    // fileFailed limits this to one attempt and one warning per Open; without it every event would
    // retry a path that cannot be opened.
    if (!s.path.empty() && !s.file && !s.fileFailed) {
        s.file = std::fopen(s.path.c_str(), "a");
        if (!s.file) {
            s.fileFailed = true;
            engine::Log::Warning("Analytics: cannot write the events file " + s.path + "; events stay in memory");
        }
    }
    if (s.file) {
        nlohmann::ordered_json line;
        line["time"] = e.time;
        line["event"] = e.name;
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        // Each value keeps its own type, so an integer 3 is written as 3 and a double as 3.0,
        // which ReadFile can tell apart. Of two parameters with the same name the line keeps the
        // last, while the event in memory keeps both.
        for (const auto& p : e.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        line["parameters"] = params;
        // Indent -1 keeps the event on one line, as ReadFile needs. Invalid UTF-8 is replaced,
        // where the default handler would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::fputs(text.c_str(), s.file);
        std::fflush(s.file);  // a kill right after keeps the line
    }
    // Moved last, after the line has been built from it.
    s.events.push_back(std::move(e));
}

// Without an engine the callback is dropped, not run late or on the calling thread.
void PostToMain(std::function<void()> fn) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.engine) s.engine->Post(std::move(fn));
}

}  // namespace

std::string ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value that is none of the enumerators.
    return "UnavailableOther";
}

void Analytics::Open(engine::Engine& engine, const std::string& path) {
    // The old worker and file are finished with before the path changes, so nothing of the earlier
    // run lands in the new file. Both calls come before the lock because they take it themselves.
    JoinWorker();
    CloseFile();
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.engine = &engine;
        s.path = path;
        s.fileFailed = false;
        s.events.clear();
        s.collection = true;
        s.userId.reset();
        s.properties.clear();
        s.minSession.reset();
        s.timeout.reset();
        s.instanceId.clear();
    }
    engine.AddSystem(std::make_unique<AnalyticsLifetime>());
}

const std::string& Analytics::path() { return S().path; }

std::string Analytics::PathBesidePrefs(const std::string& prefsPath) {
    if (prefsPath.empty()) return "";
    std::filesystem::path p(prefsPath);
    // Only the last extension goes: "my.save.db" gives "my.save.analytics.jsonl". An empty path
    // stays empty, which Open takes as memory only.
    p.replace_extension(".analytics.jsonl");
    return p.string();
}

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) {
    // Assigning to a thread that is still joinable would terminate the program. The price is that
    // a second check blocks its caller until the first has ended.
    JoinWorker();
    std::string path = S().path;
    S().worker = std::thread([path, cb = std::move(onMainThread)]() mutable {
        DependencyStatus status = DependencyStatus::Available;
        // CanWrite sets the status only on failure, so it stays Available otherwise; with no path
        // there is nothing to test.
        if (!path.empty()) CanWrite(path, &status);
        PostToMain([cb = std::move(cb), status] {
            if (cb) cb(status);
        });
    });
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(S().mutex);
    S().collection = enabled;
}
void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard lock(S().mutex);
    S().properties[name] = value;
}
void Analytics::SetUserId(const std::string& id) {
    std::lock_guard lock(S().mutex);
    S().userId = id;
}
void Analytics::SetMinimumSessionDuration(int64_t milliseconds) {
    std::lock_guard lock(S().mutex);
    S().minSession = milliseconds;
}
void Analytics::SetSessionTimeoutDuration(int64_t milliseconds) {
    std::lock_guard lock(S().mutex);
    S().timeout = milliseconds;
}

void Analytics::LogEvent(const std::string& name) { Record({NowText(), name, {}}); }
void Analytics::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    Record({NowText(), name, {Parameter(parameter, value)}});
}
void Analytics::LogEvent(const std::string& name, const std::string& parameter, double value) {
    Record({NowText(), name, {Parameter(parameter, value)}});
}
void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Record({NowText(), name, {Parameter(parameter, value)}});
}
void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    Record({NowText(), name, parameters});
}

// Events already logged, the collection switch and the session settings survive this.
void Analytics::ResetAnalyticsData() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.userId.reset();
    s.properties.clear();
    s.instanceId.clear();  // a new id is made on the next fetch
}

void Analytics::GetAnalyticsInstanceIdAsync(std::function<void(InstanceIdResult)> onMainThread) {
    State& s = S();
    std::string id;
    {
        std::lock_guard lock(s.mutex);
        // Made on the first fetch and then repeated, until Open or ResetAnalyticsData clears it.
        if (s.instanceId.empty()) {
            std::random_device rd;
            char buf[40];
            // Four 32-bit numbers of eight hex digits each make 32 characters, which fit the
            // buffer with their terminator.
            std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
            s.instanceId = buf;
        }
        id = s.instanceId;
    }
    // Posted after the block above has released the mutex, because PostToMain locks it again.
    PostToMain([cb = std::move(onMainThread), id] {
        if (cb) cb(InstanceIdResult{false, "", id});
    });
}

// Returns a copy, so the caller can go through it while other threads keep logging.
std::vector<Event> Analytics::Events() {
    std::lock_guard lock(S().mutex);
    return S().events;
}
bool Analytics::collectionEnabled() {
    std::lock_guard lock(S().mutex);
    return S().collection;
}
std::optional<std::string> Analytics::userId() {
    std::lock_guard lock(S().mutex);
    return S().userId;
}
std::optional<std::string> Analytics::userProperty(const std::string& name) {
    std::lock_guard lock(S().mutex);
    auto it = S().properties.find(name);
    if (it == S().properties.end()) return std::nullopt;
    return it->second;
}
std::optional<int64_t> Analytics::minimumSessionDuration() {
    std::lock_guard lock(S().mutex);
    return S().minSession;
}
std::optional<int64_t> Analytics::sessionTimeout() {
    std::lock_guard lock(S().mutex);
    return S().timeout;
}

std::vector<Event> Analytics::ReadFile(const std::string& path) {
    std::vector<Event> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a broken line, such as one cut short by a kill, comes back as
        // discarded and is skipped.
        auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("event") || !j["event"].is_string()) continue;
        Event e;
        e.name = j["event"].get<std::string>();
        if (j.contains("time") && j["time"].is_string()) e.time = j["time"].get<std::string>();
        if (j.contains("parameters") && j["parameters"].is_object()) {
            for (auto it = j["parameters"].begin(); it != j["parameters"].end(); ++it) {
                // Integers are tested first because is_number() holds for them too. Other kinds
                // are left out; a NaN or infinite double is among them, since it was written as
                // null.
                if (it->is_number_integer()) e.parameters.emplace_back(it.key(), it->get<int64_t>());
                else if (it->is_number()) e.parameters.emplace_back(it.key(), it->get<double>());
                else if (it->is_string()) e.parameters.emplace_back(it.key(), it->get<std::string>());
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace platform::analytics
