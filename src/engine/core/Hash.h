#pragma once
// A quick hash of bytes for in-process keys (caches, change checks); never stored.
#include <cstddef>
#include <cstdint>

namespace qv {

inline constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;

// FNV-1a over `n` bytes at `data`, going on from `h` (kFnvOffset to start).
inline std::uint64_t Fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

} // namespace qv
