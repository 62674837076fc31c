#pragma once
// How the feeds and their pictures are fetched: short time-outs and small caps, since both
// documents are a few kilobytes and the pictures are icons.
#include <algorithm>

#include "engine/net/HttpOptions.h"

namespace FeedOptions {

inline constexpr size_t kDocumentMaxBytes = 256u << 10;
inline constexpr size_t kPictureMaxBytes = 2u << 20;
inline constexpr long long kPictureMaxPixels = 1024LL * 1024LL;  // an icon, not a poster

inline engine::HttpOptions Document(float timeoutSeconds) {
    engine::HttpOptions o;
    o.totalTimeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0f));
    o.connectTimeoutMs = std::min(o.totalTimeoutMs, 5000L);
    o.maxBytes = kDocumentMaxBytes;
    o.maxRedirects = 3;
    return o;
}

inline engine::HttpOptions Picture(float timeoutSeconds) {
    engine::HttpOptions o = Document(timeoutSeconds);
    o.maxBytes = kPictureMaxBytes;
    o.decodeImage = true;
    o.maxPixels = kPictureMaxPixels;
    return o;
}

}  // namespace FeedOptions
