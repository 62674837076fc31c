#pragma once
// Shared by the fuzz targets: the engine log stays off stderr and its capture is emptied after
// every input, so a long run neither floods the terminal nor grows without end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

struct Quiet {
    Quiet() { engine::Log::SetEcho(false); }
    ~Quiet() { engine::Log::ClearCapture(); }
};

}  // namespace fuzz
