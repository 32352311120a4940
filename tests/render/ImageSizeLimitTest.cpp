// A tiny image file that claims an enormous size is refused before any pixel memory is taken.
#include "core/Log.h"
#include "render/Bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(ImageFile, AHugeClaimedSizeIsRefusedBeforeDecoding) {
    const std::string path = (std::filesystem::temp_directory_path() / "quelvar-huge.png").string();
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x3e, 0x80, 0, 0, 0x3e, 0x80, 8, 6, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    qv::LogCapture log;
    const qv::Bitmap b = qv::LoadImageFile(path);
    EXPECT_TRUE(b.Empty());
    EXPECT_TRUE(log.Contains("16000x16000")) << testing::PrintToString(log.lines);
    std::filesystem::remove(path);
}
