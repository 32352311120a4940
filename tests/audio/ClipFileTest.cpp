/*
 * Checks how a clip name becomes a file path and how a clip's length is read from that file, or
 * refused with a reason. Clips are written into the fixture's folder or taken from the shipped
 * content, some damaged on purpose. Failure cases look for a fragment of the reason, so rewording
 * a message in the reader can break them.
 */
#include "audio/ClipFile.h"

#include "AudioFixture.h"

#include <fstream>
#include <iterator>

namespace {

using ClipFileTest = audiotest::ClipDir;

TEST_F(ClipFileTest, FindsOggBeforeWavAndRefusesPathsInNames) {
    WriteWav("both.wav", 0.1);
    WriteText("both.ogg", "x");
    WriteWav("wavonly.wav", 0.1);
    // both.ogg holds a single letter, so the lookup goes by file name alone and leaves the
    // contents to ReadClipDuration.
    EXPECT_EQ(qv::FindClipFile(dir(), "both"), ClipPath("both.ogg"));
    EXPECT_EQ(qv::FindClipFile(dir(), "wavonly"), ClipPath("wavonly.wav"));
    // "../audio/wavonly" would reach the real wavonly.wav if it were simply joined to the folder,
    // so the empty result shows the name itself is refused.
    for (const char* name : {"", "none", "../audio/wavonly", "sub/wavonly", "a\\b", ".."})
        EXPECT_EQ(qv::FindClipFile(dir(), name), "") << name;
}

TEST_F(ClipFileTest, WavLengthComesFromItsHeader) {
    struct Case {
        double seconds;
        int rate;
        int channels;
    };
    // The stereo row catches a forgotten channel count: 55125 frames are 220500 bytes at 176400
    // bytes a second, 1.25 s. A clip with no samples has length 0, which is a success and not a
    // missing value.
    for (const Case c : {Case{0.5, 22050, 1}, Case{1.25, 44100, 2}, Case{0.0, 8000, 1}}) {
        WriteWav("c.wav", c.seconds, c.rate, c.channels);
        std::string why;
        const auto length = qv::ReadClipDuration(ClipPath("c.wav"), &why);
        ASSERT_TRUE(length.has_value()) << why;
        EXPECT_NEAR(*length, c.seconds, 1e-4);
    }
}

TEST_F(ClipFileTest, OggLengthMatchesTheGeneratedLoop) {
    // The menu music is 16 bars of 4 beats at 112 bpm, a beat being 23624 samples at 44.1 kHz.
    const auto length = qv::ReadClipDuration(qv::FindClipFile(ShippedContent(), "BGM_LOBBY"));
    ASSERT_TRUE(length.has_value());
    // 64 beats of 23624 samples are 1511936 samples, about 34.284 s.
    EXPECT_NEAR(*length, 64 * 23624 / 44100.0, 1e-3);
}

TEST_F(ClipFileTest, UnreadableFilesSayWhy) {
    WriteText("text.ogg", "not audio at all");
    WriteText("short.ogg", "OggS");
    WriteText("vorbisless.ogg", std::string("OggS") + std::string(60, '\0'));
    // The explicit length of 20 keeps the zero bytes, at which a plain C string would end.
    WriteText("noformat.wav", std::string("RIFF\x04\0\0\0WAVEdata\0\0\0\0", 20));
    struct Case {
        const char* file;
        const char* reason;
    };
    // The empty name makes ClipPath give the audio folder itself, which exists but is not a
    // regular file.
    for (const Case c : {Case{"text.ogg", "neither"}, Case{"short.ogg", "truncated"},
                         Case{"vorbisless.ogg", "not Vorbis"}, Case{"noformat.wav", "before its format"},
                         Case{"absent.wav", "cannot open"}, Case{"", "not a regular file"}}) {
        std::string why;
        EXPECT_FALSE(qv::ReadClipDuration(ClipPath(c.file), &why).has_value()) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
    }
}

// What a decoder would be handed whole: files cut short, damaged, or claiming more than a clip
// may be are refused from their bytes alone, the reason naming what is wrong.
TEST_F(ClipFileTest, CutDamagedOrAbsurdClipsAreRefusedBeforeDecoding) {
    std::ifstream in(qv::FindClipFile(ShippedContent(), "shejian"), std::ios::binary);
    const std::string ogg(std::istreambuf_iterator<char>(in), {});
    // The cuts below need a clip well over 200 bytes; this also stops the test if the shipped clip
    // could not be read.
    ASSERT_GT(ogg.size(), 4096u);
    const size_t lastPage = ogg.rfind("OggS");
    ASSERT_GT(lastPage, 0u);
    std::string flipped = ogg;
    // One changed bit leaves the size and page layout alone, so only the page checksum can show
    // it.
    flipped[ogg.size() / 2] = char(flipped[ogg.size() / 2] ^ 0x20);
    WriteText("cut.ogg", ogg.substr(0, ogg.size() - 100));
    // Cutting exactly where the last page starts leaves the earlier pages whole, so the missing
    // end of the stream is the only sign.
    WriteText("cutatpage.ogg", ogg.substr(0, lastPage));
    WriteText("flipped.ogg", flipped);
    WriteText("trailing.ogg", ogg + ogg.substr(0, 200));
    // A data chunk claiming 4 GB in a 44-byte file, and 1000 bytes played at one byte a second.
    std::string huge("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
                     "data\xff\xff\xff\xff",
                     44);
    WriteText("huge.wav", huge);
    // The first 28 header bytes, up to the sample rate, are kept; the byte rate after them becomes
    // 1. The 1000 data bytes are really there, so the refusal is about the length, 1000 / 1 = 1000
    // s, and not about a short file.
    std::string slow = huge.substr(0, 28) + std::string("\x01\0\0\0\x01\0\x08\0data\xe8\x03\0\0", 16);
    WriteText("slow.wav", slow + std::string(1000, '\x80'));
    {
        // The inner scope closes the stream, so its buffered bytes are written before the file is
        // resized.
        std::ofstream big(ClipPath("big.ogg"), std::ios::binary);
        big << ogg;
    }
    std::filesystem::resize_file(ClipPath("big.ogg"), qv::kMaxClipBytes + 1); // sparse: no real gigabytes
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case c :
         {Case{"cut.ogg", "truncated"}, Case{"cutatpage.ogg", "before its last page"}, Case{"flipped.ogg", "checksum"},
          Case{"trailing.ogg", "after the Ogg stream"}, Case{"huge.wav", "claims 4294967295 bytes"},
          Case{"slow.wav", "claims 1000 s"}, Case{"big.ogg", "more than the 33554432"}}) {
        std::string why;
        EXPECT_FALSE(qv::ReadClipDuration(ClipPath(c.file), &why).has_value()) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
    }
    // The same bytes unaltered are accepted, so the refusals above come from the damage and not
    // from the clip.
    WriteText("whole.ogg", ogg);
    EXPECT_TRUE(qv::ReadClipDuration(ClipPath("whole.ogg")).has_value());
}

} // namespace
