#pragma once
// Which system the game runs on, as the game asks it ("Android", "Linux", ...): SDL's platform
// name, unless a test has put in another one to play a phone's part.
#include <optional>
#include <string>

namespace platform {

class Device {
public:
    static std::string PlatformName();
    static bool IsAndroid() { return PlatformName() == "Android"; }
    // nullopt: the real platform again.
    static void OverridePlatform(std::optional<std::string> name);
};

}  // namespace platform
