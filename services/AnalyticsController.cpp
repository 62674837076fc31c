/*
 * Sends game moments to the analytics service and mirrors each of them in a text log of limited
 * size. Start claims the shared instance and asks the service to check its dependencies;
 * collection, user data and session limits are set only once that check answers Available. The
 * level reports are called from play with plain numbers, build their parameters from them and
 * finish with a readable line through DebugLog.
 */
#include "services/AnalyticsController.h"

#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;
namespace analytics = platform::analytics;
using analytics::Analytics;
using analytics::DependencyStatus;
using analytics::Parameter;

AnalyticsController* AnalyticsController::_instance = nullptr;

void AnalyticsController::Start() {
    if (_instance && _instance != this) {
        Destroy(&gameObject());
        // Stops a copy from a later scene from running the dependency check and the initialisation
        // again.
        return;
    }
    _instance = this;
    DontDestroyOnLoad(&gameObject());

    Log::Info("call for init analytics.");
    Ref<AnalyticsController> self(this);
    // The answer may arrive after this object is gone, so the callback goes through the Ref and
    // gives up when it is empty.
    Analytics::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        AnalyticsController* c = self.get();
        if (!c) return;
        c->dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            Log::Info("Ready To iNit()");
            c->InitializeAnalytics();
        } else {
            Log::Error("Could not resolve all analytics dependencies: " + analytics::ToString(status));
        }
    });
}

void AnalyticsController::OnDestroy() {
    // The destruction of a copy must leave the pointer to the surviving instance alone.
    if (_instance == this) _instance = nullptr;
}

void AnalyticsController::InitializeAnalytics() {
    DebugLog("Enabling data collection.");
    Analytics::SetAnalyticsCollectionEnabled(true);
    DebugLog("Set user properties.");
    Analytics::SetUserProperty(analytics::names::kUserPropertySignUpMethod, "Google");
    Analytics::SetUserId("uber_user_510");
    // Both durations are in milliseconds: 10 * 1000 is 10 s, and 30 * 60 * 1000 is 1,800,000, or
    // 30 min.
    Analytics::SetMinimumSessionDuration(10 * 1000);
    Analytics::SetSessionTimeoutDuration(30 * 60 * 1000);
}

void AnalyticsController::AnalyticsLevelStart(int levelNum, int totalArrow, int targetArrow) {
    // In arcade mode totalArrow is reported as a plain count, in other modes as the text
    // timeString makes of it. Without a DialogLoader the mode is unknown and the timeString form
    // is used.
    const bool arcade = DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::arcade;
    const std::string limit = arcade ? std::to_string(totalArrow) : DialogLoader::timeString(totalArrow);
    // Level 7 with a target of 5 sends "Level_7" = 7 and "Target_5" = 5 as integers, while the
    // limit goes out as text.
    Analytics::LogEvent(analytics::names::kEventLevelStart,
                        {Parameter("Level_" + std::to_string(levelNum), int64_t(levelNum)),
                         Parameter("TotalArrow_" + limit, limit),
                         Parameter("Target_" + std::to_string(targetArrow), int64_t(targetArrow))});
    DebugLog("Logging a level Satrt event. : Level : " + std::to_string(levelNum) +
             " Target : " + std::to_string(targetArrow) + "  totalArrow : " + limit);
}

void AnalyticsController::AnalyticsLevelUp(int levelNum, int stars, int usedArrow) {
    Analytics::LogEvent(analytics::names::kEventLevelUp,
                        {Parameter("Level_" + std::to_string(levelNum), int64_t(levelNum)),
                         Parameter("Stars_" + std::to_string(stars), int64_t(stars)),
                         Parameter("UsedArrow_" + std::to_string(usedArrow), int64_t(usedArrow))});
    DebugLog("Logging a level up event. Level : " + std::to_string(levelNum) + "  Stars : " + std::to_string(stars) +
             "  Used Arrow : " + std::to_string(usedArrow));
}

// rightThrough comes before usedArrow here, the reverse of the order in the event. Both are ints,
// so swapped arguments would compile unnoticed.
void AnalyticsController::AnalyticsLevelEnd(int levelNum, int rightThrough, int usedArrow) {
    Analytics::LogEvent(analytics::names::kEventLevelEnd,
                        {Parameter("Level_" + std::to_string(levelNum), int64_t(levelNum)),
                         Parameter("UsedArrow_" + std::to_string(usedArrow), int64_t(usedArrow)),
                         Parameter("RightThroughArrow_" + std::to_string(rightThrough), int64_t(rightThrough))});
    DebugLog("Logging a level End event. Leve : " + std::to_string(levelNum) +
             " rightThrough : " + std::to_string(rightThrough) + " UsedArrow : " + std::to_string(usedArrow));
}

void AnalyticsController::AnalyticsLogin() {
    DebugLog("Logging a login event.");
    Analytics::LogEvent(analytics::names::kEventLogin);
}

void AnalyticsController::AnalyticsProgress() {
    DebugLog("Logging a progress event.");
    // 0.4 as a single-precision value, widened.
    Analytics::LogEvent("progress", "percent", double(0.4f));
}

// Like the progress and group join events, this sends a fixed value and reads nothing from the
// game.
void AnalyticsController::AnalyticsScore() {
    DebugLog("Logging a post-score event.");
    Analytics::LogEvent(analytics::names::kEventPostScore, analytics::names::kParameterScore, int64_t(42));
}

void AnalyticsController::AnalyticsGroupJoin() {
    DebugLog("Logging a group join event.");
    Analytics::LogEvent(analytics::names::kEventJoinGroup, analytics::names::kParameterGroupId,
                        std::string("spoon_welders"));
}

void AnalyticsController::ResetAnalyticsData() {
    DebugLog("Reset analytics data.");
    Analytics::ResetAnalyticsData();
}

void AnalyticsController::DisplayAnalyticsInstanceId() {
    Ref<AnalyticsController> self(this);
    Analytics::GetAnalyticsInstanceIdAsync([self](const analytics::InstanceIdResult& r) {
        AnalyticsController* c = self.get();
        if (!c) return;
        // Cancellation is tested first, so a canceled fetch is logged as such even if it carries
        // an error text; the id counts only when both tests fail.
        if (r.canceled)
            c->DebugLog("App instance ID fetch was canceled.");
        else if (!r.error.empty())
            c->DebugLog("Encounted an error fetching app instance ID " + r.error);
        else
            c->DebugLog("App instance ID: " + r.id);
    });
}

void AnalyticsController::DebugLog(const std::string& s) {
    Log::Info(s);
    logText += s;
    logText += '\n';
    // Whole lines go from the front until the text fits, so the newest survive. With 16380
    // characters held, a 9-character line and its newline make 16390, which is 8 too many: if the
    // oldest line takes up only 5, the next one goes too. A single line longer than the limit is
    // itself erased.
    while (logText.size() > size_t(kMaxLogSize)) {
        size_t nl = logText.find('\n');
        if (nl == std::string::npos) {
            logText.clear();
            break;
        }
        // The + 1 takes the newline along; left at the front, it would be found at 0 each time and
        // the loop would never end.
        logText.erase(0, nl + 1);
    }
}
