/*
 * Keeps a running byte total and a high-water mark per kind in lock-free atomics; reads of an
 * out-of-range kind give 0 or "?".
 */
#include "engine/core/MemoryTally.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> bytes[MemoryTally::kKinds];
std::atomic<int64_t> peaks[MemoryTally::kKinds];
}  // namespace

void MemoryTally::Add(Kind kind, int64_t delta) {
    if (kind < 0 || kind >= kKinds || delta == 0) return;
    const int64_t now = bytes[kind].fetch_add(delta) + delta;
    int64_t peak = peaks[kind].load();
    // A failed exchange reloads peak with the stored value, so the loop ends once this total is
    // stored or another thread has recorded one at least as high.
    while (now > peak && !peaks[kind].compare_exchange_weak(peak, now)) {
    }
}

int64_t MemoryTally::Bytes(Kind kind) { return kind >= 0 && kind < kKinds ? bytes[kind].load() : 0; }

int64_t MemoryTally::Peak(Kind kind) { return kind >= 0 && kind < kKinds ? peaks[kind].load() : 0; }

const char* MemoryTally::Name(Kind kind) {
    static const char* names[kKinds] = {"clips", "textures", "glyph_atlas", "meshes", "physics"};
    return kind >= 0 && kind < kKinds ? names[kind] : "?";
}

std::string MemoryTally::Line() {
    std::string out;
    for (int k = 0; k < kKinds; ++k) {
        const Kind kind = Kind(k);
        if (!out.empty()) out += ' ';
        // Integer division drops the remainder: 2047 bytes print as 1.
        out += std::string(Name(kind)) + "_kb=" + std::to_string(Bytes(kind) / 1024) + ' ' + Name(kind) +
               "_peak_kb=" + std::to_string(Peak(kind) / 1024);
    }
    return out;
}

}  // namespace engine
