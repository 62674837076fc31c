#pragma once
// Bytes the game holds, by kind: the parts that own a kind of data add what they take and take
// it back when they let go, so a benchmark (or a test) can say where the memory goes:
//
//   MemoryTally::Add(MemoryTally::kClips, bytes);   // made
//   MemoryTally::Add(MemoryTally::kClips, -bytes);  // released
//   MemoryTally::Bytes(MemoryTally::kClips);
//
// Textures and meshes count what the renderer uploaded (on a software rasteriser that is the
// process's own memory) plus what stays on the CPU beside it. Thread-safe.
#include <cstdint>
#include <string>

namespace engine {

class MemoryTally {
public:
    enum Kind { kClips = 0, kTextures, kGlyphAtlas, kMeshes, kPhysics, kKinds };
    static void Add(Kind kind, int64_t bytes);
    static int64_t Bytes(Kind kind);
    // The highest the kind reached so far in the run.
    static int64_t Peak(Kind kind);
    static const char* Name(Kind kind);
    // "clips_kb=... textures_kb=... glyph_atlas_kb=... meshes_kb=... physics_kb=..." (now, and
    // each kind's peak with "_peak").
    static std::string Line();
};

}  // namespace engine
