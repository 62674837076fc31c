#pragma once
// How one GET is made. The defaults suit the small documents and pictures the game fetches.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpOptions {
    // Extra request headers, sent as "name: value" (a name or value holding a line break is
    // dropped with a log line).
    std::vector<std::pair<std::string, std::string>> headers;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;  // the whole transfer, redirects included
    size_t maxBytes = 8u << 20;   // body cap, counted as the bytes arrive (after decompression)
    int maxRedirects = 3;
    // Decode the body as a PNG or JPEG on the worker thread (HttpResult::image); a body that is
    // not a picture makes the request fail.
    bool decodeImage = false;
    // The decoded picture's pixel budget, checked from the header before any pixel is decoded.
    long long maxPixels = 4096LL * 4096LL;
};

}  // namespace engine
