#include "core/Random.h"

namespace qv {
namespace {
std::mt19937_64 g_engine(0);
}

void Random::Seed(uint64_t seed) { g_engine.seed(seed); }
std::mt19937_64& Random::Engine() { return g_engine; }

// Draws are computed by hand so the sequence is the same with every standard library.
int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t(g_engine() % span));
}

float Random::Value() { return float(double(g_engine() >> 11) / double((uint64_t(1) << 53) - 1)); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

} // namespace qv
