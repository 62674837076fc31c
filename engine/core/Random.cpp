/*
 * Draws floats and integers from one shared generator, so a seed repeats its results only if the
 * calls come in the same order.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Gen() {
    // The fixed seed makes runs that never call Seed draw the same sequence.
    static std::mt19937_64 gen(0x51u);
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

float Random::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    // Closed range: draw in [0, 1] inclusive.
    std::uniform_int_distribution<uint32_t> d(0, 0xFFFFFF);
    // Values of 24 bits fit a float exactly, so t can reach exactly 1.
    float t = float(d(Gen())) / float(0xFFFFFF);
    return min + (max - min) * t;
}

int Random::Range(int first, int second) {
    if (first == second) return first;
    if (first < second) return std::uniform_int_distribution<int>(first, second - 1)(Gen());
    return std::uniform_int_distribution<int>(second + 1, first)(Gen());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
