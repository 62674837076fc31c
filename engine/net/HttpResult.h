#pragma once
// The outcome of one GET, handed to the main thread.
#include <cstddef>
#include <span>
#include <string>

#include "engine/net/ImageDecoder.h"

namespace engine {

struct HttpResult {
    long status = 0;      // the HTTP status of the last response; 0 when none arrived
    std::string body;     // the body bytes as received (also the text of a text document)
    std::string error;    // empty on success; a transfer failure or a final status outside 2xx
    DecodedImage image;   // filled when HttpOptions::decodeImage was asked and the body decoded
    std::string url;      // the address that was asked for

    bool ok() const { return error.empty(); }
    const std::string& text() const { return body; }
    std::span<const unsigned char> bytes() const {
        return {reinterpret_cast<const unsigned char*>(body.data()), body.size()};
    }
};

}  // namespace engine
