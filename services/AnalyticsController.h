#pragma once
// Starts the analytics service and reports three moments of play: a level starts, is won, is
// lost. Each report is an event with three parameters whose names carry their values, and a
// line in the debug log. One instance for the whole run, surviving scene changes.
#include <string>

#include "engine/core/Component.h"
#include "platform/analytics/Analytics.h"

class AnalyticsController : public engine::Component {
public:
    static AnalyticsController* _instance;
    static constexpr int kMaxLogSize = 16382;

    platform::analytics::DependencyStatus dependencyStatus = platform::analytics::DependencyStatus::UnavailableOther;
    std::string logText;  // the debug log's last kMaxLogSize characters, whole lines
    bool UIEnabled = true;  // the debug panel's flag; this build draws no panel

    int ExecutionOrder() const override { return -90; }
    void Start() override;
    void OnDestroy() override;

    void AnalyticsLevelStart(int levelNum, int totalArrow, int targetArrow);
    void AnalyticsLevelUp(int levelNum, int stars, int usedArrow);
    void AnalyticsLevelEnd(int levelNum, int rightThrough, int usedArrow);

    // Kept for a debug panel; nothing in the game calls them.
    void AnalyticsLogin();
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void ResetAnalyticsData();
    void DisplayAnalyticsInstanceId();

    void DebugLog(const std::string& s);

private:
    void InitializeAnalytics();
};
