// The game window through SDL's off-screen driver: the first window fits the desktop and times
// its frames, the next run comes back at the size left, and a window that loses focus or is minimised pauses the stage
// and (minimised) is muted until it is restored.
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "UI/UIPVEFightPanel.h"
#include "WindowMain.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "ui/Canvas.h"

using namespace qv;
using namespace qv::app;
namespace fs = std::filesystem;

namespace {
// The folder carries the process id, so test processes running side by side keep apart. Tests
// within one process share the path, which is why it is cleared both before and after each.
struct WindowRuns : ::testing::Test {
    fs::path data = fs::temp_directory_path() / ("quelvar-window-" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(data);
        // The final 0 keeps a driver already set in the environment, so a run can still choose
        // another one from outside.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0); // a device to mute even where the machine has none
    }
    void TearDown() override {
        fs::remove_all(data);
        Canvas::SetScreenSize(540, 960);
    }
    Options Game() const {
        Options o;
        o.dataDir = data.string();
        o.contentDir = std::string(QUELVAR_SOURCE_DIR) + "/content";
        o.now = "2026-03-01 12:00:00";
        return o;
    }
    // Opens the store afresh on each call, so it sees what a finished run left in the file. An
    // absent key gives -1, which fails both the "above 0" and the "equals 0" checks below.
    int Stored(const char* key) {
        PrefStore store((data / "prefs.sqlite3").string());
        for (const auto& e : store.List())
            if (e.key == key) return int(e.intValue);
        return -1;
    }
    static void Push(Uint8 windowEvent) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = windowEvent;
        SDL_PushEvent(&ev);
    }
};
} // namespace

TEST_F(WindowRuns, TheFirstWindowFitsTheDesktopAndTheNextComesBackAsLeft) {
    WindowFrameTimes times;
    int status = RunWindow(
        Game(), [](long long frame, std::vector<InputEvent>&, std::string&) { return frame < 5; }, &times);
    // Must come before the status assertion, or a machine that cannot open the window would fail
    // instead of skipping.
    if (status == kNoWindowExit) GTEST_SKIP() << "no off-screen OpenGL here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(times.logicMs.size(), 5u) << "each frame played is timed, in its parts";
    EXPECT_EQ(times.inputMs.size(), 5u);
    EXPECT_EQ(times.drawMs.size(), 5u);
    const int w = Stored("WindowWidth"), h = Stored("WindowHeight");
    ASSERT_GT(w, 0);
    // The cast matters: in whole numbers 540 / 960 is 0, not 0.5625.
    EXPECT_NEAR(double(w) / h, 9.0 / 16.0, 0.01) << w << "x" << h;
    EXPECT_EQ(Stored("WindowFullscreen"), 0);

    {
        // The inner block closes this store before the next run opens the same file.
        PrefStore store((data / "prefs.sqlite3").string());
        store.SetInt("WindowWidth", 400);
        store.SetInt("WindowHeight", 700);
    }
    int seen = 0;
    status = RunWindow(Game(), [&](long long frame, std::vector<InputEvent>&, std::string&) {
        seen = platform::ScreenWidth();
        return frame < 5;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(seen, 400) << "the game is laid out for the restored window at once";
    EXPECT_EQ(Stored("WindowWidth"), 400);
}

TEST_F(WindowRuns, LosingFocusPausesTheStageAndMinimisingMutesUntilRestored) {
    Options o = Game();
    o.stage = 1;
    o.sizeGiven = true;
    bool paused = false, muted = false, unmuted = false;
    // Negative until focus is taken away, then the frame that happened on; the later steps count
    // from it. With 120, the pause is read at 123, the mute at 126, the sound's return at 129, and
    // 130 ends the run.
    long long lostAt = -1;
    const int status = RunWindow(o, [&](long long frame, std::vector<InputEvent>&, std::string&) {
        UIPVEFightPanel* fight = UIPVEFightPanel::_inst;
        const bool playing = fight && fight->BtnReturnMenu && fight->BtnReturnMenu->activeInHierarchy();
        // Waits for time to be running, so that a scale of 0 seen later comes from the lost focus
        // and not from a stage that had yet to start.
        if (lostAt < 0 && playing && Time::timeScale() > 0) {
            Push(SDL_WINDOWEVENT_FOCUS_LOST);
            lostAt = frame;
        }
        if (lostAt >= 0 && frame == lostAt + 3) {
            // Read before the minimise event is pushed, so the pause is credited to the focus loss
            // alone.
            paused = Time::timeScale() == 0 && fight && fight->GaWatchVideoForHelp &&
                     fight->GaWatchVideoForHelp->activeInHierarchy();
            Push(SDL_WINDOWEVENT_MINIMIZED);
        }
        if (lostAt >= 0 && frame == lostAt + 6) {
            // Passing -1 asks for the master volume without changing it.
            muted = Mix_MasterVolume(-1) == 0;
            Push(SDL_WINDOWEVENT_RESTORED);
        }
        if (lostAt >= 0 && frame == lostAt + 9) unmuted = Mix_MasterVolume(-1) > 0;
        // The 2000 frame cap ends a run whose stage never becomes playable; lostAt is then still
        // -1, which the assertion below reports.
        return frame < 2000 && (lostAt < 0 || frame < lostAt + 10);
    });
    if (status == kNoWindowExit) GTEST_SKIP() << "no off-screen OpenGL here";
    ASSERT_EQ(status, 0);
    ASSERT_GE(lostAt, 0) << "the stage never became playable";
    EXPECT_TRUE(paused);
    EXPECT_TRUE(muted);
    EXPECT_TRUE(unmuted);
    // The time scale is static and the stage was left paused, so it is put back for later tests.
    Time::SetTimeScale(1);
}
