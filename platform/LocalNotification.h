#pragma once
// The phone's local notifications, stood in for on the desktop: a notification is logged and
// kept until it is cleared, and its action buttons can be "tapped" by TapAction (what the
// phone's plug-in does when the user taps one). Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct NotificationAction {
    std::string identifier;  // handed to the callback when tapped
    std::string label;       // the button's caption
    bool foreground = true;  // brings the app to the front when tapped
};

class LocalNotification {
public:
    // Schedules one notification. The callback gets the identifier of a tapped action.
    static bool Send(const std::string& title, const std::string& body, const std::vector<NotificationAction>& actions,
                     std::function<void(const std::string&)> callback);
    // Removes every notification of the app.
    static void ClearAll();

    // The notifications sent and not yet cleared (titles), oldest first.
    static std::vector<std::string> Pending();
    // As if the user tapped the action `identifier` of the newest notification offering it;
    // false when none does.
    static bool TapAction(const std::string& identifier);
};

}  // namespace platform
