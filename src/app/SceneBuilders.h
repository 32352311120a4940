#pragma once
// The parts of the game's scene, one builder each under src/app/build/. ComposeScene
// (GameScene.cpp) calls them in order; each says what undoes the process-wide settings it made.
#include <functional>
#include <optional>
#include <string>

#include "Options.h"
#include "scene/Scene.h"

namespace qv {
class Assets;
}

namespace qv::app {

// Undoes what a part set outside the scene (slots, hooks, backends); empty when nothing.
using Teardown = std::function<void()>;
// A built part's teardown, or nullopt when the part cannot be built (then `error` says why).
using Part = std::optional<Teardown>;

Part BuildStore(Scene& scene, const Options& options, std::string& error);
Part BuildLanguage(Scene& scene, const Options& options, std::string& error);
Part BuildPhysics(Scene& scene, const Options& options, std::string& error);
Part BuildUi(Scene& scene, const Options& options, std::string& error);
Part BuildData(Scene& scene, const Options& options, std::string& error);
Part BuildSoundWorld(Scene& scene, const Options& options, std::string& error);
Part BuildMatch(Scene& scene, const Options& options, std::string& error);
Part BuildUiGame(Scene& scene, const Options& options, std::string& error);
// Starts parsing every layout of the catalogue on a worker, in the order the screens load them.
void ReadLayoutsAhead(const Assets& assets);
Part BuildPopups(Scene& scene, const Options& options, std::string& error);
Part BuildMenus(Scene& scene, const Options& options, std::string& error);
Part BuildAds(Scene& scene, const Options& options, std::string& error);

} // namespace qv::app
