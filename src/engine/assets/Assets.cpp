/*
 * Turns content names into files, models and node trees. A scan fills maps from file stem to path,
 * and the lookups, model reads and template builds all start from those maps. Templates belong to
 * a scene and are remembered in its SceneCache, reached through CacheFor, while models share one
 * process-wide cache behind a mutex. Template builds a whole tree in one call and BuildTemplate
 * spreads a build over many; both pass through TemplateOptions and Loaded and leave their result
 * in the same cache, so either can pick up what the other began.
 */
#include "assets/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include <stb_image.h>

#include "assets/Model.h"
#include "assets/Prefab.h"
#include "components/MeshFilter.h"
#include "context/Engine.h"
#include "core/Log.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

#ifndef QUELVAR_BIN_TO_DATA
#define QUELVAR_BIN_TO_DATA "../share/quelvar" // set by the build from the install layout
#endif

namespace qv {

namespace {

// The error_code overload makes a missing or unreadable path come back as false instead of
// throwing.
bool IsDir(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// Reads the link Linux keeps to the running executable. On failure the path is empty, and
// FindContentDir then leaves out the places beside the executable.
fs::path ExeDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// A MeshFilter naming one modelled part ("Shards#Wedge": the node Wedge of models/Shards.glb)
// with no triangles of its own gets the part's triangles as its own, scaled by its size, so the
// part draws and collides like authored triangles (a shatter set's pieces are sized and
// coloured one by one). Flat-shaded: the scaled part's normals would lean wrong.
std::string TakeModelPart(const Model& model, const std::string& part, Mesh& into) {
    // The first node of that name decides: if it has no triangles the search ends with an error,
    // even when a later node shares the name.
    for (const ModelNode& n : model.nodes) {
        if (n.name != part) continue;
        if (n.parts.empty()) return "model " + model.file + ": node " + part + " has no triangles";
        // Only the first part's mesh is copied; the test above guarantees there is one.
        const MeshData& m = *n.parts.front().mesh;
        into.vertices.clear();
        into.normals.clear();
        // Vertices keep their order, so the indices copied below still fit. With a size of 2 on
        // each axis, a vertex at (1, 0, 3) is stored as (2, 0, 6).
        for (const auto& v : m.positions) into.vertices.push_back(v * into.size);
        into.indices.assign(m.indices.begin(), m.indices.end());
        return "";
    }
    return "model " + model.file + " has no node " + part;
}

// Files below dir with the extension, sorted so that duplicates resolve the same way everywhere.
std::vector<fs::path> Files(const fs::path& dir, const std::string& ext, bool recursive) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A folder that does not exist gives an empty list and no problem, so a content directory need
    // not have every kind of content.
    if (!IsDir(dir)) return out;
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file(ec) && e.path().extension() == ext) out.push_back(e.path());
    };
    // The increment writes ec again before the loop condition reads it, so an entry whose type
    // cannot be queried is passed over, while a failure to advance ends the walk with what was
    // found so far.
    if (recursive)
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            take(*it);
    else
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            take(*it);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives back a copy of the path, which stays valid after Rescan clears the map.
template <class M>
std::optional<fs::path> Lookup(const M& m, const std::string& name) {
    auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// Keys come out in the map's own order, which for the std::map members here means sorted.
template <class M>
std::vector<std::string> Keys(const M& m) {
    std::vector<std::string> out;
    for (auto& [k, v] : m) out.push_back(k);
    return out;
}
} // namespace

fs::path Assets::FindContentDir(const std::string& explicitDir) {
    if (!explicitDir.empty()) {
        // Made absolute so that a later change of working directory does not move the content.
        if (IsDir(explicitDir)) return fs::absolute(explicitDir);
        LogError("content directory " + explicitDir + " does not exist");
        return {};
    }
    std::vector<fs::path> tries;
    // A variable set to an empty text counts as unset. One naming a missing directory is passed
    // over for the next candidate, unlike explicitDir, which ends the search.
    if (const char* env = std::getenv("QUELVAR_CONTENT"); env && *env) tries.emplace_back(env);
    if (fs::path exe = ExeDir(); !exe.empty()) {
        // An installed game reads its own prefix first, so a stray ./content cannot shadow it.
        tries.push_back(exe / QUELVAR_BIN_TO_DATA);
        tries.push_back(exe / ".." / "content");
        tries.push_back(exe / ".." / ".." / "content");
        tries.push_back(exe / "content");
    }
    tries.emplace_back("content");
    // The first existing candidate wins, so the order of the pushes above is the order of
    // preference. The path is also cleaned: /opt/game/bin/../share/quelvar becomes
    // /opt/game/share/quelvar when no links are involved.
    for (auto& t : tries)
        if (IsDir(t)) return fs::weakly_canonical(fs::absolute(t));
    LogError("no content directory found (tried $QUELVAR_CONTENT, " QUELVAR_BIN_TO_DATA
             " and the build tree beside the executable, and ./content)");
    return {};
}

Assets::Assets(fs::path contentDir) : dir_(std::move(contentDir)), engine_(&Engine::Current()) {
    // The catalogue registered before is saved ahead of being replaced, so nested catalogues form
    // a stack. The engine is kept as a pointer so that the destructor undoes the registration on
    // the same engine, whichever is current by then.
    previous_ = engine_->assets;
    engine_->assets = this;
    Rescan();
}

Assets::~Assets() {
    // When a newer catalogue has taken the place, its registration is left alone. Destroying the
    // newest first hands the engine back to each earlier one in turn.
    if (engine_->assets == this) engine_->assets = previous_;
}

Assets* Assets::Current() { return Engine::Current().assets; }

// Each scan problem goes into two lists: scanProblems_ describes the latest scan alone, while
// problems_ keeps growing across scans and template loads. The copy must come before the move.
void Assets::Report(const std::string& file, const std::string& message) {
    ContentProblem p{file, "", "", message};
    LogError(p.Text());
    scanProblems_.push_back(p);
    problems_.push_back(std::move(p));
}

void Assets::Rescan() {
    templates_.clear();
    sprites_.clear();
    // Sizes are dropped with the paths, so an image replaced on disk is measured again after a
    // rescan.
    spriteSizes_.clear();
    clips_.clear();
    layouts_.clear();
    models_.clear();
    scanProblems_.clear();
    if (!IsDir(dir_)) {
        Report(dir_.string(), "content directory does not exist");
        return;
    }
    // emplace leaves an existing entry as it is, so the first path in sorted order is kept. With
    // prefabs/a/Crate.json and prefabs/b/Crate.json, Crate means the one in a, and the one in b is
    // reported.
    auto index = [&](std::map<std::string, fs::path>& m, const std::vector<fs::path>& files, const char* kind) {
        for (auto& f : files) {
            auto [it, fresh] = m.emplace(f.stem().string(), f);
            if (!fresh)
                Report(f.string(), std::string("a second ") + kind + " named \"" + it->first + "\"; " +
                                       it->second.string() + " is the one used");
        }
    };
    index(templates_, Files(dir_ / "prefabs", ".json", true), "template");
    index(sprites_, Files(dir_ / "sprites", ".png", true), "sprite");
    index(clips_, Files(dir_ / "audio", ".ogg", false), "clip");
    // Must follow the .ogg files, since emplace does nothing for a name already present. It
    // bypasses index because a clip in both formats is allowed and not a problem to report.
    for (auto& f : Files(dir_ / "audio", ".wav", false)) clips_.emplace(f.stem().string(), f); // .ogg wins
    index(layouts_, Files(dir_ / "ui", ".json", false), "layout");
    index(models_, Files(dir_ / "models", ".glb", false), "model");
}

std::optional<fs::path> Assets::TemplatePath(const std::string& n) const { return Lookup(templates_, n); }
std::optional<fs::path> Assets::SpritePath(const std::string& n) const { return Lookup(sprites_, n); }
std::optional<fs::path> Assets::ClipPath(const std::string& n) const { return Lookup(clips_, n); }
std::optional<fs::path> Assets::LayoutPath(const std::string& n) const { return Lookup(layouts_, n); }
Vec2 Assets::SpriteSize(const std::string& n) const {
    if (auto it = spriteSizes_.find(n); it != spriteSizes_.end()) return it->second;
    Vec2 size(0);
    if (auto path = SpritePath(n)) {
        int w = 0, h = 0, channels = 0;
        // stbi_info reads the dimensions without decoding the pixels. When it fails, size keeps
        // its zeros.
        if (stbi_info(path->string().c_str(), &w, &h, &channels)) size = Vec2(float(w), float(h));
    }
    // Failures are stored too, so an unknown sprite costs one attempt and then answers {0, 0}
    // until the next Rescan.
    spriteSizes_[n] = size;
    return size;
}

std::vector<std::string> Assets::TemplateNames() const { return Keys(templates_); }
std::vector<std::string> Assets::SpriteNames() const { return Keys(sprites_); }
std::vector<std::string> Assets::ClipNames() const { return Keys(clips_); }
std::vector<std::string> Assets::LayoutNames() const { return Keys(layouts_); }
std::optional<fs::path> Assets::ModelPath(const std::string& n) const { return Lookup(models_, n); }
std::vector<std::string> Assets::ModelNames() const { return Keys(models_); }

std::shared_ptr<const Model> Assets::GetModel(const std::string& name, std::string& error) const {
    auto path = ModelPath(name);
    if (!path) {
        error = "no model \"" + name + "\": no models/" + name + ".glb in " + dir_.string();
        return nullptr;
    }
    // Kept for the whole process: the renderer knows a model's parts by their address, which must
    // not come back for other triangles. Templates built ahead read their models on a worker, so
    // the cache is shared; the file is read outside the lock, and the first model kept wins.
    struct Entry {
        // Size and time together tell whether the file on disk is still the one the model was read
        // from.
        std::uintmax_t size;
        fs::file_time_type time;
        std::shared_ptr<const Model> model;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    std::error_code ec;
    // Taken before the file is read: if it changes during the read, the entry carries the older
    // stamp, no longer matches, and the next call reads it again.
    const auto size = fs::file_size(*path, ec);
    const auto time = fs::last_write_time(*path, ec);
    auto fresh = [&](const Entry& e) { return e.size == size && e.time == time; };
    {
        const std::lock_guard lock(mutex);
        auto it = cache.find(path->string());
        if (it != cache.end() && fresh(it->second)) return it->second.model;
    }
    auto model = LoadModel(*path, error);
    // A failed load is not cached, so the next request tries the file again and gets its own error
    // text.
    if (!model) return model;
    const std::lock_guard lock(mutex);
    // The index operator makes an empty entry for a new path, hence the test for a null model. If
    // another thread has stored the same file meanwhile, its model is returned and the one just
    // read is dropped, so both callers share the same addresses.
    Entry& kept = cache[path->string()];
    if (!kept.model || !fresh(kept)) kept = Entry{size, time, model};
    return kept.model;
}

namespace {
// The models a prefab document names: a node's "model", and a MeshFilter's "model" part
// ("Shards#Wedge" names Shards).
void NamedModels(const Json& node, std::vector<std::string>& out) {
    if (!node.is_object()) return;
    // With part set, a text without '#' is ignored, as onRead acts only on names that have one.
    // "Shards#Wedge" gives "Shards"; a node's plain "Shards" has no '#', so substr takes it whole.
    // Each name is listed once however many nodes use it.
    auto add = [&out](const Json& v, bool part) {
        if (!v.is_string()) return;
        const std::string& text = v.get_ref<const std::string&>();
        const auto hash = text.find('#');
        if (part && hash == std::string::npos) return;
        std::string name = text.substr(0, hash);
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    };
    if (auto m = node.find("model"); m != node.end()) add(*m, false);
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
        for (const Json& c : *cs) {
            if (!c.is_object()) continue;
            auto type = c.find("type");
            if (type == c.end() || !type->is_string() || type->get_ref<const std::string&>() != "MeshFilter") continue;
            if (auto m = c.find("model"); m != c.end()) add(*m, true);
        }
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (const Json& c : *ch) NamedModels(c, out);
}
} // namespace

Assets::SceneCache& Assets::CacheFor(Scene& scene) {
    // Forget scenes that have died.
    for (auto it = caches_.begin(); it != caches_.end();) it = it->second.holder ? std::next(it) : caches_.erase(it);
    // A map keeps references to its entries valid when others are added, so a caller may hold its
    // cache while a nested template load adds to the maps.
    SceneCache& c = caches_[&scene];
    // A newly made entry has an empty holder and fails this test as well, so one line both sets up
    // a new scene and resets an entry left by another.
    if (c.holder.get() != scene.AssetRoot()) c = SceneCache{Ref<Node>(scene.AssetRoot()), {}, {}, {}, {}, {}};
    return c;
}

// The callbacks run after this returns, so name and path are captured by value. The catalogue and
// the scene are captured as plain pointers and must outlive any build that uses these options.
PrefabLoadOptions Assets::TemplateOptions(const std::string& name, Scene* scene, const fs::path& path) {
    PrefabLoadOptions o;
    o.defaultName = name;
    o.findAsset = [this, scene](const std::string& other) { return Template(other, scene); };
    o.buildModel = [this, scene](const std::string& model, Node* under) {
        std::string error;
        // GetModel fills error only when it finds no usable model here, and the returned text
        // tells the prefab build why; an empty text means the model was built.
        if (auto m = GetModel(model, error)) BuildModel(*scene, m, under);
        return error;
    };
    // A template built ahead has its models read on its reading thread, so that its build only
    // copies them; a model that fails there fails again, with its message, when the build needs it.
    o.prepareModels = [this](const Json& doc) {
        std::vector<std::string> models;
        NamedModels(doc, models);
        for (const std::string& m : models) {
            std::string ignored;
            if (ModelPath(m)) GetModel(m, ignored);
        }
    };
    // Cached before its references resolve, so templates may refer to themselves or each other.
    o.onBuilt = [this, scene, name](Node* root) { CacheFor(*scene).templates[name] = root; };
    o.onRead = [this, path](Node* root, Component* c) {
        auto* f = dynamic_cast<MeshFilter*>(c);
        if (!f) return;
        Mesh& m = f->mesh;
        const auto hash = m.model.find('#');
        // Vertices written in the file win over the named part, and a shared mesh is left
        // untouched. A name without '#' is not a part name, so there is nothing to copy.
        if (m.kind != PrimitiveKind::Triangles || hash == std::string::npos || m.shared || !m.vertices.empty()) return;
        std::string error;
        if (auto model = GetModel(m.model.substr(0, hash), error))
            error = TakeModelPart(*model, m.model.substr(hash + 1), m);
        if (error.empty()) return;
        // The path is empty when the component sits on the root itself, which is then named alone;
        // a child Lid of Crate is reported as Crate/Lid.
        const std::string below = PathFrom(root, f->node());
        ContentProblem p{path.string(), below.empty() ? root->name : root->name + "/" + below, "MeshFilter.model",
                         error};
        LogError(p.Text());
        problems_.push_back(std::move(p));
    };
    return o;
}

// Both ways of building end here. The failed mark makes later requests in this scene return null
// at once, without reading the file or logging again.
Node* Assets::Loaded(Scene& scene, const std::string& name, Node* root, const fs::path& path) {
    if (!root) {
        LogError("missing template \"" + name + "\": " + path.string() + " has no node tree");
        CacheFor(scene).failed[name] = true;
    }
    return root;
}

// The name must already be in cache.building, as the entry is used without a check; both callers
// make sure of it.
bool Assets::StepBuild(Scene& scene, const std::string& name, long budget) {
    SceneCache& cache = CacheFor(scene);
    auto it = cache.building.find(name);
    PrefabBuild& build = *it->second;
    // Marked while it runs, so the template's references to itself find the root being built.
    const std::string outer = std::exchange(cache.stepping, name);
    const bool done = budget < 0 ? (build.Finish(), true) : build.Step(budget);
    // Slices can nest: if House asks for Door while Door is also under way, stepping goes from
    // House to Door and back to House, so each self-reference is recognised at its own level.
    cache.stepping = outer;
    if (!done) return false;
    // The root must be read before the build is moved away below.
    Loaded(scene, name, it->second->Root(), *TemplatePath(name));
    // Kept until its worker has freed the parsed text, so that waiting for it stalls no frame.
    std::erase_if(cache.retired, [](const auto& b) { return b->Idle(); });
    // Once the entry leaves building, Template answers from the templates map. The sweep above
    // runs before this push, so the build just finished stays at least until another one ends.
    cache.retired.push_back(std::move(it->second));
    cache.building.erase(it);
    return true;
}

Node* Assets::Template(const std::string& name, Scene* scene) {
    if (!scene) scene = Scene::Current();
    if (!scene) {
        LogError("template \"" + name + "\" asked for with no scene");
        return nullptr;
    }
    {
        // The order of the checks matters. A template asking for itself during its own slice skips
        // the finishing step and gets the root that onBuilt has already cached.
        SceneCache& cache = CacheFor(*scene);
        // A build under way is finished now: whoever asks needs the whole template.
        if (cache.building.count(name) && cache.stepping != name) StepBuild(*scene, name, -1);
        // The reference is tested as well as the entry, so a template whose root has since been
        // destroyed is loaded again.
        if (auto it = cache.templates.find(name); it != cache.templates.end() && it->second) return it->second.get();
        if (cache.failed.count(name)) return nullptr;
    }
    auto path = TemplatePath(name);
    if (!path) {
        LogError("missing template \"" + name + "\": no prefabs/**/" + name + ".json in " + dir_.string());
        CacheFor(*scene).failed[name] = true;
        return nullptr;
    }
    const PrefabLoadOptions o = TemplateOptions(name, scene, *path);
    // A successful load has already been cached through onBuilt, so Loaded only has the failure to
    // record.
    return Loaded(*scene, name, LoadPrefabFile(*scene, *path, problems_, nullptr, o), *path);
}

bool Assets::BuildTemplate(const std::string& name, long budget, Scene* scene) {
    if (!scene) scene = Scene::Current();
    // True means there is nothing left to wait for, not that a template exists, so a caller
    // looping until true also stops without a scene.
    if (!scene) return true;
    SceneCache& cache = CacheFor(*scene);
    if (!cache.building.count(name)) {
        if (auto it = cache.templates.find(name); it != cache.templates.end() && it->second) return true;
        auto path = TemplatePath(name);
        // Nothing is logged for an unknown name here; the later call to Template does that.
        if (cache.failed.count(name) || !path) return true;
        cache.building[name] =
            std::make_unique<PrefabBuild>(*scene, *path, problems_, TemplateOptions(name, scene, *path));
    }
    // A negative budget would tell StepBuild to finish everything, so it is raised to zero: -5
    // becomes 0.
    return StepBuild(*scene, name, std::max(budget, 0L));
}

Node* Assets::Instantiate(const std::string& name, Node* parent, Scene* scene) {
    // An explicit scene wins, then the parent's, then the current one. The template comes from the
    // same scene the copy goes into.
    if (!scene) scene = parent ? parent->scene() : Scene::Current();
    Node* t = Template(name, scene);
    return t ? scene->Instantiate(t, parent) : nullptr;
}

std::string Assets::TemplateNameOf(const Node* node) const {
    // Without this check a null node would match any cached reference that has become empty.
    if (!node) return "";
    for (auto& [scene, cache] : caches_)
        for (auto& [name, ref] : cache.templates)
            if (ref.get() == node) return name;
    return "";
}

std::vector<ContentProblem> Assets::CheckAll() {
    // A position rather than an iterator, because the loads below append to problems_ and may move
    // its storage.
    const size_t first = problems_.size();
    std::vector<ContentProblem> out = scanProblems_;
    {
        // The scratch scene has no cached templates, so each one is read afresh even if the game
        // has loaded it already.
        Scene scratch;
        for (auto& [name, path] : templates_) Template(name, &scratch);
    }
    for (auto& [name, path] : models_) {
        std::string error;
        if (!GetModel(name, error)) out.push_back(ContentProblem{path.string(), "", "", error});
    }
    // Only what was added since the start is taken; with 3 problems before and 5 after, entries 3
    // and 4 are appended. Scan problems come from their own list, so they are not repeated.
    out.insert(out.end(), problems_.begin() + long(first), problems_.end());
    return out;
}

} // namespace qv
