/*
 * Gives the forced answer if there is one, and otherwise asks the system for its interfaces anew
 * on each call, so a change shows at the next question.
 */
#include "platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

namespace {
std::optional<bool>& ForcedState() {
    static std::optional<bool> forced;
    return forced;
}

bool SampleInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // ifa_addr can be null, so it is tested before the family is read.
        if (!it->ifa_addr || !(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
        int family = it->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}
}  // namespace

bool Reachability::IsReachable() {
    // Tests whether a state is set, not its value: a forced false is returned without sampling.
    if (ForcedState()) return *ForcedState();
    return SampleInterfaces();
}

void Reachability::Force(std::optional<bool> state) { ForcedState() = state; }

std::optional<bool> Reachability::Forced() { return ForcedState(); }

}  // namespace platform
