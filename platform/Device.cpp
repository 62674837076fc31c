/*
 * Answers with SDL's platform name until an override is stored in the one static that both methods
 * go through.
 */
#include "platform/Device.h"

#include <SDL.h>

namespace platform {

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> name;
    return name;
}
}  // namespace

std::string Device::PlatformName() { return Override() ? *Override() : std::string(SDL_GetPlatform()); }

void Device::OverridePlatform(std::optional<std::string> name) { Override() = std::move(name); }

}  // namespace platform
