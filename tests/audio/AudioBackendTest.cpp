/*
 * Tests the silent and the mixer audio backends and the factory that chooses between them. The
 * silent one moves on just by the time passed to Update, so its tests run without waiting and can
 * check exact moments. The mixer plays through SDL_mixer, whose state is shared by the whole
 * process. Both hand out integer voices, with -1 for a clip that can't be played. The factory
 * tests cover the switch in between, when voices started before the device opens must carry on
 * afterwards.
 */
#include "audio/AudioBackend.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL_mixer.h>

#include "AudioFixture.h"
#include "audio/MixerAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "core/Log.h"

namespace {

class SilentBackendTest : public audiotest::ClipDir {
protected:
    // Adds a clip of half a second after the base set-up; the times in the tests below are chosen
    // around that length.
    void SetUp() override {
        ClipDir::SetUp();
        WriteWav("half.wav", 0.5);
    }
};

// The steps add up to 0.3, 0.49 and 0.51 s, so the voice ends between the last two. An ended voice
// is forgotten, not kept as stopped, hence the null from Find.
TEST_F(SilentBackendTest, OneShotStopsWhenItsClipHasPlayed) {
    qv::SilentAudioBackend audio(dir());
    const int voice = audio.Play("half", false, 0.8f);
    ASSERT_GE(voice, 0);
    EXPECT_NEAR(audio.ClipLength("half"), 0.5, 1e-4);
    audio.Update(0.3);
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_NEAR(audio.Find(voice)->elapsed, 0.3, 1e-9);
    audio.Update(0.19);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Update(0.02);
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_EQ(audio.Find(voice), nullptr);
}

TEST_F(SilentBackendTest, LoopPlaysUntilStoppedAndStopTouchesOnlyItsVoice) {
    qv::SilentAudioBackend audio(dir());
    const int first = audio.Play("half", true, 1.0f);
    const int second = audio.Play("half", true, 1.0f);
    ASSERT_NE(first, second);
    // 600 frames of 1/60 s make 10 s, twenty times the clip's length.
    for (int frame = 0; frame < 600; ++frame) audio.Update(1.0 / 60);
    EXPECT_TRUE(audio.IsPlaying(first));
    audio.Stop(first);
    audio.Stop(first); // a second stop, and stops of unknown voices, do nothing
    audio.Stop(-1);
    audio.Stop(9999);
    EXPECT_FALSE(audio.IsPlaying(first));
    // Comparing the whole list shows that stopping the first voice, twice, left the second alone.
    EXPECT_EQ(audio.Playing(), std::vector<int>{second});
    // A finished voice's id is never handed out again.
    EXPECT_GT(audio.Play("half", false, 1.0f), second);
}

// Volumes are held within 0 to 1: 2 becomes 1 and -1 becomes 0, both when starting a voice and
// when changing it.
TEST_F(SilentBackendTest, VolumeIsKeptClampedAndOddFrameTimesAreIgnored) {
    qv::SilentAudioBackend audio(dir());
    const int voice = audio.Play("half", false, 2.0f);
    EXPECT_EQ(audio.Find(voice)->volume, 1.0f);
    audio.SetVolume(voice, -1.0f);
    EXPECT_EQ(audio.Find(voice)->volume, 0.0f);
    audio.SetVolume(voice, 0.25f);
    EXPECT_EQ(audio.Find(voice)->volume, 0.25f);
    audio.SetVolume(12345, 0.5f);
    audio.Update(-1.0);
    // NaN has to be kept out of the clock: once added, it would stay there through every later
    // addition.
    audio.Update(std::nan(""));
    EXPECT_EQ(audio.Find(voice)->elapsed, 0.0);
}

TEST_F(SilentBackendTest, MissingOrBrokenClipsReturnMinusOneAndAreLoggedOnce) {
    WriteText("broken.ogg", "garbage");
    qv::SilentAudioBackend audio(dir());
    qv::LogCapture log;
    // Three rounds of three bad names make nine failed calls but three log lines, so a game asking
    // every frame doesn't flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.Play("nosuch", false, 1.0f), -1);
        EXPECT_EQ(audio.Play("broken", true, 1.0f), -1);
        EXPECT_EQ(audio.Play("", false, 1.0f), -1);
    }
    EXPECT_EQ(audio.ClipLength("nosuch"), 0.0);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.Contains("no clip \"nosuch\""));
    // A file that exists but can't be read is named by its path, while a missing one is named by
    // its clip.
    EXPECT_TRUE(log.Contains(ClipPath("broken.ogg")));
    EXPECT_TRUE(log.Contains("no clip \"\""));
    EXPECT_TRUE(audio.Playing().empty());
}

TEST_F(SilentBackendTest, FactoryGivesTheSilentBackendWhenAsked) {
    auto audio = qv::CreateAudioBackend(true, dir());
    // The factory returns the common base type, so the actual class is found with a cast that
    // gives null on a mismatch.
    EXPECT_NE(dynamic_cast<qv::SilentAudioBackend*>(audio.get()), nullptr);
}

// The mixer runs on SDL's dummy driver here: it mixes in real time but outputs nothing.
class MixerBackendTest : public audiotest::ClipDir {
protected:
    // SDL reads the driver's name from the environment when audio starts, so it has to be set
    // before a test opens the mixer.
    void SetUp() override {
        ClipDir::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(MixerBackendTest, PlaysStopsAndMeasuresShippedClips) {
    auto mixer = qv::MixerAudioBackend::Open(ShippedContent());
    ASSERT_NE(mixer, nullptr);
    const int loop = mixer->Play("BGM_LOBBY", true, 0.5f);
    const int shot = mixer->Play("shejian", false, 1.0f);
    ASSERT_GE(loop, 0);
    ASSERT_GE(shot, 0);
    EXPECT_TRUE(mixer->IsPlaying(loop));
    // Volume 0 silences a voice without ending it.
    mixer->SetVolume(loop, 0.0f);
    mixer->Update(1.0 / 60);
    EXPECT_TRUE(mixer->IsPlaying(loop));
    mixer->Stop(loop);
    EXPECT_FALSE(mixer->IsPlaying(loop));
    // Decoded lengths agree with what the silent backend reads from the headers.
    qv::SilentAudioBackend silent(ShippedContent());
    // Allows 2 ms, since one length comes from decoded sound and the other from the file's header.
    for (const char* clip : {"BGM_LOBBY", "shejian", "chixulagong", "5"})
        EXPECT_NEAR(mixer->ClipLength(clip), silent.ClipLength(clip), 2e-3) << clip;
    qv::LogCapture log;
    EXPECT_EQ(mixer->Play("nosuch", false, 1.0f), -1);
    EXPECT_EQ(mixer->Play("nosuch", false, 1.0f), -1);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(MixerBackendTest, MoreVoicesThanChannelsAllPlay) {
    WriteWav("tone.wav", 2.0);
    auto mixer = qv::MixerAudioBackend::Open(dir());
    ASSERT_NE(mixer, nullptr);
    std::vector<int> voices;
    // 100 loops are far more than the 8 channels SDL_mixer starts with. They loop so that none can
    // end during the checks.
    for (int i = 0; i < 100; ++i) voices.push_back(mixer->Play("tone", true, 0.1f));
    for (int voice : voices) {
        ASSERT_GE(voice, 0);
        EXPECT_TRUE(mixer->IsPlaying(voice));
    }
    mixer->Stop(voices[3]);
    const int again = mixer->Play("tone", false, 0.1f); // may reuse the freed channel
    // A voice is not its channel number: the stopped voice must stay stopped even when a new one
    // plays on its channel.
    EXPECT_FALSE(mixer->IsPlaying(voices[3]));
    EXPECT_TRUE(mixer->IsPlaying(again));
}

// The cut has to be noticed when the clip is loaded, by setting the header's claim against the
// data really there.
TEST_F(MixerBackendTest, AClipCutShortIsRefusedNamingItsFile) {
    WriteWav("tone.wav", 0.5);
    std::filesystem::resize_file(ClipPath("tone.wav"), 2000); // its header still claims 0.5 s
    auto mixer = qv::MixerAudioBackend::Open(dir());
    ASSERT_NE(mixer, nullptr);
    qv::LogCapture log;
    EXPECT_EQ(mixer->Play("tone", false, 1.0f), -1);
    EXPECT_TRUE(log.Contains(ClipPath("tone.wav") + ": truncated")) << (log.lines.empty() ? "" : log.lines[0]);
}

TEST_F(MixerBackendTest, OnlyOneMixerAtATime) {
    auto first = qv::MixerAudioBackend::Open(dir());
    ASSERT_NE(first, nullptr);
    qv::LogCapture log;
    EXPECT_EQ(qv::MixerAudioBackend::Open(dir()), nullptr);
    EXPECT_TRUE(log.Contains("already open"));
    // Destroying the first mixer releases the shared device, after which opening works again.
    first.reset();
    EXPECT_NE(qv::MixerAudioBackend::Open(dir()), nullptr);
}

// The device opens on another thread; these frames give it time to, as a window's first frames do.
void RunFrames(qv::AudioBackend& audio, int frames) {
    // 200 frames tell the backend that about 3.3 s have passed, but take at least 1 s of real
    // time. The sleep matters because the other thread needs real time, not counted time.
    for (int i = 0; i < frames; ++i) {
        audio.Update(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(MixerBackendTest, FactoryVoicesPlayOnAcrossTheDeviceOpeningAndWithoutOne) {
    // The second driver doesn't exist, so the device never opens, and the voices must behave the
    // same without it.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        qv::LogCapture log;
        auto audio = qv::CreateAudioBackend(false, ShippedContent());
        const int loop = audio->Play("BGM_LOBBY", true, 0.5f);
        // Stopped before the device can open; it must not come back when voices are carried over.
        const int stopped = audio->Play("shejian", false, 1.0f);
        audio->Stop(stopped);
        ASSERT_GE(loop, 0) << driver;
        RunFrames(*audio, 200);
        EXPECT_TRUE(audio->IsPlaying(loop)) << driver << ": a loop started before the device opened";
        EXPECT_FALSE(audio->IsPlaying(stopped)) << driver;
        const int later = audio->Play("BGM_LOBBY", false, 1.0f);
        EXPECT_TRUE(audio->IsPlaying(later)) << driver;
        // Voices given out before and after the opening must not collide, or stopping one would
        // hit the other.
        EXPECT_NE(later, loop);
        audio->Stop(loop);
        EXPECT_FALSE(audio->IsPlaying(loop)) << driver;
        EXPECT_GT(audio->ClipLength("BGM_LOBBY"), 1.0) << driver;
        // The fallback is logged for the driver that can't open, and must not be logged for the
        // dummy one.
        EXPECT_EQ(log.Contains("playing silently"), std::string(driver) != "dummy") << driver;
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A window minimised while the device is still opening stays silent once it opens, and is heard
// again when restored.
TEST_F(MixerBackendTest, MutingBeforeTheDeviceOpensHoldsOnceItDoes) {
    auto audio = qv::CreateAudioBackend(false, ShippedContent());
    audio->SetMuted(true);
    RunFrames(*audio, 200);
    // Passing -1 asks SDL_mixer for the master volume without changing it.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    audio->SetMuted(false);
    // Checked with no frame in between, so unmuting has to take effect at once.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

} // namespace
