/*
 * Keeps process-wide registries of scene builders and teardowns, and runs each in the key order of
 * its map.
 */
#include "SceneBuilders.h"

#include <map>
#include <utility>

namespace qv::app {
namespace {
// Built on the first call, so another file's static initialiser can register safely early.
std::map<std::pair<int, std::string>, SceneBuilder>& Builders() {
    static std::map<std::pair<int, std::string>, SceneBuilder> b;
    return b;
}
std::map<std::string, std::function<void()>>& Teardowns() {
    static std::map<std::string, std::function<void()>> t;
    return t;
}
} // namespace

bool AddSceneBuilder(int order, const std::string& name, SceneBuilder builder) {
    // Builders with the same order run by name; repeating both replaces the earlier one.
    Builders()[{order, name}] = std::move(builder);
    return true;
}

bool RunSceneBuilders(Scene& scene, const Options& options, std::string& error) {
    for (auto& [key, b] : Builders())
        if (!b(scene, options, error)) {
            if (error.empty()) error = "building the scene failed at " + key.second;
            return false;
        }
    return true;
}

bool AddSceneTeardown(const std::string& name, std::function<void()> teardown) {
    Teardowns()[name] = std::move(teardown);
    return true;
}

// Entries stay registered, so a second call runs them again.
void RunSceneTeardowns() {
    for (auto& [name, t] : Teardowns()) t();
}

} // namespace qv::app
