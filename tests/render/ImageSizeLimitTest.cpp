// A tiny image file that claims an enormous size is refused before any pixel memory is taken.
#include "core/Log.h"
#include "render/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

// The header is all the file holds; the sizes are the claim.
TEST(ImageFile, AHugeClaimedSizeIsRefusedBeforeDecoding) {
    const std::string path = (std::filesystem::temp_directory_path() / "quelvar-huge.png").string();
    struct Case { std::uint32_t w, h; const char* said; };
    for (const Case c : {Case{16000, 16000, "16000x16000"}, Case{8192, 8192, "8192x8192"}, Case{1, 20000, "1x20000"}}) {
        unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                               0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<unsigned char>(c.w >> (24 - 8 * i));
            png[20 + i] = static_cast<unsigned char>(c.h >> (24 - 8 * i));
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
        qv::LogCapture log;
        const qv::Bitmap b = qv::LoadImageFile(path);
        EXPECT_TRUE(b.Empty()) << c.said;
        EXPECT_TRUE(log.Contains(std::string("claims ") + c.said)) << testing::PrintToString(log.lines);
    }
    std::filesystem::remove(path);
}
