// Local notifications on the desktop: the log line without a notifier, the action's callback
// when the action is tapped, and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/LocalNotification.h"

namespace {
using platform::LocalNotification;

// The handler and the pending notifications are static and outlive a test, so each test has to
// leave both empty for the next.
class Notifications : public ::testing::Test {
protected:
    void TearDown() override {
        // The handler goes first: a test's lambda may capture locals of the test body by
        // reference, and those are gone by the time TearDown runs.
        LocalNotification::SetHandler({});
        LocalNotification::ClearAll();
    }
};

TEST_F(Notifications, WithoutADesktopNotifierTheNotificationIsALogLine) {
    // With a real notifier the log fallback is not taken, so the expectations below would not
    // apply.
    if (!LocalNotification::DesktopNotifier().empty()) GTEST_SKIP() << "this machine has notify-send";
    // Marks the end of the log, so that an equal line from an earlier test cannot satisfy the
    // search.
    size_t lines = engine::Log::LineCount();
    bool shown = LocalNotification::Send("Quiverfall", "Update available", {{"update", "Update now"}}, {});
    EXPECT_FALSE(shown);
    EXPECT_TRUE(engine::Log::Contains("Notification: Quiverfall - Update available [update: Update now]", lines));
    // The notification counts as pending although Send returned false.
    EXPECT_EQ(LocalNotification::Pending(), 1);
}

TEST_F(Notifications, TappingAnActionRunsItsCallbackWithTheIdentifier) {
    std::vector<std::string> shown;
    // Title, body and first label are joined into one string, so a single comparison checks what
    // was passed and that the handler ran exactly once.
    LocalNotification::SetHandler([&](const std::string& title, const std::string& body, const auto& actions) {
        shown.push_back(title + "|" + body + "|" + (actions.empty() ? "" : actions[0].label));
        return true;
    });
    std::vector<std::string> tapped;
    EXPECT_TRUE(LocalNotification::Send("Quiverfall", "Update available", {{"update", "Update now"}},
                                        [&](const std::string& id) { tapped.push_back(id); }));
    ASSERT_EQ(shown, std::vector<std::string>{"Quiverfall|Update available|Update now"});
    // An unknown identifier must leave the notification as it was, since the tap on "update" below
    // still has to find it.
    EXPECT_FALSE(LocalNotification::TapAction("later")) << "no such action";
    EXPECT_TRUE(tapped.empty());
    EXPECT_TRUE(LocalNotification::TapAction("update"));
    EXPECT_EQ(tapped, std::vector<std::string>{"update"});
}

TEST_F(Notifications, ClearingForgetsTheActions) {
    int calls = 0;
    LocalNotification::SetHandler([](const auto&, const auto&, const auto&) { return true; });
    LocalNotification::Send("Quiverfall", "Update available", {{"update", "Update now"}},
                            [&](const std::string&) { ++calls; });
    LocalNotification::ClearAll();
    EXPECT_EQ(LocalNotification::Pending(), 0);
    // The same identifier that would have matched before the clearing must now find nothing, and
    // the counter shows that the callback did not run.
    EXPECT_FALSE(LocalNotification::TapAction("update"));
    EXPECT_EQ(calls, 0);
}

TEST_F(Notifications, ACallbackMayClearTheNotificationsItCameFrom) {
    int calls = 0;
    LocalNotification::SetHandler([](const auto&, const auto&, const auto&) { return true; });
    // The callback clears the list that its own notification stands in, so TapAction has to keep
    // the callable alive until it returns and must not touch the cleared entry afterwards.
    LocalNotification::Send("Quiverfall", "Update available", {{"update", "Update now"}}, [&](const std::string&) {
        ++calls;
        LocalNotification::ClearAll();
    });
    EXPECT_TRUE(LocalNotification::TapAction("update"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(LocalNotification::Pending(), 0);
}

}  // namespace
