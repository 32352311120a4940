#pragma once
// The composition root is assembled by builders, each adding its part of the scene. They run in
// ascending order (ties by name), after the store and the content are set up, before Scene::Begin.
#include <functional>
#include <string>

#include "Options.h"
#include "scene/Scene.h"

namespace qv::app {

using SceneBuilder = std::function<bool(Scene& scene, const Options& options, std::string& error)>;

// Register from a static initialiser: static bool reg = AddSceneBuilder(30, "data", BuildData);
bool AddSceneBuilder(int order, const std::string& name, SceneBuilder builder);
bool RunSceneBuilders(Scene& scene, const Options& options, std::string& error);
// Called when a scene is torn down, so the next run starts clean.
bool AddSceneTeardown(const std::string& name, std::function<void()> teardown);
void RunSceneTeardowns();

} // namespace qv::app
