#pragma once
// Local notifications with action buttons, as a phone's notification service shows them.
// On the desktop a notification goes to the system's notification daemon through notify-send
// when that program is installed (run directly, its arguments passed one by one, no shell);
// otherwise it becomes a log line. notify-send cannot tell which action was taken, so on the
// desktop an action reaches the game only through TapAction (what the phone's service calls).
#include <functional>
#include <string>
#include <vector>

namespace platform {

class LocalNotification {
public:
    struct Action {
        std::string identifier;   // handed to the callback when the action is tapped
        std::string label;        // the button's text
        bool foreground = true;   // tapping it brings the app to the front
    };
    using ActionCallback = std::function<void(const std::string& identifier)>;
    // Where a notification goes instead of the system (tests); false: it was not shown.
    using Handler = std::function<bool(const std::string& title, const std::string& body,
                                       const std::vector<Action>& actions)>;

    // Shows a notification now. The callback is kept until ClearAll and runs for the action
    // tapped. True when the system (or the handler) took it; false when it was only logged.
    static bool Send(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                     ActionCallback callback);
    // Removes this app's notifications and forgets their callbacks.
    static void ClearAll();
    // The user tapped an action of a notification still shown: its callback runs (main thread).
    // False when no shown notification has that action.
    static bool TapAction(const std::string& identifier);
    // Notifications sent and not cleared.
    static int Pending();

    static void SetHandler(Handler handler);
    // The notify-send program found on PATH ("" when there is none).
    static std::string DesktopNotifier();
};

}  // namespace platform
