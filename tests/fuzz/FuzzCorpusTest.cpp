// Every input kept in fuzz/corpus/<target>/ (seeds, and inputs that once crashed a reader) is
// replayed through its target: none may crash, hang or trip a sanitizer.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(FuzzCorpus, EveryKeptInputRunsThroughItsTarget) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QUELVAR_SOURCE_DIR) / "fuzz/corpus";
    ASSERT_GE(qv::fuzz::Targets().size(), 8u);
    for (const auto& [name, target] : qv::fuzz::Targets()) {
        const fs::path dir = root / name;
        ASSERT_TRUE(fs::is_directory(dir)) << "no corpus for " << name;
        int inputs = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++inputs;
        }
        EXPECT_GT(inputs, 0) << name;
    }
}
