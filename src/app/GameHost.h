#pragma once
// Runs the assembled game frame by frame, for the headless runner and the window alike.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "Script.h"
#include "context/Engine.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "scene/Scene.h"

namespace qv::app {

class GameHost {
public:
    explicit GameHost(const Options& options);
    ~GameHost();

    // Builds the scene (the composition root) and begins it. False with a message on failure.
    bool Start(std::string& error);
    // One frame: the given input events, then the scene's frame of realDelta seconds.
    void Frame(const std::vector<InputEvent>& events, float realDelta);
    Scene& scene() { return *scene_; }
    Engine& engine() { return engine_; }
    const Options& options() const { return options_; }

private:
    Engine engine_; // first: everything below lives in it, and it is current while the host lives
    Options options_;
    std::unique_ptr<Scene> scene_;
    std::vector<InputEvent> keyCarry_; // the release of a button that Escape or Enter pressed
};

// The pointer position (pixels) of the centre of the one active widget of the current scene whose
// path is `path` or ends with "/path"; false with a message listing candidates otherwise.
bool ResolveClick(const std::string& path, Vec2& centre, std::string& error);

// Assembles the game's scene; defined by the composition root (GameScene.cpp).
bool BuildGameScene(Scene& scene, const Options& options, std::string& error);
// Builds the parts of the scene in their fixed order; false (with `error`) at the first that fails.
bool ComposeScene(Scene& scene, const Options& options, std::string& error);
void TearDownGameScene();

// The screen's size in pixels for everything that reads it: the platform service (cameras'
// world<->screen mapping), the canvases and the pointer axes.
void SetScreenSize(int width, int height);

// The fixed frame time of headless and scripted runs: runs repeat exactly for a seed and script.
inline constexpr float kHeadlessFrame = 1.0f / 60.0f;

// What every scripted run does before its host starts: fixes the clock (--now) and reads and
// parses --script. False with a message naming the problem.
bool PrepareRun(const Options& options, ScriptParse& script, std::string& error);

// Turns a script's timed lines into each frame's input events.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptEvent> events, std::string scriptName);
    // The events of this frame (frames asked in order). False with "SCRIPT: line N: ..." when a
    // click names no single widget.
    bool EventsFor(long long frame, std::vector<InputEvent>& events, std::string& error);

private:
    std::vector<ScriptEvent> events_;
    std::string name_;
    std::size_t next_ = 0;
    std::vector<InputEvent> carry_; // releases land the frame after their press
    Gamepad pad_;                   // the script's controller
};

// Fills one frame's input events. False stops the run: with a message in error for a failure,
// with error empty when the source has nothing more to play.
using FrameSource = std::function<bool(long long frame, std::vector<InputEvent>& events, std::string& error)>;

// Up to `frames` frames of kHeadlessFrame with the source's input, calling afterFrame after each:
// the headless runner, the screenshot command and the autoplay all run the game this way.
bool PlayFrames(GameHost& host, const FrameSource& source, long long frames,
                const std::function<void(long long frame)>& afterFrame, std::string& error);
// The same with a script's timed input.
bool PlayFrames(GameHost& host, const ScriptParse& script, const std::string& scriptName, long long frames,
                const std::function<void(long long frame)>& afterFrame, std::string& error);

int RunHeadless(const Options& options);

} // namespace qv::app
