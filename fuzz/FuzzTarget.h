#pragma once
// One fuzz target per file: QV_FUZZ_TARGET(name) { ...use data, size... return 0; }
// Built with QUELVAR_LIBFUZZER (clang, `make fuzz`) it is libFuzzer's entry point; otherwise it
// registers itself, and the test suite replays fuzz/corpus/<name>/ through it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::fuzz {
using Target = int (*)(const uint8_t*, size_t);
bool Register(const char* name, Target target);
const std::vector<std::pair<std::string, Target>>& Targets();
void Quiet(); // the readers' complaints are expected: keep them off the console
inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }
} // namespace qv::fuzz

#ifdef QUELVAR_LIBFUZZER
#define QV_FUZZ_TARGET(name)                                                                                           \
    static int FuzzBody_##name(const uint8_t* data, size_t size);                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                          \
        qv::fuzz::Quiet();                                                                                             \
        return FuzzBody_##name(data, size);                                                                            \
    }                                                                                                                  \
    static int FuzzBody_##name(const uint8_t* data, size_t size)
#else
#define QV_FUZZ_TARGET(name)                                                                                           \
    static int FuzzBody_##name(const uint8_t* data, size_t size);                                                      \
    [[maybe_unused]] static const bool fuzzRegistered_##name = qv::fuzz::Register(#name, FuzzBody_##name);             \
    static int FuzzBody_##name(const uint8_t* data, size_t size)
#endif
