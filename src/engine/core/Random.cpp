#include "core/Random.h"

#include "context/Engine.h"

namespace qv {

void Random::Seed(uint64_t seed) { qv::Engine::Current().random.seed(seed); }
std::mt19937_64& Random::Engine() { return qv::Engine::Current().random; }

// Draws are computed by hand so the sequence is the same with every standard library.
int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t(Engine()() % span));
}

float Random::Value() { return float(double(Engine()() >> 11) / double((uint64_t(1) << 53) - 1)); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

} // namespace qv
