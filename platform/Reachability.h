#pragma once
// Whether the internet can be reached: sampled from the system's network interfaces (an
// interface that is up, not loopback, with an IPv4 or IPv6 address), or forced for the whole run
// (--network on|off).
#include <optional>

namespace platform {

class Reachability {
public:
    static bool IsReachable();
    // nullopt goes back to sampling.
    static void Force(std::optional<bool> state);
    static std::optional<bool> Forced();
};

}  // namespace platform
