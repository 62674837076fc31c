#pragma once
// The engine's seedable random source (--seed N). One generator for the whole game.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform in the closed range [min, max] (either order).
    static float Range(float min, float max);
    // Integer draw: the first bound is included, the second excluded, also when the bounds are
    // reversed (Range(5, 2) gives 3, 4 or 5). Equal bounds give that bound.
    static int Range(int first, int second);
    static float Value();  // [0, 1]
};

}  // namespace engine
