#pragma once
// The one seedable generator of the game, the current engine's (context/Engine.h). Integer draws
// exclude the upper bound; real draws include both bounds.
#include <cstdint>
#include <random>

namespace qv {

class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive); // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float Value(); // [0, 1]
    static std::mt19937_64& Engine();
};

} // namespace qv
