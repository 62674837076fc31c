#include "platform/LocalNotification.h"

#include "engine/core/Log.h"

namespace platform {

namespace {
struct Sent {
    std::string title;
    std::string body;
    std::vector<NotificationAction> actions;
    std::function<void(const std::string&)> callback;
};

std::vector<Sent>& Notifications() {
    static std::vector<Sent> sent;
    return sent;
}
}  // namespace

bool LocalNotification::Send(const std::string& title, const std::string& body,
                             const std::vector<NotificationAction>& actions,
                             std::function<void(const std::string&)> callback) {
    std::string line = "Local notification: " + title + " - " + body;
    for (const NotificationAction& a : actions) line += " [" + a.identifier + ": " + a.label + "]";
    engine::Log::Info(line);
    Notifications().push_back({title, body, actions, std::move(callback)});
    return true;
}

void LocalNotification::ClearAll() { Notifications().clear(); }

std::vector<std::string> LocalNotification::Pending() {
    std::vector<std::string> titles;
    for (const Sent& s : Notifications()) titles.push_back(s.title);
    return titles;
}

bool LocalNotification::TapAction(const std::string& identifier) {
    auto& list = Notifications();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        for (const NotificationAction& a : it->actions) {
            if (a.identifier != identifier) continue;
            // The callback may clear the list: keep it alive while it runs.
            auto callback = it->callback;
            if (callback) callback(identifier);
            return true;
        }
    }
    return false;
}

}  // namespace platform
