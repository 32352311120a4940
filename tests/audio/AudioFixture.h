/*
 * Gives each test its own content root under the system temp directory, with the audio subfolder
 * that clips go into, and deletes it afterwards. Tests hand dir() to the code under test and write
 * clips through ClipPath(), so both sides agree on the place. A derived fixture that overrides
 * SetUp or TearDown must call the base version too, since root_ is set and removed only there.
 */
#pragma once
// A throwaway content directory holding clips written by the test itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace audiotest {

class ClipDir : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("quelvar-audio-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids come round again, so a folder left by a run that never reached TearDown is
        // cleared first.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "audio");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string dir() const { return root_.string(); }
    std::string ClipPath(const std::string& name) const { return (root_ / "audio" / name).string(); }

    // A 16-bit PCM WAVE file of `seconds` of a quiet square wave.
    void WriteWav(const std::string& file, double seconds, int rate = 22050, int channels = 1) const {
        // Part frames are dropped: 0.5 s at 22050 Hz gives 11025 frames, which is 22050 data bytes
        // in mono.
        const auto frames = static_cast<std::uint32_t>(seconds * rate);
        const std::uint32_t dataBytes = frames * 2u * std::uint32_t(channels);
        std::ofstream out(ClipPath(file), std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of format chunk and
        // 8 of data header make 36.
        u32(36 + dataBytes);
        out.write("WAVE", 4);
        out.write("fmt ", 4);
        u32(16);
        u16(1);
        u16(std::uint16_t(channels));
        u32(std::uint32_t(rate));
        u32(std::uint32_t(rate * channels * 2));
        u16(std::uint16_t(channels * 2));
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        for (std::uint32_t i = 0; i < frames * std::uint32_t(channels); ++i)
            u16(std::uint16_t((i / 50) % 2 ? 2000 : -2000));
    }
    void WriteText(const std::string& file, const std::string& text) const {
        std::ofstream(ClipPath(file), std::ios::binary) << text;
    }

    static std::string ShippedContent() { return std::string(QUELVAR_SOURCE_DIR) + "/content"; }

private:
    std::filesystem::path root_;
};

} // namespace audiotest
