#pragma once
// The analytics service as the game sees it on a phone: a dependency check before use, data
// collection, user properties, a user id, session settings and events with named parameters.
// This stand-in sends nothing anywhere: every event is appended to a local file as one JSON line
//   {"time":"2025-01-31T18:04:05.120Z","event":"level_start","parameters":{"Level_7":7,...}}
// flushed as it is written, so a killed run keeps what it logged. The file lives beside the
// preference store unless --analytics names another. Events are kept in memory too.
//
// The dependency check runs on a worker thread; its result is handed to the main thread, where
// the callback runs in the first phase of a later frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::analytics {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string ToString(DependencyStatus status);

struct Parameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
    Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, int v) : name(std::move(n)), value(int64_t(v)) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
};

struct Event {
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string name;
    std::vector<Parameter> parameters;
};

struct InstanceIdResult {
    bool canceled = false;
    std::string error;  // empty unless the fetch failed
    std::string id;
};

class Analytics {
public:
    // A fresh service for a run of the game that writes its events to `path` (empty: memory
    // only). The engine carries the main-thread hand-over and ends the worker when it goes.
    static void Open(engine::Engine& engine, const std::string& path);
    static const std::string& path();
    // The file beside a preference store: "prefs.sqlite" -> "prefs.analytics.jsonl".
    static std::string PathBesidePrefs(const std::string& prefsPath);

    // Available when the events file can be written; the reason why not otherwise.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread);

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void SetUserId(const std::string& id);
    static void SetMinimumSessionDuration(int64_t milliseconds);
    static void SetSessionTimeoutDuration(int64_t milliseconds);

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameter, double value);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    static void ResetAnalyticsData();
    // Completes on the main thread in a later frame.
    static void GetAnalyticsInstanceIdAsync(std::function<void(InstanceIdResult)> onMainThread);

    // What the service holds (tests, and a person looking at a run).
    static std::vector<Event> Events();
    static bool collectionEnabled();
    static std::optional<std::string> userId();
    static std::optional<std::string> userProperty(const std::string& name);
    static std::optional<int64_t> minimumSessionDuration();  // ms
    static std::optional<int64_t> sessionTimeout();          // ms

    // Reads an events file back; lines that are not events are skipped.
    static std::vector<Event> ReadFile(const std::string& path);
};

// The standard names of the service.
namespace names {
inline constexpr const char* kEventLevelStart = "level_start";
inline constexpr const char* kEventLevelUp = "level_up";
inline constexpr const char* kEventLevelEnd = "level_end";
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kEventPostScore = "post_score";
inline constexpr const char* kEventJoinGroup = "join_group";
inline constexpr const char* kParameterScore = "score";
inline constexpr const char* kParameterGroupId = "group_id";
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";
}  // namespace names

}  // namespace platform::analytics
