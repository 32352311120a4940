#pragma once
// The asset catalogue: authored content found by name under one content directory.
//   templates  prefabs/**/<Name>.json   (indexed by file stem, anywhere below prefabs/)
//   sprites    sprites/**/<name>.png
//   clips      audio/<name>.ogg or .wav (.ogg preferred when both exist)
//   layouts    ui/<Name>.json
//   models     models/<Name>.glb        (a prefab node's "model")
// Templates load lazily, once per scene, as nodes under the scene's inactive asset holder, so
// they never run, are never found by name and never update; Instantiate copies them.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/Model.h"
#include "assets/Prefab.h"
#include "core/Math.h"
#include "scene/Object.h"

namespace qv {

class Engine;
class Node;
class Scene;

class Assets {
public:
    // The content directory, first that exists of:
    //   1. explicitDir (the --content option), when not empty (it must exist: no fallback)
    //   2. $QUELVAR_CONTENT
    //   3. <exe dir>/../share/quelvar (the install prefix's data folder)
    //   4. <exe dir>/../content, 5. <exe dir>/../../content, 6. <exe dir>/content (build trees)
    //   7. ./content
    // Empty when none exists (logged).
    static std::filesystem::path FindContentDir(const std::string& explicitDir = "");

    // Scans the directory at once; a directory that does not exist gives an empty catalogue
    // and a problem.
    explicit Assets(std::filesystem::path contentDir);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // The current engine's catalogue: the most recently created one that still lives (the game's
    // static helpers use it).
    static Assets* Current();

    const std::filesystem::path& ContentDir() const { return dir_; }
    void Rescan(); // forgets the index (not templates already loaded) and scans again

    // Files by name; nullopt when there is none (nothing logged: these are questions).
    std::optional<std::filesystem::path> TemplatePath(const std::string& name) const;
    std::optional<std::filesystem::path> SpritePath(const std::string& name) const;
    std::optional<std::filesystem::path> ClipPath(const std::string& name) const;
    std::optional<std::filesystem::path> LayoutPath(const std::string& name) const;
    // A sprite's size in pixels, read from its file's header once; {0, 0} when there is no such
    // sprite or its file is not an image.
    Vec2 SpriteSize(const std::string& name) const;
    std::vector<std::string> TemplateNames() const; // sorted
    std::vector<std::string> SpriteNames() const;
    std::vector<std::string> ClipNames() const;
    std::vector<std::string> LayoutNames() const;
    std::optional<std::filesystem::path> ModelPath(const std::string& name) const;
    std::vector<std::string> ModelNames() const;
    // The model, read once per process (a file that changes is read again); nullptr with `error`
    // naming the file when there is none or it does not load.
    std::shared_ptr<const Model> GetModel(const std::string& name, std::string& error) const;

    // The template in that scene (default: the current scene), loaded on first request. nullptr,
    // with an error line naming it, when there is no such template or its file has no tree.
    Node* Template(const std::string& name, Scene* scene = nullptr);
    // Builds the template ahead of its use, a slice at a time, for one too large to build inside a
    // frame: each call does about `budget` nodes' and components' worth of it (nothing while its
    // file is still parsed on a worker thread). True once the build is over, when Template()
    // answers at once (null when there is none); Template() finishes a build that is under way.
    bool BuildTemplate(const std::string& name, long budget, Scene* scene = nullptr);
    // A copy of the template under parent (the scene root when null); nullptr when missing.
    Node* Instantiate(const std::string& name, Node* parent = nullptr, Scene* scene = nullptr);
    // The catalogue name of a loaded template root; empty for any other node.
    std::string TemplateNameOf(const Node* node) const;

    // Problems of the scan and of every template loaded so far.
    const std::vector<ContentProblem>& Problems() const { return problems_; }
    // Loads every template into a scratch scene and returns the problems found on the way (the
    // scan's included), for check-content.
    std::vector<ContentProblem> CheckAll();

private:
    struct SceneCache {
        Ref<Node> holder; // the scene's asset holder, to tell a dead scene from a new one at the same address
        std::map<std::string, Ref<Node>> templates;
        std::map<std::string, bool> failed;
        std::map<std::string, std::unique_ptr<PrefabBuild>> building; // templates built ahead, under way
        std::string stepping;                                         // the one whose slice runs now
        std::vector<std::unique_ptr<PrefabBuild>> retired;            // over, their workers still freeing
    };
    PrefabLoadOptions TemplateOptions(const std::string& name, Scene* scene, const std::filesystem::path& path);
    Node* Loaded(Scene& scene, const std::string& name, Node* root, const std::filesystem::path& path);
    bool StepBuild(Scene& scene, const std::string& name, long budget); // budget < 0: all of it; true when over
    SceneCache& CacheFor(Scene& scene);
    void Report(const std::string& file, const std::string& message);

    std::filesystem::path dir_;
    std::map<std::string, std::filesystem::path> templates_, sprites_, clips_, layouts_, models_;
    std::map<Scene*, SceneCache> caches_;
    std::vector<ContentProblem> problems_;
    std::vector<ContentProblem> scanProblems_;
    mutable std::map<std::string, Vec2> spriteSizes_;
    Assets* previous_ = nullptr;
    Engine* engine_; // the engine it is registered with, which outlives it
};

} // namespace qv
