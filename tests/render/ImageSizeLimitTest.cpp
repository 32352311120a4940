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
    struct Case {
        std::uint32_t w, h;
        const char* said;
    };
    for (const Case c : {Case{16000, 16000, "16000x16000"}, Case{8192, 8192, "8192x8192"}, Case{1, 20000, "1x20000"}}) {
        unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,   0,   0,   13,   'I',  'H',  'D',
                               'R',  0,   0,   0,   0,    0,    0,    0,    0,   8,   6,   0,    0,    0,    0,
                               0,    0,   0,   0,   0,    0,    0,    'I',  'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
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

// A chunk whose length runs past the end of the file would have its buffer grown to that length
// first; such files, and files that are not PNG at all, are refused from their bytes.
TEST(ImageFile, ChunksClaimingMoreThanTheFileAndOtherFormatsAreRefused) {
    const std::string path = (std::filesystem::temp_directory_path() / "quelvar-chunks.png").string();
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const std::string header = signature + std::string("\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\0\0\0\0", 25);
    struct Case {
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {header + std::string("\x7f\xff\xff\xf9IDAT\x78\xda\0\0\0\0\0\0", 16),
         "chunk \"IDAT\" claims 2147483641 bytes, 4 remain"},
        {header.substr(0, 26), "chunk \"IHDR\" claims 13 bytes, 6 remain"},
        {header, "ends inside a chunk header"},
        {"BM" + std::string(60, '\0'), "not a PNG file"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        qv::LogCapture log;
        EXPECT_TRUE(qv::LoadImageFile(path).Empty()) << c.reason;
        EXPECT_TRUE(log.Contains(path) && log.Contains(c.reason)) << testing::PrintToString(log.lines);
    }
    std::filesystem::remove(path);
}
