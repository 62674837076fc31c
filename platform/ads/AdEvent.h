#pragma once
// One event of an ad object: handlers subscribed in order, each called once per occurrence. The
// ads runtime raises events on the main thread, during a frame's update.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

struct AdEventArgs {
    std::string sender;   // description of the ad object that raised the event
    std::string Message;  // failed to load: why
    std::string Type;     // rewarded: the reward's kind
    double Amount = 0;    // rewarded: the reward's amount
};

class AdEvent {
public:
    using Handler = std::function<void(const AdEventArgs&)>;

    // Returns an id for Remove.
    int Add(Handler h) {
        handlers_.push_back({++nextId_, std::move(h)});
        return nextId_;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    size_t handlerCount() const { return handlers_.size(); }
    void Raise(const AdEventArgs& args) const {
        auto copy = handlers_;  // a handler may subscribe or unsubscribe
        for (auto& e : copy)
            if (e.fn) e.fn(args);
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 0;
};

}  // namespace platform::ads
