#include "audio/ClipFile.h"

#include "AudioFixture.h"

namespace {

using ClipFileTest = audiotest::ClipDir;

TEST_F(ClipFileTest, FindsOggBeforeWavAndRefusesPathsInNames) {
    WriteWav("both.wav", 0.1);
    WriteText("both.ogg", "x");
    WriteWav("wavonly.wav", 0.1);
    EXPECT_EQ(qv::FindClipFile(dir(), "both"), ClipPath("both.ogg"));
    EXPECT_EQ(qv::FindClipFile(dir(), "wavonly"), ClipPath("wavonly.wav"));
    for (const char* name : {"", "none", "../audio/wavonly", "sub/wavonly", "a\\b", ".."})
        EXPECT_EQ(qv::FindClipFile(dir(), name), "") << name;
}

TEST_F(ClipFileTest, WavLengthComesFromItsHeader) {
    struct Case { double seconds; int rate; int channels; };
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
    EXPECT_NEAR(*length, 64 * 23624 / 44100.0, 1e-3);
}

TEST_F(ClipFileTest, UnreadableFilesSayWhy) {
    WriteText("text.ogg", "not audio at all");
    WriteText("short.ogg", "OggS");
    WriteText("vorbisless.ogg", std::string("OggS") + std::string(60, '\0'));
    WriteText("noformat.wav", std::string("RIFF\x04\0\0\0WAVEdata\0\0\0\0", 20));
    struct Case { const char* file; const char* reason; };
    for (const Case c : {Case{"text.ogg", "neither"}, Case{"short.ogg", "truncated"},
                         Case{"vorbisless.ogg", "not Vorbis"}, Case{"noformat.wav", "before its format"},
                         Case{"absent.wav", "cannot open"}, Case{"", "not a regular file"}}) {
        std::string why;
        EXPECT_FALSE(qv::ReadClipDuration(ClipPath(c.file), &why).has_value()) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
    }
}

} // namespace
