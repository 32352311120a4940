#pragma once
// Runs the assembled game frame by frame, for the headless runner and the window alike.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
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
    const Options& options() const { return options_; }

    // The pointer position (pixels) of the centre of the one active widget whose path is
    // `path` or ends with "/path"; false with a message listing candidates otherwise.
    static std::function<bool(const std::string& path, Vec2& centre, std::string& error)> resolveClick;

private:
    Options options_;
    std::unique_ptr<Scene> scene_;
};

// Assembles the game's scene; defined by the composition root (GameScene.cpp).
bool BuildGameScene(Scene& scene, const Options& options, std::string& error);
void TearDownGameScene();

int RunHeadless(const Options& options);

} // namespace qv::app
